#pragma once
// Walking agents on a navigation mesh built from the scene's walkable static geometry
// (objects whose Visual is marked walkable; Visuals marked solid are obstacles).
//
// An agent walks toward its destination at `speed`, speeding up and braking at `acceleration`,
// and stops once the path left is `stoppingDistance` (with 0 it ends exactly on the destination).
// It gives way to agents with a lower `avoidancePriority` number: it steers around them and is
// pushed aside by them, while they walk on as if it were not there; agents with the same number
// share the way. It turns with the walk at `angularSpeed` when `updateRotation` is set.
//
// A disabled agent (component disabled or object inactive) does not move and is no obstacle to
// others; it keeps its destination and its object can be moved freely (tweens, set position).
// Enabling it puts it on the nearest point of the mesh; it then walks on to its destination.
// A destination off the mesh is replaced by the nearest point on it (destination() reads the
// replaced point). A set position or a tween on an enabled agent's object is a teleport: the
// agent walks on from there.
//
// The mesh is built when the scene starts, from the geometry active at that moment; geometry
// activated, deactivated, copied in or destroyed later makes the world rebuild the mesh a frame
// later (rebuilds are at least 0.25 s apart), or, when geometry just activated moves in that
// frame (it pops up with a tween), once it has kept still for 0.2 s (at most 2 s later);
// geometry moved, scaled or turned later is rebuilt once it has kept still for 0.2 s, or every
// 2 s while it keeps moving. Agents keep their destinations and find new paths. A scene with no
// walkable geometry at all has no mesh: agents then walk in straight lines in open space.
// The mesh is made of square tiles on a grid fixed by the first build (some ten metres across at
// the usual cell size): a change of geometry traces again only the tiles it reaches, and the mesh
// after it is the one traced afresh from the same geometry on that grid.
//
// Shapes (centred on the object, `size` and `offset` in the object's local space) count as solids:
// a box; a plane is a thin slab under the quad in x-z; a ramp is a wedge whose sloped top rises
// along +z from its bottom at -z to its top at +z; cylinders, spheres, capsules and tori are
// upright 12-sided prisms of their size. Agents walk on the upper faces of walkable solids that
// are no steeper than `maxSlope`; solid ones are obstacles (one thinner than a cell still blocks).
// Objects with a Body or a WalkAgent, and everything under them, move: they are no geometry.
//
// Agents step once per frame, after the frame hooks, in the order they were first enabled; the
// same scene and the same calls give the same walk.
#include <memory>
#include <vector>

#include "platform/object.h"

namespace fp {

class Scene;
namespace nav {
struct CorridorCheck;
class TraceCache;
}  // namespace nav

class WalkAgent : public Component {
public:
    float speed = 3.5f;
    float angularSpeed = 720;  // degrees per second
    float acceleration = 20;
    float stoppingDistance = 0;
    float radius = 0.4f;
    float height = 2;
    int avoidancePriority = 50;
    bool updateRotation = true;
    // Holds the agent where it stands; it keeps its path.
    bool isStopped = false;
    static void describe(FieldList<WalkAgent>& f);

    void setDestination(Vec3 target);
    // The destination as the mesh resolved it (the nearest point on the mesh).
    Vec3 destination() const { return destination_; }
    bool hasDestination() const { return hasDestination_; }
    // Forgets the destination; the agent brakes and stands.
    void resetPath();
    // Length of the path left to the destination, plus the straight gap to it when the mesh
    // cannot reach it; 0 on the destination or without one.
    float remainingDistance() const;
    Vec3 velocity() const { return velocity_; }
    // Puts the agent at the nearest point of the mesh to `position` (it keeps its destination).
    void warp(Vec3 position);
    // Whether the agent stands on the mesh (always true in open space).
    bool isOnMesh() const;

    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;

    // Kept by the navigation world.
    Vec3 requested_{};
    Vec3 destination_{};
    bool hasDestination_ = false;
    unsigned destinationSerial_ = 0;
    Vec3 velocity_{};
    float remaining_ = 0;
    bool onMesh_ = false;
    void* backend = nullptr;
    const void* backendWorld = nullptr;
};

// How the mesh is made from the geometry.
struct NavSettings {
    // Grid of the voxels the mesh is traced from; the cell grows for large scenes so that a
    // build stays quick (at most about 800 cells along a side).
    float cellSize = 0.15f;
    float cellHeight = 0.02f;
    // Clearance an agent needs above the ground.
    float agentHeight = 2;
    // How far the mesh keeps away from edges and obstacles.
    float agentRadius = 0.3f;
    // Highest step an agent walks up, steepest slope it walks on (degrees).
    float maxClimb = 0.4f;
    float maxSlope = 50;
};

class NavWorld {
public:
    virtual ~NavWorld() = default;
    // Builds the mesh from the scene's walkable geometry and puts the enabled agents on it.
    virtual void build(Scene& scene) = 0;
    // Moves every enabled agent by dt (rebuilding the mesh first when its geometry changed).
    virtual void step(Scene& scene, double dt) = 0;
    // The nearest point of the mesh (p itself without a mesh).
    virtual Vec3 nearestPoint(Vec3 p) const = 0;
    virtual bool isOnMesh(Vec3 p, float tolerance = 0.3f) const = 0;
    // The agent was enabled or disabled, or its destination was set.
    virtual void agentChanged(WalkAgent& a) = 0;
    virtual void agentWarped(WalkAgent& a, Vec3 position) = 0;
    virtual void agentRemoved(WalkAgent& a) = 0;
    // An object was activated or deactivated (called for every object of the subtree).
    virtual void surfaceActivated(SceneObject& obj, bool active) = 0;

    virtual bool hasMesh() const = 0;
    virtual int polygonCount() const = 0;
    // The straightened path between two points over the mesh (empty when there is none).
    virtual std::vector<Vec3> findPath(Vec3 from, Vec3 to) const = 0;
    // Checks every agent's corridor, now and later, against Detour's own (tests).
    virtual void checkCorridors(nav::CorridorCheck& check) = 0;
    NavSettings settings;
};

// The Recast/Detour world (platform/nav_recast.cpp). Worlds given the same cache share the traces
// of their tiles (the levels of a game share much of their ground); without one a world keeps its own.
std::unique_ptr<NavWorld> makeNavWorld(std::shared_ptr<nav::TraceCache> traces = nullptr);

}  // namespace fp
