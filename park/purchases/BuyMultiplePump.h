/*
 * Feeds BuyPump's shared unlock steps with the multiple-pump key, the Multi ring flag and
 * resultObj as the machine, and widens the handing out of ids.
 */
#pragma once
#include "purchases/BuyPump.h"

namespace fp {

class BuyMultiplePump : public BuyPump {
public:
    static constexpr Kind kKind{&SaveKeys::MultiplePumpisSold, RingFlag::Multi};
    Handle<SceneObject> resultObj;

    BuyMultiplePump() : BuyPump(kKind) {}
    static void describe(FieldList<BuyMultiplePump>& f);

protected:
    SceneObject* machine() const override { return resultObj.get(); }
    void CopyId() override;
};

}  // namespace fp
