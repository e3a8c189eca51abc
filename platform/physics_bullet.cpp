// The physics world on Bullet.
//
// Two Bullet worlds serve one scene:
//   - the dynamics world moves dynamic bodies (one rigid body per Body, its shape a compound of the
//     solid volumes it carries) against every other solid volume, which stands in it as a
//     kinematic object placed where its scene object is;
//   - the contact world holds one probe per switched-on volume, placed where its object is after
//     the simulation; a broadphase of our own (boxes filed in a grid seen from above,
//     platform/physics_broadphase.h) proposes pairs whose bounding boxes meet and an exact test of
//     the two shapes (platform/physics_shapes.h, else Bullet's general one) decides whether they
//     touch.
// Records here never reach a Volume or Body except through a handle, so the world may outlive
// them (a scene destroys its objects before its world) and they may outlive it.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <unordered_map>

#include "platform/allocate.h"
#include "platform/physics.h"
#include "platform/physics_broadphase.h"
#include "platform/physics_shapes.h"
#include "platform/scene.h"
#include "platform/visuals.h"

namespace fp {
namespace {

using namespace phys;

constexpr int kLayerCount = 32;
// Below these speeds (m/s, rad/s) for two seconds a body falls asleep.
constexpr float kSleepLinear = 0.05f;
constexpr float kSleepAngular = 0.05f;

btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 fromBt(const btVector3& v) { return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())}; }
btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
Quat fromBt(const btQuaternion& q) {
    return {static_cast<float>(q.x()), static_cast<float>(q.y()), static_cast<float>(q.z()), static_cast<float>(q.w())};
}
btTransform makeTransform(Vec3 p, Quat q) { return btTransform(toBt(q.normalized()), toBt(p)); }
int clampLayer(int layer) { return std::clamp(layer, 0, kLayerCount - 1); }
int layerBit(int layer) { return static_cast<int>(1u << static_cast<unsigned>(layer)); }
Vec3 absScale(Vec3 s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }
uint64_t pairKey(unsigned a, unsigned b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | b;
}

// Groups are layer bits, masks the collision matrix's rows; the dynamics world also skips pairs in
// which nothing is dynamic.
struct PairFilter : btOverlapFilterCallback {
    bool needMover = false;
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) || !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
            return false;
        if (needMover) {
            auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
            auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
            if (oa->isStaticOrKinematicObject() && ob->isStaticOrKinematicObject()) return false;
        }
        return true;
    }
};

// What a volume's Bullet shape is made from; rebuilt when any of it changes.
struct ShapeKey {
    Volume::Shape shape = Volume::Shape::Box;
    Vec3 size{};
    float radius = 0, height = 0;
    Vec3 scale{};
    Visual::Shape visualShape = Visual::Shape::None;  // hulls only
    Vec3 visualSize{}, visualOffset{};
    bool operator==(const ShapeKey&) const = default;
};

ShapeKey keyOf(const Volume& v) {
    ShapeKey k;
    k.shape = v.shape;
    k.scale = absScale(v.object().lossyScale());
    switch (v.shape) {
        case Volume::Shape::Box: k.size = v.size; break;
        case Volume::Shape::Sphere: k.radius = v.radius; break;
        case Volume::Shape::Capsule: k.radius = v.radius, k.height = v.height; break;
        case Volume::Shape::Hull:
            if (const Visual* vis = v.object().get<Visual>(); vis && vis->shape != Visual::Shape::None) {
                k.visualShape = vis->shape;
                k.visualSize = vis->size;
                k.visualOffset = vis->offset;
            } else {
                k.visualShape = Visual::Shape::Box;
                k.visualSize = Vec3::one();
            }
            break;
    }
    return k;
}

// Points whose hull is the visual's shape (centred, before scaling).
std::vector<Vec3> visualPoints(Visual::Shape shape, Vec3 size) {
    Vec3 h = size * 0.5f;
    std::vector<Vec3> pts;
    auto ring = [&](float y, float rx, float rz, int n) {
        for (int i = 0; i < n; ++i) {
            float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
            pts.push_back({rx * std::cos(a), y, rz * std::sin(a)});
        }
    };
    switch (shape) {
        case Visual::Shape::Cylinder:
        case Visual::Shape::Torus:
            ring(-h.y, h.x, h.z, 16);
            ring(h.y, h.x, h.z, 16);
            break;
        case Visual::Shape::Sphere:
            pts.push_back({0, -h.y, 0});
            pts.push_back({0, h.y, 0});
            for (int j = 1; j < 6; ++j) {
                float lat = kPi * (static_cast<float>(j) / 6.0f - 0.5f);
                ring(h.y * std::sin(lat), h.x * std::cos(lat), h.z * std::cos(lat), 12);
            }
            break;
        case Visual::Shape::Capsule: {
            float r = std::max(h.x, h.z);
            float straight = std::max(h.y - r, 0.0f);
            pts.push_back({0, -h.y, 0});
            pts.push_back({0, h.y, 0});
            for (int j = 0; j < 3; ++j) {
                float lat = kPi * 0.5f * static_cast<float>(j) / 3.0f;
                float rr = std::cos(lat), yy = r * std::sin(lat);
                ring(straight + yy, h.x * rr, h.z * rr, 12);
                ring(-straight - yy, h.x * rr, h.z * rr, 12);
            }
            break;
        }
        case Visual::Shape::Ramp:
            for (float x : {-h.x, h.x}) {
                pts.push_back({x, -h.y, -h.z});
                pts.push_back({x, -h.y, h.z});
                pts.push_back({x, h.y, h.z});
            }
            break;
        case Visual::Shape::Plane: h.y = std::max(h.y, 0.01f); [[fallthrough]];
        default:
            for (int i = 0; i < 8; ++i) pts.push_back({i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z});
            break;
    }
    return pts;
}

