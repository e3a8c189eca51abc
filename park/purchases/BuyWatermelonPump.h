/*
 * Feeds BuyPump's shared unlock steps with the watermelon key, the Watermelon ring flag and result
 * as the machine to switch on.
 */
#pragma once
#include "purchases/BuyPump.h"

namespace fp {

class BuyWatermelonPump : public BuyPump {
public:
    static constexpr Kind kKind{&SaveKeys::WatermelonPumpisSold, RingFlag::Watermelon};
    Handle<SceneObject> result;

    BuyWatermelonPump() : BuyPump(kKind) {}
    static void describe(FieldList<BuyWatermelonPump>& f);

protected:
    SceneObject* machine() const override { return result.get(); }
};

}  // namespace fp
