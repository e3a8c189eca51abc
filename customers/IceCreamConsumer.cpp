#include "customers/IceCreamConsumer.h"

#include "customers/IceCreamStand.h"

namespace fp {

void IceCreamConsumer::describe(FieldList<IceCreamConsumer>& f) {
    f.add("bodys", &IceCreamConsumer::bodys);
    f.add("iceCreamBuyDuration", &IceCreamConsumer::iceCreamBuyDuration);
    f.add("moneyAmount", &IceCreamConsumer::moneyAmount);
}
void IceCreamConsumer::onCreated() {}
void IceCreamConsumer::onFrame() {}
void IceCreamConsumer::SetupConsumer(Vec3 standPos_, Vec3 exitPos_, IceCreamStand& standScript_) {
    standPos = standPos_;
    exitPos = exitPos_;
    standScript = &standScript_;
}
Routine IceCreamConsumer::BuyingRoutine() { co_return; }

}  // namespace fp