std::shared_ptr<btCollisionShape> makeShape(const ShapeKey& k) {
    constexpr float kMin = 1e-3f;
    Vec3 s = k.scale;
    switch (k.shape) {
        case Volume::Shape::Box: {
            Vec3 h = scaleComponents(k.size, s) * 0.5f;
            return std::make_shared<btBoxShape>(
                btVector3(std::max(std::fabs(h.x), kMin), std::max(std::fabs(h.y), kMin), std::max(std::fabs(h.z), kMin)));
        }
        case Volume::Shape::Sphere:
            return std::make_shared<btSphereShape>(std::max(std::fabs(k.radius) * std::max({s.x, s.y, s.z}), kMin));
        case Volume::Shape::Capsule: {
            float r = std::max(std::fabs(k.radius) * std::max(s.x, s.z), kMin);
            float straight = std::max(std::fabs(k.height) * s.y - 2 * r, 0.0f);
            return std::make_shared<btCapsuleShape>(r, straight);
        }
        case Volume::Shape::Hull: {
            auto hull = std::make_shared<btConvexHullShape>();
            for (Vec3 p : visualPoints(k.visualShape, k.visualSize))
                hull->addPoint(toBt(scaleComponents(p + k.visualOffset, s)), false);
            hull->recalcLocalAabb();
            // No margin: the hull is exactly the visual's, for triggers as for solids.
            hull->setMargin(0);
            return hull;
        }
    }
    return std::make_shared<btSphereShape>(kMin);
}

struct BodyRec;

struct VolRec : Proxy {
    Handle<Volume> handle;
    unsigned serial = 0;
    SceneObject* obj = nullptr;  // read only while the handle is live
    ShapeKey key;
    std::shared_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> probe;  // in the contact world
    std::unique_ptr<btCollisionObject> solid;  // in the dynamics world, when no dynamic body carries it
    bool trigger = false;
    int solidLayer = -1;  // the layer its solid was filed under
    bool posed = false;
    unsigned seenVersion = 0;    // the object's transform version when last placed
    unsigned pose = 0;           // bumped whenever the probe moves or changes shape
    unsigned bodySerial = 0;     // the nearest live body, if any
    BodyRec* carrier = nullptr;  // the dynamic body whose shape holds this solid volume
    unsigned bodyEpoch = 0;      // the world's body epoch when the carrier was last looked for
    // Bumped whenever anything its pairs' answers rest on changes: its pose or shape, layer,
    // trigger flag or body.
    unsigned stamp = 0;
    // The contact hooks any component of its object overrides, as of a count of components
    // (components are only ever added to an object, never taken away).
    unsigned listens = 0;
    size_t listensCount = ~size_t{0};
};

unsigned listenersOf(VolRec& r) {
    const auto& comps = r.obj->components();
    if (r.listensCount != comps.size()) {
        r.listens = 0;
        for (const auto& c : comps) r.listens |= c->type().hooks;
        r.listensCount = comps.size();
    }
    return r.listens;
}

struct BodySettings {
    float mass = 0, drag = 0, angularDrag = 0;
    bool useGravity = false, freezeRotation = false;
    int layer = -1;
    bool operator==(const BodySettings&) const = default;
};

struct BodyRec {
    Handle<Body> handle;
    unsigned serial = 0;
    SceneObject* obj = nullptr;
    std::unique_ptr<btRigidBody> rb;  // only while dynamic
    std::unique_ptr<btCompoundShape> compound;
    std::vector<std::shared_ptr<btCollisionShape>> held;
    struct Part {
        unsigned serial;
        const btCollisionShape* shape;
        Vec3 pos;
        Quat rot;
    };
    std::vector<Part> parts;
    bool hasParts = false;
    BodySettings settings;
    std::vector<VolRec*> carried;  // gathered afresh at every step, in creation order
    bool written = false;
    unsigned writtenVersion = 0;
};

bool samePart(const BodyRec::Part& a, const BodyRec::Part& b) {
    auto near = [](float x, float y) { return std::fabs(x - y) <= 1e-6f; };
    return a.serial == b.serial && a.shape == b.shape && near(a.pos.x, b.pos.x) && near(a.pos.y, b.pos.y) &&
           near(a.pos.z, b.pos.z) && near(a.rot.x, b.rot.x) && near(a.rot.y, b.rot.y) && near(a.rot.z, b.rot.z) &&
           near(a.rot.w, b.rot.w);
}

struct ClosestDistance : btCollisionWorld::ContactResultCallback {
    float best = FLT_MAX;
    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int, const btCollisionObjectWrapper*, int,
                             int) override {
        best = std::min(best, static_cast<float>(cp.getDistance()));
        return 0;
    }
};


class BulletWorld final : public PhysicsWorld {
public:
    BulletWorld() {
        masks_.fill(~0u);
        dynamicsFilter_.needMover = true;
        dynamics_.getPairCache()->setOverlapFilterCallback(&dynamicsFilter_);
        dynamics_.setGravity(toBt(gravity_));
    }

    ~BulletWorld() override {
        // Bullet objects only: the volumes and bodies may already be gone.
        for (auto& [serial, b] : bodies_)
            if (b->rb) dynamics_.removeRigidBody(b->rb.get());
        for (auto& [serial, v] : volumes_) {
            if (v->solid) dynamics_.removeCollisionObject(v->solid.get());
        }
        bodies_.clear();
        volumeOrder_.clear();
        volumes_.clear();
    }

