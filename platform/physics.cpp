#include "platform/physics.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/visuals.h"

namespace fp {

// ---- Volume ----

void Volume::describe(FieldList<Volume>& f) {
    f.add("shape", &Volume::shape);
    f.add("center", &Volume::center);
    f.add("size", &Volume::size);
    f.add("radius", &Volume::radius);
    f.add("height", &Volume::height);
    f.add("isTrigger", &Volume::isTrigger);
}

Body* Volume::attachedBody() const { return object().getInParent<Body>(); }

Vec3 Volume::worldCenter() const { return object().toWorld(center); }

void Volume::onEnabled() {
    live = true;
    physicsOf(scene()).volumeChanged(*this);
}

void Volume::onDisabled() {
    live = false;
    if (PhysicsWorld* w = scene().physics()) w->volumeChanged(*this);
}

void Volume::onDestroyed() {
    live = false;
    if (PhysicsWorld* w = scene().physics()) w->volumeRemoved(*this);
}

// ---- Body ----

void Body::describe(FieldList<Body>& f) {
    f.add("mass", &Body::mass);
    f.add("useGravity", &Body::useGravity);
    f.add("isKinematic", &Body::isKinematic);
    f.add("drag", &Body::drag);
    f.add("angularDrag", &Body::angularDrag);
    f.add("freezeRotation", &Body::freezeRotation);
}

void Body::addForce(Vec3 force, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force: pendingForce += force; break;
        case ForceMode::Impulse: pendingImpulse += force; break;
        case ForceMode::VelocityChange: pendingVelocityChange += force; break;
    }
}

void Body::addTorque(Vec3 torque, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force: pendingTorque += torque; break;
        case ForceMode::Impulse: pendingAngularImpulse += torque; break;
        case ForceMode::VelocityChange: pendingAngularVelocityChange += torque; break;
    }
}

Vec3 Body::velocity() const { return isKinematic ? Vec3{} : cachedVelocity; }

void Body::setVelocity(Vec3 v) {
    cachedVelocity = v;
    velocitySet = true;
}

Vec3 Body::angularVelocity() const { return isKinematic ? Vec3{} : cachedAngularVelocity; }

void Body::setAngularVelocity(Vec3 v) {
    cachedAngularVelocity = v;
    angularVelocitySet = true;
}

void Body::setKinematic(bool kinematic) {
    if (kinematic == isKinematic) return;
    isKinematic = kinematic;
    if (kinematic) {
        // A kinematic body keeps no momentum: becoming dynamic again starts from rest.
        clearPending();
        setVelocity({});
        setAngularVelocity({});
    }
}

void Body::clearPending() {
    pendingForce = pendingTorque = pendingImpulse = pendingAngularImpulse = {};
    pendingVelocityChange = pendingAngularVelocityChange = {};
}

void Body::onEnabled() {
    live = true;
    physicsOf(scene()).bodyChanged(*this);
}

void Body::onDisabled() {
    live = false;
    // Forces asked for while it was live do not wait for its return.
    clearPending();
    if (PhysicsWorld* w = scene().physics()) w->bodyChanged(*this);
}

void Body::onDestroyed() {
    live = false;
    if (PhysicsWorld* w = scene().physics()) w->bodyRemoved(*this);
}

PhysicsWorld& physicsOf(Scene& scene) {
    if (!scene.physics()) scene.setPhysics(makePhysicsWorld());
    return *scene.physics();
}

void registerPhysicsComponents(ComponentRegistry& r) {
    r.add<Volume>("Volume");
    r.add<Body>("Body");
}

// ---- The character's slide against static geometry ----

