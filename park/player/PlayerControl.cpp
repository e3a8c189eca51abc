#include "player/PlayerControl.h"

namespace fp {

void PlayerControl::onFirstActive() {
    rb = get<Body>();
    anim = get<Animator>();
    inventory = get<PlayerInventory>();
    playerBody = object().child(0);
}

void PlayerControl::onPhysicsStep() {
    if (PlayerInventory* inv = inventory.get()) inv->SortItemsIfChanged(oldCount);
}

}  // namespace fp