    void step(Scene& scene, double dt) override;

    void setLayersCollide(int a, int b, bool collide) override {
        if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return;
        auto set = [&](int row, int col) {
            uint32_t bit = 1u << static_cast<unsigned>(col);
            masks_[static_cast<size_t>(row)] =
                collide ? (masks_[static_cast<size_t>(row)] | bit) : (masks_[static_cast<size_t>(row)] & ~bit);
        };
        set(a, b);
        set(b, a);
        masksChanged_ = true;
    }
    bool layersCollide(int a, int b) const override {
        a = clampLayer(a);
        b = clampLayer(b);
        return (masks_[static_cast<size_t>(a)] >> static_cast<unsigned>(b)) & 1u;
    }
    uint32_t layerMask(int layer) const override { return masks_[static_cast<size_t>(clampLayer(layer))]; }

    void volumeChanged(Volume& v) override {
        auto* rec = static_cast<VolRec*>(v.backend);
        if (v.live && !rec) {
            if (!v.serial) v.serial = nextVolumeSerial_++;
            auto owned = std::make_unique<VolRec>();
            rec = owned.get();
            rec->handle.reset(&v);
            rec->serial = v.serial;
            rec->obj = &v.object();
            volumes_[v.serial] = std::move(owned);
            volumeOrder_.insert(std::upper_bound(volumeOrder_.begin(), volumeOrder_.end(), v.serial,
                                                 [](unsigned s, const VolRec* x) { return s < x->serial; }),
                                rec);
            if (bySerial_.size() <= v.serial) bySerial_.resize(v.serial + 1, nullptr);
            bySerial_[v.serial] = rec;
            v.backend = rec;
            syncVolume(*rec);
        } else if (!v.live && rec) {
            dropVolume(rec->serial);
        }
    }
    void volumeRemoved(Volume& v) override {
        if (auto* rec = static_cast<VolRec*>(v.backend)) dropVolume(rec->serial);
    }

    void bodyChanged(Body& b) override {
        auto* rec = static_cast<BodyRec*>(b.backend);
        if (b.live && !rec) {
            auto owned = std::make_unique<BodyRec>();
            rec = owned.get();
            rec->handle.reset(&b);
            rec->serial = nextBodySerial_++;
            rec->obj = &b.object();
            bodies_[rec->serial] = std::move(owned);
            b.backend = rec;
            ++bodyEpoch_;
        } else if (!b.live && rec) {
            dropBody(rec->serial);
        }
    }
    void bodyRemoved(Body& b) override {
        if (auto* rec = static_cast<BodyRec*>(b.backend)) dropBody(rec->serial);
    }

    Vec3 gravity() const override { return gravity_; }
    void setGravity(Vec3 g) override {
        gravity_ = g;
        dynamics_.setGravity(toBt(g));
    }

    std::vector<Volume*> overlapping(const Volume& v) override {
        std::vector<Volume*> out;
        auto* self = static_cast<VolRec*>(v.backend);
        if (!self || !v.live) return out;
        placeProbe(*self);
        for (auto& [serial, rec] : volumes_) {
            Volume* other = rec->handle.get();
            if (!other || rec.get() == self || !mayTouch(*self, *rec)) continue;
            placeProbe(*rec);
            if (distance(*self, *rec) < kTriggerTouch) out.push_back(other);
        }
        return out;
    }

private:
    void dropVolume(unsigned serial);
    void dropBody(unsigned serial);
    void syncBodies();
    void syncVolume(VolRec& r);
    bool upToDate(const VolRec& r, const Volume& v) const;
    void syncBody(BodyRec& r);
    void placeProbe(VolRec& r);
    // Wakes the sleeping bodies that touch the solid where it stands.
    void wakeAround(const btCollisionObject& solid);
    void rebuildCompound(BodyRec& r, std::vector<BodyRec::Part> parts, std::vector<std::shared_ptr<btCollisionShape>> shapes);
    void refileAll();
    bool mayTouch(const VolRec& a, const VolRec& b) const {
        if (a.obj == b.obj) return false;
        if (a.bodySerial && a.bodySerial == b.bodySerial) return false;
        return layersCollide(a.layer, b.layer);
    }
    float distance(VolRec& a, VolRec& b) {
        float d;
        if (simpleDistance(*a.probe, *b.probe, d)) return d;
        if (boundedDistance(*a.probe, *b.probe, d)) return d;
        ClosestDistance cb;
        cb.m_closestDistanceThreshold = kSolidEnd;
        probes_.contactPairTest(a.probe.get(), b.probe.get(), cb);
        return cb.best;
    }
    Volume* liveVolume(unsigned serial) const {
        VolRec* r = serial < bySerial_.size() ? bySerial_[serial] : nullptr;
        return r ? r->handle.get() : nullptr;
    }
    void deliver(unsigned a, unsigned b, void (Component::*hook)(Volume&), unsigned hookBit);
    void file(btCollisionWorld& world, btCollisionObject* o, int layer) {
        world.addCollisionObject(o, layerBit(layer), static_cast<int>(masks_[static_cast<size_t>(layer)]));
    }

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld dynamics_{&dispatcher_, &broadphase_, &solver_, &config_};
    PairFilter dynamicsFilter_;
    // The probes are never filed in it: it serves the exact test of two of them.
    btCollisionDispatcher probeDispatcher_{&config_};
    btDbvtBroadphase probeBroadphase_;
    btCollisionWorld probes_{&probeDispatcher_, &probeBroadphase_, &config_};
    // The contact broadphase's cells (x, z) and its wide boxes; the probes whose boxes were filed
    // again since the last step.
    LooseGrid grid_;
    void placeBounds(VolRec& r) {
        btVector3 lo, hi;
        r.shape->getAabb(r.probe->getWorldTransform(), lo, hi);
        grid_.place(r, lo, hi);
    }
    void queueRefresh(VolRec& r) { grid_.queueRefresh(r); }
    void refreshPairs() {
        grid_.refresh(
            volumeOrder_, [this](int a, int b) { return layersCollide(a, b); },
            [this](Proxy& r, Proxy& o) { pairAppeared(static_cast<VolRec*>(&r), static_cast<VolRec*>(&o)); },
            [this](Proxy& r, Proxy& o) { pairWent(static_cast<VolRec*>(&r), static_cast<VolRec*>(&o)); });
    }

