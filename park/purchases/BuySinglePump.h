/*
 * Feeds BuyPump's shared unlock steps with the single-pump key, the Single ring flag and result as
 * the machine.
 */
#pragma once
#include "purchases/BuyPump.h"

namespace fp {

class BuySinglePump : public BuyPump {
public:
    static constexpr Kind kKind{&SaveKeys::SinglePumpisSold, RingFlag::Single};
    Handle<SceneObject> result;

    BuySinglePump() : BuyPump(kKind) {}
    static void describe(FieldList<BuySinglePump>& f);

protected:
    SceneObject* machine() const override { return result.get(); }
};

}  // namespace fp
