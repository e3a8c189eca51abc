/*
 * Lays the carried stack out again on a physics step when its count has changed since this
 * component last looked.
 */
#include "player/PlayerControl.h"

#include "core/SceneKeys.h"

namespace fp {

void PlayerControl::onFirstActive() {
    rb = get<Body>();
    anim = get<Animator>();
    inventory = get<PlayerInventory>();
    playerBody = object().child(Child::Body);
}

void PlayerControl::onPhysicsStep() {
    if (PlayerInventory* inv = inventory.get()) inv->SortItemsIfChanged(oldCount);
}

}  // namespace fp
