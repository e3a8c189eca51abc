#pragma once
// Turns the character's contacts with tagged zones into calls on those zones, under the
// carrying condition and the standing-still rule; loads the carrying limit.
#include <array>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/visuals.h"
#include "player/PlayerInventory.h"
#include "player/PlayerZone.h"

namespace fp {

class SceneCheck;
class PlayerPool;

class PlayerManager : public Component {
public:
    Handle<PlayerInventory> inventory;
    // Carry collected notes on the stack (and pay with them).
    bool isMoneyStackable = false;
    // The balance while isMoneyStackable, else 0; takers add it to the carrying limit.
    int stackableCoin() const;
    // Length of the move direction at the last purchase-zone stay.
    float currentSpeed = 0;
    int level = 0;
    int maxLevel = 3;
    Handle<MoveController> characterController;
    // Pivot used to compute headings.
    Handle<SceneObject> child;
    Handle<Joystick> characterMovement;
    Handle<Body> rigid;
    Handle<Volume> coll;
    Handle<Animator> anim;
    Handle<MoveController> playerController;

    static void describe(FieldList<PlayerManager>& f);
    static void check(const PlayerManager& self, SceneCheck& c);

    void onCreated() override;
    void onFirstActive() override;
    void onFrame() override;
    void onEntered(Volume& other) override;
    void onStays(Volume& other) override;
    void onLeft(Volume& other) override;
    void onCollided(Volume& other) override;

    // The count of items is below the limit plus the carried balance.
    bool canCarryMore() const;
    // The joystick is released: the move direction has length exactly 0.
    bool isStandingStill() const;

private:
    Routine SlideGuard();
    // A note touched: its worth goes to the balance; it is carried or put away.
    void collectMoney(SceneObject& money, bool stack);
    Animator* controllerAnimator() const;

    // The zones last entered, by kind (see PlayerManager.cpp): the pump, box area, purchase zone,
    // stand, register, slide, trash and VIP pump; each a PlayerZone.
    std::array<Handle<Component>, 8> zones_;
    Handle<PlayerPool> pool;
    int oldCount = 0;
    bool isSlide = false;
};

}  // namespace fp