namespace {

// A blocker seen from above: a rectangle (axes ax, az, half sizes hx, hz) or a circle (radius r,
// hx = hz = 0), with its vertical extent.
struct Blocker {
    float cx, cz;
    float axx, axz, azx, azz;
    float hx, hz;
    float r;
    float ymin, ymax;
    const Volume* source = nullptr;  // none for a solid Visual
};

Vec3 absScale(Vec3 s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }

// An oriented box of half size `h` centred at `c` with rotation `q`, seen from above.
Blocker boxBlocker(Vec3 c, Quat q, Vec3 h) {
    Vec3 r = q * Vec3::right(), u = q * Vec3::up(), f = q * Vec3::forward();
    Blocker b{};
    b.cx = c.x;
    b.cz = c.z;
    float halfY = std::fabs(r.y) * h.x + std::fabs(u.y) * h.y + std::fabs(f.y) * h.z;
    b.ymin = c.y - halfY;
    b.ymax = c.y + halfY;
    // The footprint: the box's x and z axes flattened (a tilted box keeps its flat extents).
    Vec2 ax{r.x, r.z}, az{f.x, f.z};
    float lx = ax.length(), lz = az.length();
    if (lx < 1e-4f || lz < 1e-4f) {
        // Lying on its side: fall back to the world-aligned footprint.
        b.axx = 1, b.axz = 0, b.azx = 0, b.azz = 1;
        b.hx = std::fabs(r.x) * h.x + std::fabs(u.x) * h.y + std::fabs(f.x) * h.z;
        b.hz = std::fabs(r.z) * h.x + std::fabs(u.z) * h.y + std::fabs(f.z) * h.z;
        return b;
    }
    b.axx = ax.x / lx, b.axz = ax.y / lx;
    b.azx = az.x / lz, b.azz = az.y / lz;
    b.hx = h.x * lx + std::fabs(u.x * b.axx + u.z * b.axz) * h.y;
    b.hz = h.z * lz + std::fabs(u.x * b.azx + u.z * b.azz) * h.y;
    return b;
}

Blocker circleBlocker(Vec3 c, float radius, float halfHeight) {
    Blocker b{};
    b.cx = c.x;
    b.cz = c.z;
    b.axx = 1, b.azz = 1;
    b.r = radius;
    b.ymin = c.y - halfHeight;
    b.ymax = c.y + halfHeight;
    return b;
}

void addVolumeBlocker(const Volume& v, std::vector<Blocker>& out) {
    const SceneObject& o = v.object();
    Vec3 s = absScale(o.lossyScale());
    Vec3 c = o.toWorld(v.center);
    switch (v.shape) {
        case Volume::Shape::Box: out.push_back(boxBlocker(c, o.rotation(), scaleComponents(v.size, s) * 0.5f)); break;
        case Volume::Shape::Sphere: {
            float r = v.radius * std::max({s.x, s.y, s.z});
            out.push_back(circleBlocker(c, r, r));
            break;
        }
        case Volume::Shape::Capsule: {
            float r = v.radius * std::max(s.x, s.z);
            out.push_back(circleBlocker(c, r, std::max(v.height * s.y * 0.5f, r)));
            break;
        }
        case Volume::Shape::Hull: {
            // The hull's footprint is taken as its visual's box.
            const Visual* vis = o.get<Visual>();
            Vec3 size = vis ? vis->size : Vec3::one();
            Vec3 off = vis ? vis->offset : Vec3{};
            out.push_back(boxBlocker(o.toWorld(v.center + off), o.rotation(), scaleComponents(size, s) * 0.5f));
            break;
        }
    }
}

void addVisualBlocker(const Visual& vis, std::vector<Blocker>& out) {
    const SceneObject& o = vis.object();
    Vec3 s = absScale(o.lossyScale());
    Vec3 h = scaleComponents(vis.size, s) * 0.5f;
    Vec3 c = o.toWorld(vis.offset);
    switch (vis.shape) {
        case Visual::Shape::Cylinder:
        case Visual::Shape::Sphere:
        case Visual::Shape::Capsule:
        case Visual::Shape::Torus: out.push_back(circleBlocker(c, std::max(h.x, h.z), h.y)); break;
        case Visual::Shape::None: break;
        default: out.push_back(boxBlocker(c, o.rotation(), h)); break;
    }
}

bool isDynamic(const Body* b) { return b && b->enabled() && !b->isKinematic; }

// The scene's enabled volumes (triggers too: the flag is read at each move) and solid visuals, in
// scene order (the order the pushes are tried in).
void findCandidates(const Scene& scene, std::vector<Component*>& out) {
    out.clear();
    for (Volume* v : scene.findAll<Volume>())
        if (v->enabled()) out.push_back(v);
    for (Visual* vis : scene.findAll<Visual>())
        if (vis->enabled() && vis->solid) out.push_back(vis);
    std::sort(out.begin(), out.end(), [](const Component* a, const Component* b) { return a->sceneOrder() < b->sceneOrder(); });
}

using Candidates = PhysicsWorld::SlideCandidates;
using Outline = Candidates::Outline;

void resetOutlines(Candidates& c) {
    c.outlines.assign(c.items.size(), Outline{});
    for (size_t i = 0; i < c.items.size(); ++i) c.outlines[i].volume = detail::componentCast<Volume>(c.items[i]) != nullptr;
}

// The kinds of the candidates, and which of their live, enabled components are (the rule of
// findCandidates, for the list the scene keeps).
bool mayBlockKind(const Component& c) {
    Component* x = const_cast<Component*>(&c);
    return detail::componentCast<Volume>(x) || detail::componentCast<Visual>(x);
}
bool mayBlock(const Component& c) {
    const Visual* vis = detail::componentCast<Visual>(const_cast<Component*>(&c));
    return !vis || detail::componentCast<Volume>(const_cast<Component*>(&c)) || vis->solid;
}

// The cache follows the scene's list; items still in it keep their outlines (both lists are in
// scene order, and scene order tells components apart).
void followList(Candidates& cache, const std::vector<Component*>& items) {
    thread_local std::vector<uint64_t> keys;
    thread_local std::vector<Outline> outlines;
    keys.clear();
    outlines.clear();
    size_t j = 0;
    for (Component* c : items) {
        const uint64_t key = c->sceneOrder();
        while (j < cache.keys.size() && cache.keys[j] < key) ++j;
        keys.push_back(key);
        if (j < cache.keys.size() && cache.keys[j] == key) {
            outlines.push_back(cache.outlines[j]);
        } else {
            outlines.emplace_back();
            outlines.back().volume = detail::componentCast<Volume>(c) != nullptr;
        }
    }
    cache.items.assign(items.begin(), items.end());
    cache.keys.swap(keys);
    cache.outlines.swap(outlines);
}

// The candidates: a started scene with a physics world keeps them there, with their outlines,
// following the list of them the scene keeps; otherwise they are searched for.
Candidates& candidatesOf(Scene& scene, Candidates& scratch) {
    PhysicsWorld* world = scene.physics();
    if (!world || !scene.started()) {
        findCandidates(scene, scratch.items);
        resetOutlines(scratch);
        return scratch;
    }
    Candidates& cache = world->slideCandidates;
    const Scene::LiveList& live = scene.liveList(&mayBlockKind, &mayBlock);
    if (!cache.following || cache.edits != live.edits) {
        followList(cache, live.items);
        cache.edits = live.edits;
        cache.following = true;
    }
    return cache;
}

uint32_t bitsOf(float f) { return std::bit_cast<uint32_t>(f); }
void putBits(std::array<uint32_t, 16>& to, size_t at, Vec3 v) {
    to[at] = bitsOf(v.x), to[at + 1] = bitsOf(v.y), to[at + 2] = bitsOf(v.z);
}

// What an item's outline is worked out from, besides its object's transform.
std::array<uint32_t, 16> outlineInputs(const Component& c, bool volume) {
    std::array<uint32_t, 16> k{};
    if (volume) {
        const auto& v = static_cast<const Volume&>(c);
        k[0] = static_cast<uint32_t>(v.shape);
        putBits(k, 1, v.center);
        putBits(k, 4, v.size);
        k[7] = bitsOf(v.radius);
        k[8] = bitsOf(v.height);
        if (v.shape == Volume::Shape::Hull)
            if (const Visual* vis = v.object().get<Visual>()) {
                k[9] = 1;
                putBits(k, 10, vis->size);
                putBits(k, 13, vis->offset);
            }
    } else {
        const auto& vis = static_cast<const Visual&>(c);
        k[0] = static_cast<uint32_t>(vis.shape);
        putBits(k, 1, vis.size);
        putBits(k, 4, vis.offset);
    }
    return k;
}

std::array<float, 11> packBlocker(const Blocker& b) {
    return {b.cx, b.cz, b.axx, b.axz, b.azx, b.azz, b.hx, b.hz, b.r, b.ymin, b.ymax};
}

Blocker unpackBlocker(const std::array<float, 11>& f) {
    Blocker b{};
    b.cx = f[0], b.cz = f[1], b.axx = f[2], b.axz = f[3], b.azx = f[4], b.azz = f[5];
    b.hx = f[6], b.hz = f[7], b.r = f[8], b.ymin = f[9], b.ymax = f[10];
    return b;
}

// The item's outline, worked out again only when its transform or shape fields changed.
const Outline& outlineOf(const Component& c, Outline& o) {
    const unsigned version = c.object().transformVersion();
    std::array<uint32_t, 16> from = outlineInputs(c, o.volume);
    if (o.known && o.transformVersion == version && o.from == from) return o;
    thread_local std::vector<Blocker> made;
    made.clear();
    if (o.volume) addVolumeBlocker(static_cast<const Volume&>(c), made);
    else addVisualBlocker(static_cast<const Visual&>(c), made);
    o.present = !made.empty();
    if (o.present) o.outline = packBlocker(made.front());
    o.known = true;
    o.transformVersion = version;
    o.from = from;
    return o;
}

void gatherBlockers(const SceneObject& character, float feet, std::vector<Blocker>& out) {
    // Geometry below the step height (floors, kerbs) or above the head does not block.
    constexpr float kStepHeight = 0.3f, kHeadHeight = 1.8f;
    thread_local Candidates scratch;
    Candidates& candidates = candidatesOf(character.scene(), scratch);
    out.clear();
    for (size_t i = 0; i < candidates.items.size(); ++i) {
        const Component* c = candidates.items[i];
        Outline& o = candidates.outlines[i];
        const Volume* v = o.volume ? static_cast<const Volume*>(c) : nullptr;
        if (v ? v->isTrigger : !static_cast<const Visual*>(c)->solid) continue;
        if (c->object().isDescendantOf(&character)) continue;
        if (v && isDynamic(v->attachedBody())) continue;
        if (!outlineOf(*c, o).present) continue;
        Blocker b = unpackBlocker(o.outline);
        if (b.ymax <= feet + kStepHeight || b.ymin >= feet + kHeadHeight) continue;
        b.source = v;
        out.push_back(b);
    }
}

// Pushes the circle at (x, z) out of the blocker; true when it moved.
bool pushOut(const Blocker& b, float radius, float& x, float& z) {
    float dx = x - b.cx, dz = z - b.cz;
    if (b.r > 0) {
        float d = std::sqrt(dx * dx + dz * dz), reach = b.r + radius;
        if (d >= reach) return false;
        if (d < 1e-6f) dx = 1, dz = 0, d = 1;
        x = b.cx + dx / d * reach;
        z = b.cz + dz / d * reach;
        return true;
    }
    float lx = dx * b.axx + dz * b.axz, lz = dx * b.azx + dz * b.azz;
    float qx = std::clamp(lx, -b.hx, b.hx), qz = std::clamp(lz, -b.hz, b.hz);
    float ox = lx - qx, oz = lz - qz;
    float d = std::sqrt(ox * ox + oz * oz);
    if (d >= radius) return false;
    if (d > 1e-6f) {
        lx = qx + ox / d * radius;
        lz = qz + oz / d * radius;
    } else if (b.hx - std::fabs(lx) < b.hz - std::fabs(lz)) {
        // The centre is inside: leave by the nearest side.
        lx = (lx < 0 ? -1.0f : 1.0f) * (b.hx + radius);
    } else {
        lz = (lz < 0 ? -1.0f : 1.0f) * (b.hz + radius);
    }
    x = b.cx + lx * b.axx + lz * b.azx;
    z = b.cz + lx * b.axz + lz * b.azz;
    return true;
}

}  // namespace

