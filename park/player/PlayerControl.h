#pragma once
// Keeps the player's stack laid out at physics rate.
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/visuals.h"
#include "player/PlayerInventory.h"

namespace fp {

class PlayerControl : public Component {
public:
    Handle<Body> rb;
    Handle<Animator> anim;
    Handle<PlayerInventory> inventory;
    Handle<SceneObject> playerBody;

    static void describe(FieldList<PlayerControl>& f) { (void)f; }
    void onFirstActive() override;
    void onPhysicsStep() override;

private:
    int oldCount = 0;
};

}  // namespace fp