    std::array<uint32_t, kLayerCount> masks_{};
    bool masksChanged_ = false;
    Vec3 gravity_{0, -9.81f, 0};
    unsigned nextVolumeSerial_ = 1, nextBodySerial_ = 1;
    std::map<unsigned, std::unique_ptr<VolRec>> volumes_;
    std::vector<VolRec*> volumeOrder_;  // the records of volumes_, in the same (serial) order
    std::map<unsigned, std::unique_ptr<BodyRec>> bodies_;
    std::vector<VolRec*> bySerial_;  // the live records by serial, for the lookups of delivery
    // The pairs of the contact world's broadphase, kept up to date as it finds and drops them (so a
    // step looks at each pair without gathering and sorting them again), sorted by key: whether
    // the broadphase still has the pair, the exact test's answer (kept while neither probe moves)
    // and whether, and how, the pair touches.
    enum class Touch : uint8_t { None, Trigger, Solid };
    struct PairRec {
        uint64_t key;
        VolRec* a;  // the lower serial
        VolRec* b;
        unsigned poseA = 0, poseB = 0;
        float distance = 0;
        Touch touch = Touch::None;
        bool present = true;
        bool answered = false;
        // The two volumes' stamps when the pair was last looked at: while both stay the same, so
        // does the answer, and the touching (a fixed point of the test, hysteresis included).
        bool looked = false;
        unsigned stampA = 0, stampB = 0;
    };
    std::vector<PairRec> pairs_;
    std::vector<PairRec> appeared_;  // found since the last step, not yet among pairs_
    PairRec* findPair(uint64_t key) {
        auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key, [](const PairRec& p, uint64_t k) { return p.key < k; });
        if (it != pairs_.end() && it->key == key) return &*it;
        for (PairRec& p : appeared_)
            if (p.key == key) return &p;
        return nullptr;
    }
    // A pair begins or ends at most once a step (the two partner lists agree), so one that begins
    // is not among those found this step.
    PairRec* findKept(uint64_t key) {
        auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key, [](const PairRec& p, uint64_t k) { return p.key < k; });
        return it != pairs_.end() && it->key == key ? &*it : nullptr;
    }
    void pairAppeared(VolRec* a, VolRec* b) {
        if (a->serial > b->serial) std::swap(a, b);
        uint64_t key = pairKey(a->serial, b->serial);
        if (PairRec* p = findKept(key)) {
            p->present = true;
            if (p->a != a || p->b != b) p->looked = false;
            p->a = a, p->b = b;
        } else {
            PairRec rec;
            rec.key = key, rec.a = a, rec.b = b;
            appeared_.push_back(rec);
        }
    }
    void pairWent(VolRec* a, VolRec* b) {
        if (PairRec* p = findPair(pairKey(a->serial, b->serial))) p->present = false;
    }
    // Scratch of the step, kept so that a step allocates nothing once the world has settled.
    struct Event {
        uint64_t key;
        bool heard;
    };
    std::vector<Event> left_, entered_, stays_, collided_;
    std::vector<BodyRec::Part> partsScratch_;
    // Bumped whenever a body appears, goes, or turns dynamic or kinematic: volumes look again for
    // the body that carries them.
    unsigned bodyEpoch_ = 1;
    // A solid appeared, went or moved: sleeping bodies look again.
    bool wakeAll_ = false;
};

void BulletWorld::dropVolume(unsigned serial) {
    auto it = volumes_.find(serial);
    if (it == volumes_.end()) return;
    VolRec& r = *it->second;
    grid_.remove(r);
    if (r.solid) {
        dynamics_.removeCollisionObject(r.solid.get());
        wakeAll_ = true;
    }
    if (Volume* v = r.handle.get()) v->backend = nullptr;
    // Forgotten, not left: nothing is told.
    auto involved = [serial](const PairRec& p) {
        return static_cast<unsigned>(p.key >> 32) == serial || static_cast<unsigned>(p.key & 0xffffffffu) == serial;
    };
    pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(), involved), pairs_.end());
    appeared_.erase(std::remove_if(appeared_.begin(), appeared_.end(), involved), appeared_.end());
    bySerial_[serial] = nullptr;
    volumeOrder_.erase(std::lower_bound(volumeOrder_.begin(), volumeOrder_.end(), serial,
                                        [](const VolRec* x, unsigned s) { return x->serial < s; }));
    volumes_.erase(it);
}