Vec3 slideCharacter(const SceneObject& character, Vec3 from, Vec3 to, float radius, std::vector<Volume*>* bumped) {
    Vec3 delta = to - from;
    float dist = std::sqrt(delta.x * delta.x + delta.z * delta.z);
    if (dist < 1e-7f || radius <= 0) return to;
    thread_local std::vector<Blocker> blockers;
    gatherBlockers(character, from.y, blockers);
    if (blockers.empty()) return to;
    // Steps of at most half the radius, so that no wall thinner than the character is crossed.
    int steps = std::clamp(static_cast<int>(std::ceil(dist / (radius * 0.5f))), 1, 64);
    float x = from.x, z = from.z;
    for (int i = 0; i < steps; ++i) {
        x += delta.x / static_cast<float>(steps);
        z += delta.z / static_cast<float>(steps);
        for (int pass = 0; pass < 4; ++pass) {
            bool moved = false;
            for (const Blocker& b : blockers) {
                bool pushed = pushOut(b, radius, x, z);
                moved |= pushed;
                if (pushed && bumped && b.source && std::find(bumped->begin(), bumped->end(), b.source) == bumped->end())
                    bumped->push_back(const_cast<Volume*>(b.source));
            }
            if (!moved) break;
        }
    }
    return {x, to.y, z};
}

}  // namespace fp
