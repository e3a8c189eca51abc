/*
 * Lists the fields of a purchase zone by name, its price and texts as well as its state flags.
 */
#include "purchases/Purchase.h"

#include "purchases/IAction.h"

namespace fp {

void Purchase::describe(FieldList<Purchase>& f) {
    f.add("price", &Purchase::price);
    f.add("priceText", &Purchase::priceText);
    f.add("onCoolDown", &Purchase::onCoolDown);
    // CheckBuying::CheckBuy passes over zones with this flag set, while its OpenAll and CloseAll
    // switch them regardless.
    f.add("isFinish", &Purchase::isFinish);
    f.add("buyDelay", &Purchase::buyDelay);
    f.add("bubbleText", &Purchase::bubbleText);
    f.add("isPlayerUpgradeArea", &Purchase::isPlayerUpgradeArea);
    f.add("body", &Purchase::body);
    f.add("buySound", &Purchase::buySound);
    f.add("isUpgrade", &Purchase::isUpgrade);
    // Separate from the field of the same name in CheckBuying, which stops the check for the whole
    // list at once.
    f.add("dontCheck", &Purchase::dontCheck);
}

void Purchase::onEnabled() {}
void Purchase::onFirstActive() {}
void Purchase::CanBuy(PlayerManager& _player) { (void)_player; }
void Purchase::ExitBuyArea() {}
void Purchase::ShowPrice() {}

}  // namespace fp
