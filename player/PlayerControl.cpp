/*
 * Re-sorts the carried items on a physics step when their number differs from the count seen last;
 * without an inventory it does nothing.
 */
#include "player/PlayerControl.h"

namespace fp {

void PlayerControl::onFirstActive() {
    rb = get<Body>();
    anim = get<Animator>();
    inventory = get<PlayerInventory>();
    playerBody = object().child(0);
}

void PlayerControl::onPhysicsStep() {
    PlayerInventory* inv = inventory.get();
    if (!inv) return;
    const int count = static_cast<int>(inv->items.size());
    if (count != oldCount) {
        oldCount = count;
        inv->SortItems();
    }
}

}  // namespace fp
