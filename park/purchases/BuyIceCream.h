/*
 * Result handles a new purchase and Check a saved one, both through Unlock, whose flag keeps a
 * restore from saving or announcing the sale again.
 */
#pragma once
// Unlocks the ice-cream stand.
#include "platform/engine.h"
#include "purchases/IAction.h"

namespace fp {

class Purchase;

class BuyIceCream : public IAction {
public:
    Handle<SceneObject> resultObj;
    Handle<SceneObject> body;
    Handle<Purchase> purchase;

    static void describe(FieldList<BuyIceCream>& f);
    void Result() override;
    void Check() override;

private:
    void Unlock(bool restoring);
};

}  // namespace fp
