#include "purchases/BuyIceCream.h"

#include "core/GameManager.h"
#include "core/SaveKeys.h"
#include "production/Producer.h"
#include "purchases/Purchase.h"
#include "purchases/zones.h"

namespace fp {

void BuyIceCream::describe(FieldList<BuyIceCream>& f) {
    f.add("resultObj", &BuyIceCream::resultObj);
    f.add("body", &BuyIceCream::body);
}

void BuyIceCream::Result() { Unlock(false); }

void BuyIceCream::Check() {
    if (SaveKeys::IceCreamStandSold.read(engine()) == 1) Unlock(true);
}

void BuyIceCream::Unlock(bool restoring) {
    if (!purchase) purchase = object().get<Purchase>();
    if (purchase) FinishZone(*purchase);
    if (!restoring) SaveKeys::IceCreamStandSold.write(engine(), 1);
    if (resultObj) {
        resultObj->setParent(nullptr);
        resultObj->setActive(true);
    }
    if (body) PopUp(*body, body->localScale(), 2);
    // Only a stand that carries a pump component joins the pump list: the workers and the
    // tutorials walk that list and expect real pumps in it.
    if (GameManager* gm = scene().single<GameManager>(); !restoring && resultObj && gm)
        if (Producer* producer = resultObj->get<Producer>()) gm->list<Producer>().push_back(producer);
    if (!restoring) SendEvent(scene(), "UnlockIceCreamStand");
    object().setActive(false);
}

}  // namespace fp
