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
    Vec2 stick{};            // -1..1 each axis, as the floating joystick reads it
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
    // The input step: joystick to move direction, turned by the yaw of the level's camera so that
    // the joystick's up walks up the screen.
    void inputStep();
    Vec3 velocity() const { return velocity_; }

private:
    void reportBumps(const std::vector<Volume*>& bumped);
    Vec3 velocity_{};
    Handle<SceneObject> camera_;
    // The camera's turn, worked out again only when its rotation changes.
    Quat cameraRotation_{0, 0, 0, 0};
    Quat screenTurn_ = Quat::identity();
    std::vector<Handle<Volume>> touching_;
    std::vector<Volume*> bumpedScratch_;
};

// The level's camera: the object named "Main Camera", through which the window shows the scene
// (none: nullptr).
SceneObject* findCamera(const Scene& scene);
// The yaw of the view the window shows when a scene has no camera.
inline constexpr float kYawWithoutCamera = 120;
// The turn about the vertical that a camera looks along (its yaw alone, in degrees): it takes the
// joystick's up to the way up the screen. Without a camera, kYawWithoutCamera.
float cameraYaw(const SceneObject* camera);

}  // namespace fp
