#pragma once
// Contacts and bodies.
//
// A Volume is a contact shape on an object (box, sphere, capsule, or a convex hull of the
// object's visual), a trigger or solid; switched on and off with setEnabled. A Body makes its
// object move under the simulation (dynamic) or follow its transform (kinematic).
//
// Each physics step delivers, in a deterministic order (pairs sorted by the volumes' creation
// order): left, then entered, then one stays per overlapping pair (trigger pairs included), then
// collided for solid contacts that began this step — to the components of both objects, each told
// the other volume. Switching a volume off or deactivating its object sends no left; switching it
// on over an overlapping volume sends entered on the next step.
//
// Physics layers: objects carry `layer` (0..31); the collision matrix (which layers touch) is set
// per scene and can change at run time.
#include <memory>
#include <vector>

#include "platform/object.h"

namespace fp {

class Body;

class Volume : public Component {
public:
    enum class Shape { Box, Sphere, Capsule, Hull };
    Shape shape = Shape::Box;
    Vec3 center{};
    Vec3 size{1, 1, 1};     // box
    float radius = 0.5f;    // sphere, capsule
    float height = 2;       // capsule, along y
    bool isTrigger = false;
    static void describe(FieldList<Volume>& f);

    // The body that moves this volume: on the object itself or an ancestor.
    Body* attachedBody() const;
    // World-space centre of the shape.
    Vec3 worldCenter() const;
    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;

    // Set by the physics world.
    void* backend = nullptr;
    unsigned serial = 0;
};

class Body : public Component {
public:
    float mass = 1;
    bool useGravity = true;
    bool isKinematic = false;
    float drag = 0;
    float angularDrag = 0.05f;
    bool freezeRotation = false;
    static void describe(FieldList<Body>& f);

    enum class ForceMode { Force, Impulse, VelocityChange };
    // Applied during the next physics step (a force acts for that one step).
    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 v);
    void setKinematic(bool kinematic);
    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;

    // Pending for the next step; the world consumes them.
    Vec3 pendingForce{}, pendingTorque{};
    Vec3 pendingImpulse{}, pendingAngularImpulse{};
    Vec3 pendingVelocityChange{};
    void* backend = nullptr;
    Vec3 cachedVelocity{}, cachedAngularVelocity{};
};

class PhysicsWorld {
public:
    virtual ~PhysicsWorld() = default;
    // One physics step: simulation, then contact delivery.
    virtual void step(Scene& scene, double dt) = 0;
    virtual void setLayersCollide(int a, int b, bool collide) = 0;
    virtual bool layersCollide(int a, int b) const = 0;
    virtual void volumeChanged(Volume& v) = 0;   // enabled, disabled, reshaped
    virtual void volumeRemoved(Volume& v) = 0;   // destroyed
    virtual void bodyChanged(Body& b) = 0;
    virtual void bodyRemoved(Body& b) = 0;
    virtual Vec3 gravity() const = 0;
    virtual void setGravity(Vec3 g) = 0;
    // Live volumes overlapping `v` right now (for tests and queries).
    virtual std::vector<Volume*> overlapping(const Volume& v) = 0;
};

// The Bullet world (platform/physics_bullet.cpp).
std::unique_ptr<PhysicsWorld> makePhysicsWorld();

}  // namespace fp