void BulletWorld::dropBody(unsigned serial) {
    auto it = bodies_.find(serial);
    if (it == bodies_.end()) return;
    BodyRec& r = *it->second;
    if (r.rb) dynamics_.removeRigidBody(r.rb.get());
    if (Body* b = r.handle.get()) b->backend = nullptr;
    for (auto& [s, v] : volumes_)
        if (v->carrier == &r) {
            v->carrier = nullptr;
            ++v->stamp;
        }
    bodies_.erase(it);
    ++bodyEpoch_;
}

void BulletWorld::refileAll() {
    for (auto& [serial, v] : volumes_) {
        v->layer = -1;
        if (v->solid) {
            dynamics_.removeCollisionObject(v->solid.get());
            v->solidLayer = -1;
        }
    }
    for (auto& [serial, b] : bodies_)
        if (b->rb) {
            dynamics_.removeRigidBody(b->rb.get());
            b->settings.layer = -1;
        }
    // Each record is filed again by its next sync, under the new matrix.
}

void BulletWorld::syncBodies() {
    for (auto it = bodies_.begin(); it != bodies_.end();) {
        BodyRec& r = *it->second;
        ++it;
        Body* b = r.handle.get();
        if (!b) {
            dropBody(r.serial);
            continue;
        }
        r.obj = &b->object();
        bool dynamic = !b->isKinematic;
        if (dynamic && !r.rb) {
            r.compound = std::make_unique<btCompoundShape>();
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, r.compound.get());
            r.rb = std::make_unique<btRigidBody>(info);
            // A body at rest sleeps (the solver skips it) until something touches, pushes or
            // moves it, or the solids around it change.
            r.rb->setSleepingThresholds(kSleepLinear, kSleepAngular);
            r.rb->setLinearVelocity(toBt(b->cachedVelocity));
            r.rb->setAngularVelocity(toBt(b->cachedAngularVelocity));
            r.parts.clear();
            r.held.clear();
            r.hasParts = true;  // forces the first build
            r.settings = {};
            r.written = false;
            ++bodyEpoch_;
        } else if (!dynamic && r.rb) {
            ++bodyEpoch_;
            if (r.settings.layer >= 0) dynamics_.removeRigidBody(r.rb.get());
            r.rb.reset();
            r.compound.reset();
            r.held.clear();
            r.parts.clear();
        }
    }
}

void BulletWorld::placeProbe(VolRec& r) {
    const SceneObject& o = *r.obj;
    if (r.posed && o.transformVersion() == r.seenVersion) return;
    Volume* v = r.handle.get();
    btTransform t = makeTransform(o.toWorld(v ? v->center : Vec3{}), o.rotation());
    // Set again exactly where it was (a transform written with its own value): the probe, its
    // bounds and its pairs' answers stand; a solid still wakes what rests on it, as for any move.
    const bool still = r.posed && std::memcmp(&t, &r.probe->getWorldTransform(), sizeof t) == 0;
    if (r.solid && r.posed) wakeAround(*r.solid);  // what rested on it may fall
    if (!still) {
        r.probe->setWorldTransform(t);
        placeBounds(r);
    }
    if (r.solid) {
        r.solid->setWorldTransform(t);
        r.solid->setInterpolationWorldTransform(t);
        if (r.posed) wakeAround(*r.solid);
        else wakeAll_ = true;
    }
    r.posed = true;
    r.seenVersion = o.transformVersion();
    if (still) return;
    ++r.pose;
    ++r.stamp;
}

void BulletWorld::wakeAround(const btCollisionObject& solid) {
    btVector3 lo, hi;
    solid.getCollisionShape()->getAabb(solid.getWorldTransform(), lo, hi);
    const btVector3 margin(0.1f, 0.1f, 0.1f);
    lo -= margin;
    hi += margin;
    for (auto& [serial, b] : bodies_) {
        if (!b->rb || b->rb->isActive()) continue;
        btVector3 blo, bhi;
        b->rb->getAabb(blo, bhi);
        if (TestAabbAgainstAabb2(lo, hi, blo, bhi)) b->rb->activate(true);
    }
}

// Nothing the last sync read has changed: not the object's transform (which covers its scale and
// parents), not the bodies, not the volume's fields or its object's layer. A hull's shape also
// depends on its object's Visual, so hulls are always looked at again.
bool BulletWorld::upToDate(const VolRec& r, const Volume& v) const {
    const SceneObject& o = *r.obj;
    if (!r.posed || o.transformVersion() != r.seenVersion || r.bodyEpoch != bodyEpoch_) return false;
    if (v.isTrigger != r.trigger || v.shape != r.key.shape) return false;
    switch (v.shape) {
        case Volume::Shape::Box:
            if (!(v.size == r.key.size)) return false;
            break;
        case Volume::Shape::Sphere:
            if (!(v.radius == r.key.radius)) return false;
            break;
        case Volume::Shape::Capsule:
            if (!(v.radius == r.key.radius) || !(v.height == r.key.height)) return false;
            break;
        case Volume::Shape::Hull: return false;
    }
    int layer = clampLayer(o.layer);
    return r.layer == layer && (!r.solid || r.solidLayer == layer);
}

