#pragma once
// Walking agents on a navigation mesh built from the scene's walkable static geometry
// (objects whose Visual is marked walkable).
//
// An agent walks toward its destination at `speed`, stops within `stoppingDistance` (with 0 it
// ends within 0.01 of the destination), gives way to agents with a lower `avoidancePriority`
// number, turns with the walk when `updateRotation` is set. A disabled agent does not move, keeps
// its destination and can be moved by tweens; enabling it puts it on the nearest point of the
// mesh. A destination off the mesh is replaced by the nearest point on it.
#include <memory>
#include <vector>

#include "platform/object.h"

namespace fp {

class WalkAgent : public Component {
public:
    float speed = 3.5f;
    float angularSpeed = 720;
    float acceleration = 20;
    float stoppingDistance = 0;
    float radius = 0.4f;
    float height = 2;
    int avoidancePriority = 50;
    bool updateRotation = true;
    static void describe(FieldList<WalkAgent>& f);

    void setDestination(Vec3 target);
    Vec3 destination() const { return destination_; }
    bool hasDestination() const { return hasDestination_; }
    // Path distance left to the destination (0 once arrived).
    float remainingDistance() const;
    bool isStopped = false;
    Vec3 velocity() const { return velocity_; }
    void warp(Vec3 position);
    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;

    // Kept by the navigation world.
    Vec3 destination_{};
    bool hasDestination_ = false;
    Vec3 velocity_{};
    std::vector<Vec3> path_;
    size_t pathIndex_ = 0;
    float remaining_ = 0;
    void* backend = nullptr;
};

class NavWorld {
public:
    virtual ~NavWorld() = default;
    // Builds the mesh from the scene's walkable geometry (active or not: geometry that becomes
    // active later is baked in and switched on with its object).
    virtual void build(Scene& scene) = 0;
    // Moves every enabled agent by dt.
    virtual void step(Scene& scene, double dt) = 0;
    virtual Vec3 nearestPoint(Vec3 p) const = 0;
    virtual bool isOnMesh(Vec3 p, float tolerance = 0.3f) const = 0;
    virtual void agentChanged(WalkAgent& a) = 0;
    virtual void agentRemoved(WalkAgent& a) = 0;
    virtual void surfaceActivated(SceneObject& obj, bool active) = 0;
};

// The Recast/Detour world (platform/nav_recast.cpp).
std::unique_ptr<NavWorld> makeNavWorld();

}  // namespace fp
