#pragma once
// Input: the floating joystick, the character movement controller and key-down queries.
// The window front end or the built-in player feeds the engine's InputState; the joystick
// component mirrors it each frame.
#include <set>
#include <string>
#include <vector>

#include "platform/object.h"

namespace fp {

class Animator;
class Volume;

// Raw input of this frame, written by the front end or the built-in player.
struct InputState {
    bool stickHeld = false;
    Vec2 stick{};  // -1..1 each axis, as the floating joystick reads it
    std::set<int> keysDown;  // keys pressed this frame (ASCII upper case for letters)
};

// The on-screen floating joystick.
class Joystick : public Component {
public:
    float horizontal = 0;
    float vertical = 0;
    Vec2 rawInput{};
    static void describe(FieldList<Joystick>& f) { (void)f; }
    void onFrame() override;
    // While set, input is ignored (the game took control).
    bool inputBlocked() const { return !enabled() || !object().activeInHierarchy(); }
};

// The character movement controller.
class MoveController : public Component {
public:
    Handle<Joystick> joystick;
    Handle<Animator> animator;
    bool gameEnded = false;
    Vec3 moveDirection{};
    float walkSpeed = 6;
    float acceleration = 40;
    float turnSpeed = 720;  // degrees per second
    float radius = 0.4f;
    static void describe(FieldList<MoveController>& f);
    void onFirstActive() override;
    void onFrame() override;
    // The input step: joystick to move direction (turned 120° about the vertical).
    void inputStep();
    Vec3 velocity() const { return velocity_; }

private:
    void reportBumps(const std::vector<Volume*>& bumped);
    Vec3 velocity_{};
    std::vector<Handle<Volume>> touching_;
    std::vector<Volume*> bumpedScratch_;
};

// Key-down queries for this frame.
bool keyDown(int key);

}  // namespace fp