void BulletWorld::syncVolume(VolRec& r) {
    Volume& v = *r.handle.get();
    if (upToDate(r, v)) return;
    SceneObject& o = v.object();
    r.obj = &o;
    // The nearest live body carries it (when dynamic and this volume is solid).
    Body* body = nullptr;
    for (SceneObject* p = &o; p && !body; p = p->parent())
        if (Body* b = p->get<Body>(); b && b->live && b->backend) body = b;
    auto* bodyRec = body ? static_cast<BodyRec*>(body->backend) : nullptr;
    unsigned oldBody = r.bodySerial;
    bool oldTrigger = r.trigger;
    BodyRec* oldCarrier = r.carrier;
    r.bodySerial = bodyRec ? bodyRec->serial : 0;
    r.bodyEpoch = bodyEpoch_;
    r.trigger = v.isTrigger;
    r.carrier = (bodyRec && bodyRec->rb && !r.trigger) ? bodyRec : nullptr;
    if (r.bodySerial != oldBody || r.trigger != oldTrigger || r.carrier != oldCarrier) ++r.stamp;

    ShapeKey key = keyOf(v);
    bool reshaped = !r.shape || !(key == r.key);
    if (reshaped) {
        r.key = key;
        std::shared_ptr<btCollisionShape> shape = makeShape(key);
        if (!r.probe) {
            r.probe = std::make_unique<btCollisionObject>();
            r.probe->setUserPointer(&r);
        }
        // Reshaped in place: the contact world keeps the probe and its pairs (placing it again
        // below moves its bounds; pairs whose bounds part are dropped by the broadphase in time,
        // and their shapes lie well apart meanwhile).
        r.probe->setCollisionShape(shape.get());
        r.shape = std::move(shape);
        if (r.solid) {
            if (r.solidLayer >= 0) dynamics_.removeCollisionObject(r.solid.get());
            r.solid->setCollisionShape(r.shape.get());
            r.solidLayer = -1;
        }
        r.posed = false;
    }
    int layer = clampLayer(o.layer);
    bool needSolid = !r.trigger && !r.carrier;
    if (needSolid && !r.solid) {
        r.solid = std::make_unique<btCollisionObject>();
        r.solid->setCollisionShape(r.shape.get());
        r.solid->setCollisionFlags(r.solid->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Asleep, so that it does not keep the bodies resting on it awake; bodies it is moved
        // into are woken by wakeAround.
        r.solid->setActivationState(ISLAND_SLEEPING);
        r.solidLayer = -1;
        r.posed = false;
    } else if (!needSolid && r.solid) {
        if (r.solidLayer >= 0) dynamics_.removeCollisionObject(r.solid.get());
        r.solid.reset();
        wakeAll_ = true;
    }
    placeProbe(r);
    if (r.layer != layer) {
        r.layer = layer;
        queueRefresh(r);
        ++r.pose;
        ++r.stamp;
    }
    if (r.solid && r.solidLayer != layer) {
        wakeAll_ = true;
        if (r.solidLayer >= 0) dynamics_.removeCollisionObject(r.solid.get());
        file(dynamics_, r.solid.get(), layer);
        r.solidLayer = layer;
    }
}

void BulletWorld::rebuildCompound(BodyRec& r, std::vector<BodyRec::Part> parts,
                                  std::vector<std::shared_ptr<btCollisionShape>> shapes) {
    if (r.settings.layer >= 0) dynamics_.removeRigidBody(r.rb.get());
    r.settings.layer = -1;  // filed again below, after the mass
    auto compound = std::make_unique<btCompoundShape>();
    for (size_t i = 0; i < parts.size(); ++i) compound->addChildShape(makeTransform(parts[i].pos, parts[i].rot), shapes[i].get());
    r.hasParts = !parts.empty();
    if (!r.hasParts) {
        // A body without solid volumes still falls; it touches nothing.
        shapes.push_back(std::make_shared<btSphereShape>(0.01f));
        compound->addChildShape(btTransform::getIdentity(), shapes.back().get());
    }
    r.rb->setCollisionShape(compound.get());
    int flags = r.rb->getCollisionFlags();
    r.rb->setCollisionFlags(r.hasParts ? flags & ~btCollisionObject::CF_NO_CONTACT_RESPONSE
                                       : flags | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    r.compound = std::move(compound);
    r.held = std::move(shapes);
    r.parts = std::move(parts);
    r.settings.mass = -1;  // inertia follows the new shape
}

void BulletWorld::syncBody(BodyRec& r) {
    Body& b = *r.handle.get();
    SceneObject& o = *r.obj;
    // The solid volumes it carries, placed in its own frame from the local transforms (exactly,
    // so that a body's own motion never looks like a change of shape).
    std::vector<BodyRec::Part>& parts = partsScratch_;
    parts.clear();
    for (VolRec* v : r.carried) {
        unsigned serial = v->serial;
        Vec3 p = v->handle.get()->center;
        Quat q{};
        for (const SceneObject* x = v->obj; x && x != &o; x = x->parent()) {
            p = x->localPosition() + x->localRotation() * scaleComponents(x->localScale(), p);
            q = x->localRotation() * q;
        }
        p = scaleComponents(o.lossyScale(), p);
        parts.push_back({serial, v->shape.get(), p, q});
    }
    bool same = parts.size() == r.parts.size() && r.hasParts == !parts.empty();
    for (size_t i = 0; same && i < parts.size(); ++i) same = samePart(parts[i], r.parts[i]);
    if (!same) {
        std::vector<std::shared_ptr<btCollisionShape>> shapes;
        shapes.reserve(r.carried.size());
        for (VolRec* v : r.carried) shapes.push_back(v->shape);
        rebuildCompound(r, parts, std::move(shapes));
    }

    BodySettings want{std::max(b.mass, 1e-4f), b.drag, b.angularDrag, b.useGravity, b.freezeRotation, clampLayer(o.layer)};
    if (!(want == r.settings)) {
        if (r.settings.layer >= 0) dynamics_.removeRigidBody(r.rb.get());
        btVector3 inertia(0, 0, 0);
        if (r.hasParts) r.compound->calculateLocalInertia(want.mass, inertia);
        // A floor keeps shrunken shapes from spinning without bound.
        inertia.setMax(btVector3(1e-4f, 1e-4f, 1e-4f) * want.mass);
        if (!r.hasParts) inertia = btVector3(0.1f, 0.1f, 0.1f) * want.mass;
        r.rb->setMassProps(want.mass, inertia);
        r.rb->updateInertiaTensor();
        r.rb->setDamping(1 - std::exp(-std::max(want.drag, 0.0f)), 1 - std::exp(-std::max(want.angularDrag, 0.0f)));
        r.rb->setAngularFactor(want.freezeRotation ? 0 : 1);
        if (want.freezeRotation) r.rb->setAngularVelocity(btVector3(0, 0, 0));
        int flags = r.rb->getFlags();
        r.rb->setFlags(want.useGravity ? flags & ~BT_DISABLE_WORLD_GRAVITY : flags | BT_DISABLE_WORLD_GRAVITY);
        // Fast small bodies are swept so they do not pass through thin ground.
        if (r.hasParts) {
            btVector3 lo, hi;
            r.compound->getAabb(btTransform::getIdentity(), lo, hi);
            btVector3 ext = hi - lo;
            float smallest = static_cast<float>(std::min({ext.x(), ext.y(), ext.z()}));
            r.rb->setCcdMotionThreshold(smallest * 0.5f);
            r.rb->setCcdSweptSphereRadius(smallest * 0.4f);
        } else {
            r.rb->setCcdMotionThreshold(0);
        }
        dynamics_.addRigidBody(r.rb.get(), layerBit(want.layer), static_cast<int>(masks_[static_cast<size_t>(want.layer)]));
        if (!want.useGravity) r.rb->setGravity(btVector3(0, 0, 0));
        r.settings = want;
    }

    // Moved by anything but this world since the last step: a teleport, keeping the velocity.
    bool wake = !same;
    if (!r.written || o.transformVersion() != r.writtenVersion) {
        btTransform t = makeTransform(o.position(), o.rotation());
        r.rb->setWorldTransform(t);
        r.rb->setInterpolationWorldTransform(t);
        wake = true;
    }
    const Vec3 zero{};
    wake = wake || b.velocitySet || b.angularVelocitySet || !(b.pendingForce == zero) || !(b.pendingTorque == zero) ||
           !(b.pendingImpulse == zero) || !(b.pendingAngularImpulse == zero) || !(b.pendingVelocityChange == zero) ||
           !(b.pendingAngularVelocityChange == zero);
    if (wake) r.rb->activate(true);
    if (b.velocitySet) r.rb->setLinearVelocity(toBt(b.cachedVelocity));
    if (b.angularVelocitySet) r.rb->setAngularVelocity(toBt(b.cachedAngularVelocity));
    b.velocitySet = b.angularVelocitySet = false;
    r.rb->applyCentralForce(toBt(b.pendingForce));
    r.rb->applyTorque(toBt(b.pendingTorque));
    r.rb->applyCentralImpulse(toBt(b.pendingImpulse));
    r.rb->applyTorqueImpulse(toBt(b.pendingAngularImpulse));
    r.rb->setLinearVelocity(r.rb->getLinearVelocity() + toBt(b.pendingVelocityChange));
    r.rb->setAngularVelocity(r.rb->getAngularVelocity() + toBt(b.pendingAngularVelocityChange) * r.rb->getAngularFactor());
    b.clearPending();
}

void BulletWorld::deliver(unsigned a, unsigned b, void (Component::*hook)(Volume&), unsigned hookBit) {
    // Callbacks may switch either volume off or deactivate its object: each call is made only while
    // both are still on. Components added meanwhile hear from the next step.
    for (int side = 0; side < 2; ++side) {
        Volume* self = liveVolume(side == 0 ? a : b);
        Volume* other = liveVolume(side == 0 ? b : a);
        if (!self || !other) return;
        if (!(listenersOf(*bySerial_[side == 0 ? a : b]) & hookBit)) continue;
        SceneObject& obj = self->object();
        size_t n = obj.components().size();
        for (size_t i = 0; i < n && i < obj.components().size(); ++i) {
            Component* c = obj.components()[i].get();
            // A kind that does not override the hook would do nothing.
            if (!c->created() || !(c->type().hooks & hookBit)) continue;
            (c->*hook)(*other);
            self = liveVolume(side == 0 ? a : b);
            other = liveVolume(side == 0 ? b : a);
            if (!self || !other) return;
        }
    }
}

void BulletWorld::step(Scene& scene, double dt) {
    if (masksChanged_) {
        refileAll();
        masksChanged_ = false;
    }
    // 1. Read the scene: bodies first (volumes ask who carries them), then volumes, then the
    // bodies' shapes, poses, forces.
    syncBodies();
    for (size_t i = 0; i < volumeOrder_.size();) {
        VolRec& r = *volumeOrder_[i];
        Volume* v = r.handle.get();
        if (!v) {
            dropVolume(r.serial);  // leaves the list: the next one is now at i
            continue;
        }
        if (!upToDate(r, *v)) syncVolume(r);
        ++i;
    }
    for (auto& [serial, r] : bodies_) r->carried.clear();
    for (VolRec* v : volumeOrder_)
        if (v->carrier) v->carrier->carried.push_back(v);
    for (auto& [serial, r] : bodies_)
        if (r->rb) syncBody(*r);

    if (wakeAll_) {
        for (auto& [serial, r] : bodies_)
            if (r->rb) r->rb->activate(true);
        wakeAll_ = false;
    }
    // 2. The simulation: one step of exactly dt.
    dynamics_.stepSimulation(static_cast<btScalar>(dt), 0, static_cast<btScalar>(dt));

    // 3. Dynamic bodies move their objects.
    for (auto& [serial, r] : bodies_) {
        Body* b = r->handle.get();
        if (!r->rb || !b) continue;
        // A sleeping body has not moved: its object keeps its pose (and its contacts their cache).
        if (r->rb->getActivationState() == ISLAND_SLEEPING && r->written && r->obj->transformVersion() == r->writtenVersion) {
            b->cachedVelocity = {};
            b->cachedAngularVelocity = {};
            continue;
        }
        const btTransform& t = r->rb->getWorldTransform();
        r->obj->setPosition(fromBt(t.getOrigin()));
        r->obj->setRotation(fromBt(t.getRotation()));
        r->written = true;
        r->writtenVersion = r->obj->transformVersion();
        b->cachedVelocity = fromBt(r->rb->getLinearVelocity());
        b->cachedAngularVelocity = fromBt(r->rb->getAngularVelocity());
    }

    // 4. Contacts: probes follow their objects; the broadphase proposes, the exact test decides.
    for (VolRec* r : volumeOrder_)
        if (r->handle.get() && !(r->posed && r->obj->transformVersion() == r->seenVersion)) placeProbe(*r);
    refreshPairs();
    // The pairs found since the last step join the others, in key order (creation order).
    if (!appeared_.empty()) {
        appeared_.erase(std::remove_if(appeared_.begin(), appeared_.end(), [](const PairRec& p) { return !p.present; }),
                        appeared_.end());
        auto byKey = [](const PairRec& x, const PairRec& y) { return x.key < y.key; };
        std::sort(appeared_.begin(), appeared_.end(), byKey);
        size_t middle = pairs_.size();
        pairs_.insert(pairs_.end(), appeared_.begin(), appeared_.end());
        std::inplace_merge(pairs_.begin(), pairs_.begin() + static_cast<long>(middle), pairs_.end(), byKey);
        appeared_.clear();
    }

    // 5. Gather the step's events, then deliver them.
    left_.clear();
    entered_.clear();
    stays_.clear();
    collided_.clear();
    size_t kept = 0;
    for (size_t i = 0; i < pairs_.size(); ++i) {
        // Worked on in place; kept pairs close up behind (kept <= i, so nothing ahead is lost).
        PairRec& p = pairs_[i];
        Touch before = p.touch;
        if (!p.present) {
            p.touch = Touch::None;
        } else if (!p.looked || p.stampA != p.a->stamp || p.stampB != p.b->stamp) {
            p.touch = Touch::None;
            VolRec& a = *p.a;
            VolRec& b = *p.b;
            p.looked = true;
            p.stampA = a.stamp, p.stampB = b.stamp;
            bool trigger = a.trigger || b.trigger;
            // Solids touching each other count only when something dynamic is involved.
            if (a.handle.get() && b.handle.get() && mayTouch(a, b) && (trigger || a.carrier || b.carrier)) {
                if (!p.answered || p.poseA != a.pose || p.poseB != b.pose) {
                    p.distance = distance(a, b);
                    p.poseA = a.pose, p.poseB = b.pose;
                    p.answered = true;
                }
                bool was = before == Touch::Solid;
                if (trigger ? p.distance < kTriggerTouch : p.distance < (was ? kSolidEnd : kSolidBegin))
                    p.touch = trigger ? Touch::Trigger : Touch::Solid;
            } else {
                p.answered = false;
            }
        }
        if (p.touch != before || p.touch == Touch::Trigger) {
            // Whether any component of either object overrides the hook, as of now.
            unsigned heard = listenersOf(*p.a) | listenersOf(*p.b);
            if (before == Touch::Trigger && p.touch != Touch::Trigger) left_.push_back({p.key, (heard & kHookLeft) != 0});
            if (p.touch == Touch::Trigger) {
                if (before != Touch::Trigger) entered_.push_back({p.key, (heard & kHookEntered) != 0});
                stays_.push_back({p.key, (heard & kHookStays) != 0});
            } else if (p.touch == Touch::Solid && before != Touch::Solid) {
                collided_.push_back({p.key, (heard & kHookCollided) != 0});
            }
        }
        // A pair the broadphase dropped is forgotten.
        if (p.present) {
            if (kept != i) pairs_[kept] = p;
            ++kept;
        }
    }
    pairs_.resize(kept);
    // An event nobody heard when it was gathered is skipped while no component has been added
    // since (components are never taken away, so nobody can hear it).
    const uint64_t gathered = scene.contentVersion();
    auto run = [&](const std::vector<Event>& events, void (Component::*hook)(Volume&), unsigned hookBit) {
        for (const Event& e : events)
            if (e.heard || scene.contentVersion() != gathered)
                deliver(static_cast<unsigned>(e.key >> 32), static_cast<unsigned>(e.key & 0xffffffffu), hook, hookBit);
    };
    run(left_, &Component::onLeft, kHookLeft);
    run(entered_, &Component::onEntered, kHookEntered);
    run(stays_, &Component::onStays, kHookStays);
    run(collided_, &Component::onCollided, kHookCollided);
}

}  // namespace

std::unique_ptr<PhysicsWorld> makePhysicsWorld() {
    // Bullet's allocations fail with bad_alloc, not a null block it would write through.
    static const bool guarded = (btAlignedAllocSetCustom(allocateOrThrow, releaseAllocated), true);
    (void)guarded;
    return std::make_unique<BulletWorld>();
}

}  // namespace fp
