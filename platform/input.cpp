#include "platform/input.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/visuals.h"

namespace fp {

void Joystick::onFrame() {
    if (inputBlocked()) return;
    const InputState& in = scene().engine().input();
    Vec2 s = in.stickHeld ? in.stick : Vec2{};
    float len = s.length();
    if (len > 1) s = s * (1.0f / len);
    horizontal = s.x;
    vertical = s.y;
    rawInput = s;
}

void MoveController::describe(FieldList<MoveController>& f) {
    f.add("joystick", &MoveController::joystick);
    f.add("animator", &MoveController::animator);
    f.add("walkSpeed", &MoveController::walkSpeed);
    f.add("acceleration", &MoveController::acceleration);
    f.add("turnSpeed", &MoveController::turnSpeed);
    f.add("radius", &MoveController::radius);
}

void MoveController::onFirstActive() {
    if (!joystick) joystick = scene().findFirst<Joystick>();
    camera_ = findCamera(scene());
    if (!animator) animator = object().getInChildren<Animator>();
}

void MoveController::inputStep() {
    Vec3 dir{};
    if (Joystick* j = joystick.get()) {
        dir = Vec3{j->horizontal, 0, j->vertical};
        if (dir.length() > 1) dir = dir.normalized();
        if (j->enabled())
            if (Animator* a = animator.get()) a->setFloat("Speed", dir.length());
    }
    if (gameEnded) dir = Vec3{};
    const SceneObject* camera = camera_.get();
    const Quat rotation = camera ? camera->rotation() : Quat::identity();
    if (!(rotation == cameraRotation_)) {
        cameraRotation_ = rotation;
        screenTurn_ = Quat::euler(0, cameraYaw(camera), 0);
    }
    dir = screenTurn_ * dir;
    if (dir.length() > 1) dir = dir.normalized();
    moveDirection = dir;
}

void MoveController::onFrame() {
    inputStep();
    float dt = static_cast<float>(scene().deltaTime());
    Vec3 want = moveDirection * walkSpeed;
    velocity_ = moveToward(velocity_, want, acceleration * dt);
    if (moveDirection.lengthSquared() < 1e-12f && velocity_.length() < 0.05f) velocity_ = {};
    Vec3 pos = object().position();
    Vec3 wanted = pos + velocity_ * dt;
    // Solid static geometry stops the character; what is left of the step slides along it.
    std::vector<Volume*>& bumped = bumpedScratch_;
    bumped.clear();
    Vec3 next = slideCharacter(object(), pos, wanted, radius, &bumped);
    reportBumps(bumped);
    if (dt > 0 && !(next == wanted)) velocity_ = (next - pos) / dt;
    object().setPosition(next);
    if (moveDirection.lengthSquared() > 1e-6f) {
        Quat want = Quat::lookRotation(Vec3{moveDirection.x, 0, moveDirection.z});
        object().setRotation(rotateToward(object().rotation(), want, turnSpeed * dt));
    }
}

// A bump into solid geometry is a collision of the character's body with it: both sides hear
// it once, when the touching begins (a character moved by its controller gets no contact from
// the simulation, which reports only bodies it moves itself).
void MoveController::reportBumps(const std::vector<Volume*>& bumped) {
    if (bumped.empty() && touching_.empty()) return;
    Volume* own = nullptr;
    if (!bumped.empty())
        for (const auto& c : object().components())
            if (auto* v = detail::componentCast<Volume>(c.get()); v && !v->isTrigger && v->isActiveAndEnabled()) own = v;
    std::vector<Handle<Volume>> now;
    for (Volume* other : bumped) {
        now.emplace_back(other);
        bool before = false;
        for (const auto& h : touching_) before = before || h.get() == other;
        if (before || !own) continue;
        Handle<Volume> otherH(other), ownH(own);
        for (size_t i = 0; i < object().components().size(); ++i) {
            if (!otherH) break;
            object().components()[i]->onCollided(*otherH);
        }
        if (otherH && ownH)
            for (size_t i = 0; i < otherH->object().components().size() && otherH && ownH; ++i)
                otherH->object().components()[i]->onCollided(*ownH);
    }
    touching_ = std::move(now);
}

SceneObject* findCamera(const Scene& scene) { return scene.findByName("Main Camera"); }

float cameraYaw(const SceneObject* camera) {
    if (!camera) return kYawWithoutCamera;
    // Read back to a thousandth of a degree: the angle comes out of the rotation with the rounding
    // of the trigonometry, and the level's own number (120 in the shipped levels) must come back
    // exactly, whichever maths library the program was built with.
    const float yaw = camera->rotation().eulerAngles().y;
    return static_cast<float>(std::round(static_cast<double>(yaw) * 1000.0) / 1000.0);
}

}  // namespace fp
