// The note's body and volume calls; they need the contact world, which is still to come, so
// for now a note has no body of its own and is found by nothing.
#include "money/MoneyMover.h"

namespace fp {

void MoneyMover::describe(FieldList<MoneyMover>& f) {
    f.add("speed", &MoneyMover::speed);
    f.add("moneyValue", &MoneyMover::moneyValue);
    f.add("pasiveMoney", &MoneyMover::pasiveMoney);
}

void MoneyMover::findPhysicsParts() {}
void MoneyMover::setBodyKinematic(bool kinematic) { (void)kinematic; }
void MoneyMover::push(Vec3 force, Vec3 torque) {
    (void)force;
    (void)torque;
}
void MoneyMover::stopBody() {}

}  // namespace fp
