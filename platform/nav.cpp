/*
 * Records what an agent is asked to do and reports the change to the scene's NavWorld, whose step
 * does the walking. A scene may have no such world: the agent's own fields are then still updated,
 * and warp sets the object's position directly.
 */
#include "platform/nav.h"

#include "platform/scene.h"

namespace fp {

void WalkAgent::describe(FieldList<WalkAgent>& f) {
    f.add("speed", &WalkAgent::speed);
    f.add("angularSpeed", &WalkAgent::angularSpeed);
    f.add("acceleration", &WalkAgent::acceleration);
    f.add("stoppingDistance", &WalkAgent::stoppingDistance);
    f.add("radius", &WalkAgent::radius);
    f.add("height", &WalkAgent::height);
    f.add("avoidancePriority", &WalkAgent::avoidancePriority);
    f.add("updateRotation", &WalkAgent::updateRotation);
}

void WalkAgent::setDestination(Vec3 target) {
    // Asking again for the same point keeps the path (game code asks every frame).
    if (hasDestination_ && requested_ == target) return;
    requested_ = target;
    // Holds the raw request until the world puts the nearest mesh point here; the repeat test
    // above therefore compares with requested_.
    destination_ = target;
    hasDestination_ = true;
    ++destinationSerial_;
    // The straight distance stands in until the world measures the path, so remainingDistance() is
    // not left at an old value.
    remaining_ = distance(object().position(), target);
    if (NavWorld* w = scene().nav()) w->agentChanged(*this);
}

void WalkAgent::resetPath() {
    if (!hasDestination_) return;
    hasDestination_ = false;
    ++destinationSerial_;
    remaining_ = 0;
    if (NavWorld* w = scene().nav()) w->agentChanged(*this);
}

float WalkAgent::remainingDistance() const {
    if (!hasDestination_) return 0;
    return remaining_;
}

void WalkAgent::warp(Vec3 position) {
    if (NavWorld* w = scene().nav()) w->agentWarped(*this, position);
    else object().setPosition(position);
}

bool WalkAgent::isOnMesh() const { return onMesh_; }

void WalkAgent::onEnabled() {
    if (NavWorld* w = scene().nav()) w->agentChanged(*this);
}

void WalkAgent::onDisabled() {
    velocity_ = {};
    if (NavWorld* w = scene().nav()) w->agentChanged(*this);
}

void WalkAgent::onDestroyed() {
    if (NavWorld* w = scene().nav()) w->agentRemoved(*this);
    // Cleared last, so that agentRemoved still finds it set.
    backend = nullptr;
}

}  // namespace fp
