/*
 * Sets up the shared pump purchase with the banana pump's sale key and ring flag, and offers
 * result as its machine.
 */
#pragma once
#include "purchases/BuyPump.h"

namespace fp {

class BuyBananaPump : public BuyPump {
public:
    static constexpr Kind kKind{&SaveKeys::BananaPumpisSold, RingFlag::Banana};
    Handle<SceneObject> result;

    BuyBananaPump() : BuyPump(kKind) {}
    static void describe(FieldList<BuyBananaPump>& f);

protected:
    SceneObject* machine() const override { return result.get(); }
};

}  // namespace fp
