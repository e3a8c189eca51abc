#pragma once
// One money note: passive on stacks, or active when thrown (physics and attraction).
#include "core/ObjectType.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "player/PlayerZone.h"

namespace fp {

class MoneyMover : public Component, public PlayerPickup {
public:
    // Its worth goes to the balance; the note is carried on the stack or put away.
    void pickedUpBy(PlayerManager& player, bool stack) override;
    Handle<SceneObject> playerTransform;
    float speed = 15;
    int moneyValue = 1;
    bool hasTarget = false;
    Handle<ObjectType> type;
    Handle<Body> rb;
    bool freshSpawn = true;
    Handle<Volume> sphereColl;
    bool pasiveMoney = false;

    static constexpr int kThrownLayer = 6;
    static constexpr int kCarriedLayer = 10;

    static void describe(FieldList<MoneyMover>& f);
    void onCreated() override;
    void onEnabled() override;
    void onDisabled() override;
    void onFrame() override;
    void onEntered(Volume& other) override;

    void SetTarget(SceneObject& target);
    void PrepareForStack();

private:
    // The body and volume calls (MoneyMoverBody.cpp).
    void findPhysicsParts();
    void setBodyKinematic(bool kinematic);
    // One ordinary force and torque for the next physics step.
    void push(Vec3 force, Vec3 torque);
    void stopBody();
};

}  // namespace fp
