#pragma once
// Contacts and bodies.
//
// A Volume is a contact shape on an object (box, sphere, capsule, or a convex hull of the
// object's visual), a trigger or solid; switched on and off with setEnabled. A Body makes its
// object move under the simulation (dynamic) or follow its transform (kinematic).
//
// Which volumes move how:
//   - a solid volume on a dynamic body's object, or on a descendant with no nearer body, is part
//     of that body's shape; the body writes its pose back to its object after every step;
//   - every other volume (no body, a kinematic body, or a trigger) follows its object's world
//     transform at every step: a set position, a tween or a moving parent teleports it;
//   - dynamic bodies never sleep, so their contacts are seen at every step;
//   - shapes, sizes, trigger flags, mass and gravity are read again at every step, so changing a
//     field takes effect at the next step (a volume added at run time may be set up after add<>).
//
// Each physics step delivers, in a deterministic order (pairs sorted by the volumes' creation
// order): left, then entered, then one stays per overlapping pair, then collided — to every
// component of both volumes' objects, each told the other volume.
//   - entered / stays / left: pairs in which at least one volume is a trigger (trigger-trigger
//     pairs included), overlapping exactly (the shapes, not their bounding boxes); a pair that
//     begins this step gets entered and also its first stays;
//   - collided: pairs of two solid volumes, at least one of them moved by a dynamic body, that
//     began touching this step.
// Volumes of one object, or of one body, never touch each other. Switching a volume off or
// deactivating its object sends no left (the pair is silently forgotten); switching it on over an
// overlapping volume sends entered on the next step. Callbacks may switch volumes, deactivate or
// destroy objects and add volumes: the step's events are gathered first, and each is delivered
// only while both volumes are still switched on.
//
// Physics layers: objects carry `layer` (0..31), read at every step; the collision matrix (which
// layers touch) belongs to the scene's world and can change at run time. Layers that do not touch
// give no contacts at all (triggers included) and do not push each other. By default every layer
// touches every layer.
#include <array>
#include <cstdint>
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
    Vec3 size{1, 1, 1};   // box
    float radius = 0.5f;  // sphere, capsule
    float height = 2;     // capsule: whole height along y, caps included
    bool isTrigger = false;
    // All sizes are in the object's local units (scaled by its world scale). A hull wraps the
    // object's Visual (its shape, size and offset; a unit box without one), moved by `center`.
    static void describe(FieldList<Volume>& f);

    // The body that moves this volume: on the object itself or the nearest ancestor with one.
    Body* attachedBody() const;
    // World-space centre of the shape.
    Vec3 worldCenter() const;
    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;

    // Kept by the physics world.
    bool live = false;  // between its enabled and disabled calls
    void* backend = nullptr;
    unsigned serial = 0;  // creation order in the world (0: not yet seen)
};

class Body : public Component {
public:
    float mass = 1;
    bool useGravity = true;
    bool isKinematic = false;
    float drag = 0;  // linear: the velocity falls by a factor e^-drag per second
    float angularDrag = 0.05f;
    bool freezeRotation = false;
    static void describe(FieldList<Body>& f);

    enum class ForceMode { Force, Impulse, VelocityChange };
    // Applied during the next physics step: a force or torque acts for that one step, as an
    // ordinary force (gravity and contacts act beside it); an impulse changes the momentum at
    // once. A kinematic body ignores them.
    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    // Velocities as of the last step (or as last set); always zero for a kinematic body.
    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;  // radians per second about the world axes
    void setAngularVelocity(Vec3 v);
    void setKinematic(bool kinematic);
    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;

    // Pending for the next step; the world consumes them.
    Vec3 pendingForce{}, pendingTorque{};
    Vec3 pendingImpulse{}, pendingAngularImpulse{};
    Vec3 pendingVelocityChange{}, pendingAngularVelocityChange{};
    bool velocitySet = false, angularVelocitySet = false;
    void clearPending();
    // Kept by the physics world.
    bool live = false;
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
    // Bit i set: `layer` touches layer i.
    virtual void setLayerMask(int layer, uint32_t mask) {
        for (int i = 0; i < 32; ++i) setLayersCollide(layer, i, (mask >> i) & 1u);
    }
    virtual uint32_t layerMask(int layer) const {
        uint32_t mask = 0;
        for (int i = 0; i < 32; ++i)
            if (layersCollide(layer, i)) mask |= 1u << i;
        return mask;
    }
    virtual void volumeChanged(Volume& v) = 0;  // switched on or off (reshaping needs no call)
    virtual void volumeRemoved(Volume& v) = 0;  // destroyed
    virtual void bodyChanged(Body& b) = 0;
    virtual void bodyRemoved(Body& b) = 0;
    virtual Vec3 gravity() const = 0;
    virtual void setGravity(Vec3 g) = 0;
    // Live volumes overlapping `v` right now, in creation order (for tests and queries).
    virtual std::vector<Volume*> overlapping(const Volume& v) = 0;

    // Kept by slideCharacter: the scene's live, enabled volumes and solid visuals in scene order,
    // as of the scene's list of them at `edits`.
    struct SlideCandidates {
        bool following = false;
        uint64_t edits = 0;
        std::vector<Component*> items;
        std::vector<uint64_t> keys;  // their scene order
        // Per item: its outline seen from above, kept while what it was worked out from (the
        // object's transform version and the component's shape fields) stays the same.
        struct Outline {
            bool volume = false;  // a Volume, else a Visual
            bool known = false;
            bool present = false;  // a Visual of no shape has none
            unsigned transformVersion = 0;
            std::array<uint32_t, 16> from{};  // the shape fields, bit for bit
            std::array<float, 11> outline{};
        };
        std::vector<Outline> outlines;
    };
    SlideCandidates slideCandidates;
};

// The Bullet world (platform/physics_bullet.cpp).
std::unique_ptr<PhysicsWorld> makePhysicsWorld();
// The scene's world, made on first use.
PhysicsWorld& physicsOf(Scene& scene);

// Moves a walking character's circle (radius in x-z, feet at `from.y`) from `from` toward `to`,
// sliding along solid static geometry: solid volumes without a dynamic body and Visuals marked
// solid, outside the character's own subtree, that rise above its step height and start below its
// head. Returns where the character ends. (A visual made solid while live counts from its next
// change of state: enabled, disabled, activated or deactivated.)
Vec3 slideCharacter(const SceneObject& character, Vec3 from, Vec3 to, float radius, std::vector<Volume*>* bumped = nullptr);

template <>
struct EnumNames<Volume::Shape> {
    static constexpr bool defined = true;
    static constexpr std::array<std::string_view, 4> names{"box", "sphere", "capsule", "hull"};
};

}  // namespace fp
