// The navigation world: a Recast mesh traced from the scene's walkable and solid visuals, Detour
// paths over it, and this game's own steering along them (braking to the stopping distance,
// giving way by avoidance priority, pushing apart overlapping agents).
#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <RecastAlloc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/allocate.h"
#include "platform/nav.h"
#include "platform/nav_corridor.h"
#include "platform/nav_steering.h"
#include "platform/nav_tiles.h"
#include "platform/scene.h"
#include "platform/visuals.h"

namespace fp {
namespace {

using namespace nav;

constexpr int kMaxPath = 1024;
constexpr int kQueryNodes = 8192;
constexpr int kMaxCorners = 4;
// Slowest an agent creeps while braking, so that it always arrives.
constexpr float kCreepSpeed = 0.25f;
constexpr float kArrived = 1e-4f;
constexpr float kReplanPeriod = 1.0f;
// Shortest time between two rebuilds of the mesh.
constexpr double kRebuildGap = 0.25;
// Geometry that moves is rebuilt once it has kept still this long, or this often while it moves.
constexpr double kSettleTime = 0.2;
constexpr double kMovingRebuildPeriod = 2.0;

// Things that move (bodies, agents and what they carry) are no part of the mesh.
bool isStatic(const SceneObject& obj) {
    for (const SceneObject* o = &obj; o; o = o->parent())
        for (const auto& c : o->components())
            if (dynamic_cast<const WalkAgent*>(c.get()) || c->typeName() == "Body") return false;
    return true;
}

// ---- agents ----

// A static object of the mesh's geometry as it was traced.
struct GeomRec {
    const SceneObject* obj = nullptr;
    unsigned version = 0;
    std::vector<Solid> solids;
};

struct TileInfo {
    int polys = 0;
    float bmin[3] = {}, bmax[3] = {};
};

// What a step found for an agent standing where its walk ended.
struct Arrived {
    bool valid = false;
    unsigned rev = 0;  // of the corridor
    Vec3 pos{}, dest{};
    float stop = 0;
    float remaining = 0;
    bool endIsTarget = false;
    bool short_ = false;  // ended short of the destination
};

struct Entry : Walker {
    Corridor corridor;
    bool live = false;
    dtPolyRef ref = 0;  // 0: off the mesh (or no mesh)
    Vec3 seen{};        // the object's position as last seen or written
    unsigned version = ~0u;
    unsigned destSerial = 0;
    bool planned = false;
    float curSpeed = 0;
    float replanTimer = 0;
    // Scratch of one step.
    float allowed = 0;
    float step = 0;
    bool endIsTarget = false;  // the walk ends on the corridor's end, not short of it
    int ncorners = 0;
    float corners[kMaxCorners * 3] = {};
    unsigned char cornerFlags[kMaxCorners] = {};
    Vec3 before{};
    // The corners depend on the corridor alone: they are looked up again only once it changed.
    unsigned corridorRev = 0;
    unsigned cornersRev = ~0u;
    int cachedCorners = 0;  // the count of `corners` as last looked up
    Arrived arrived;
};

Vec3 v3(const float* f) { return {f[0], f[1], f[2]}; }
Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }

class RecastNavWorld final : public NavWorld {
public:
    explicit RecastNavWorld(std::shared_ptr<TraceCache> cache)
        : cache_(cache ? std::move(cache) : std::make_shared<TraceCache>()) {
        filter_.setIncludeFlags(kWalkFlag);
    }
    ~RecastNavWorld() override { freeMesh(); }

    void build(Scene& scene) override {
        scene_ = &scene;
        // Agents that were enabled before this world was installed.
        for (SceneObject* o : scene.objects())
            for (WalkAgent* a : o->getAll<WalkAgent>())
                if (a->backendWorld != this && a->isActiveAndEnabled()) agentChanged(*a);
        rebuild(true);
    }

    void step(Scene& scene, double dtD) override {
        if (!built_) build(scene);
        watchGeometry(scene.time());
        // Geometry switched on and off in quick succession is rebuilt at most a few times a second;
        // geometry switched on that then moves (popping up with a tween) once it keeps still.
        if (dirty_ && scene.time() >= nextRebuildAt_ && switchedOnSettled(scene.time())) rebuild(false);
        float dt = static_cast<float>(dtD);
        if (dt <= 0) return;
        live_.clear();
        walkers_.clear();
        for (auto& e : entries_)
            if (e->live) {
                e->rank = live_.size();
                live_.push_back(e.get());
                walkers_.push_back(e.get());
            }
        for (Entry* e : live_) {
            sync(*e);
            steer(*e, dt);
        }
        neighbours_.find(walkers_, byXLive_ == liveChanges_);
        byXLive_ = liveChanges_;
        avoid(neighbours_.pairs());
        for (Entry* e : live_) {
            e->before = e->pos;
            if (e->wantsMove) move(*e);
        }
        separate();
        for (Entry* e : live_) writeBack(*e, dt);
    }

    Vec3 nearestPoint(Vec3 p) const override {
        dtPolyRef ref = 0;
        Vec3 q;
        if (mesh_ && locate(p, ref, q)) return q;
        return p;
    }

    bool isOnMesh(Vec3 p, float tolerance) const override {
        if (!mesh_) return false;
        float c[3] = {p.x, p.y, p.z};
        float ext[3] = {tolerance, tolerance + settings.maxClimb, tolerance};
        dtPolyRef ref = 0;
        float q[3];
        query_->findNearestPoly(c, ext, &filter_, &ref, q);
        return ref && distance(v3(q), p) <= tolerance;
    }

    void agentChanged(WalkAgent& a) override {
        Entry& e = entryOf(a);
        bool enabled = a.isActiveAndEnabled() && !a.object().isDestroyed();
        if (enabled != e.live) {
            e.live = enabled;
            ++liveChanges_;
            e.curSpeed = 0;
            a.velocity_ = {};
            if (enabled) {
                e.destSerial = a.destinationSerial_;
                if (built_) relocate(e, a.object().position(), true);
                return;
            }
        }
        if (a.destinationSerial_ != e.destSerial) {
            e.destSerial = a.destinationSerial_;
            if (!built_) return;
            if (e.live) {
                sync(e);
                plan(e);
            } else {
                resolve(a);
            }
        }
    }

    void agentWarped(WalkAgent& a, Vec3 p) override {
        Entry& e = entryOf(a);
        if (built_ && e.live) {
            e.curSpeed = 0;
            relocate(e, p, true);
        } else {
            a.object().setPosition(p);
        }
    }

    void agentRemoved(WalkAgent& a) override {
        auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e->agent == &a; });
        if (it != entries_.end()) entries_.erase(it);
        ++liveChanges_;
        a.backend = nullptr;
        a.backendWorld = nullptr;
    }

    void surfaceActivated(SceneObject& obj, bool active) override {
        if (!built_) return;
        bool counts = inMesh_.count(&obj) > 0;
        if (!counts && active)
            for (const Visual* v : obj.getAll<Visual>())
                if ((v->walkable || v->solid) && isStatic(obj)) counts = true;
        if (!counts) return;
        const double now = scene_ ? scene_->time() : 0;
        if (!dirty_) {
            dirty_ = true;
            switchedOnAt_ = now;
            switchedOnMovedAt_ = -1;
        }
        if (active) switchedOn_.emplace_back(Handle<SceneObject>(obj), obj.transformVersion());
    }

    // Whether the geometry switched on since the last build has stood still long enough: it is
    // looked at for one frame first; when it moves it is waited for until it has kept still for
    // a moment, or for a few seconds at most.
    bool switchedOnSettled(double now) {
        if (switchedOn_.empty()) return true;
        for (auto& [h, version] : switchedOn_)
            if (const SceneObject* o = h.get(); o && o->transformVersion() != version) {
                version = o->transformVersion();
                switchedOnMovedAt_ = now;
            }
        if (now <= switchedOnAt_) return false;
        if (switchedOnMovedAt_ < 0) return true;
        return now - switchedOnMovedAt_ >= kSettleTime || now - switchedOnAt_ >= kMovingRebuildPeriod;
    }

    bool hasMesh() const override { return mesh_ != nullptr; }
    int polygonCount() const override { return polyCount_; }

    std::vector<Vec3> findPath(Vec3 from, Vec3 to) const override {
        std::vector<Vec3> out;
        if (!mesh_) return out;
        dtPolyRef a = 0, b = 0;
        Vec3 pa, pb;
        if (!locate(from, a, pa) || !locate(to, b, pb)) return out;
        dtPolyRef path[kMaxPath];
        int n = 0;
        query_->findPath(a, b, &pa.x, &pb.x, &filter_, path, &n, kMaxPath);
        if (n == 0) return out;
        Vec3 end = pb;
        if (path[n - 1] != b) query_->closestPointOnPoly(path[n - 1], &pb.x, &end.x, nullptr);
        float pts[kMaxPath * 3];
        int np = 0;
        query_->findStraightPath(&pa.x, &end.x, path, n, pts, nullptr, nullptr, &np, kMaxPath);
        for (int i = 0; i < np; ++i) out.push_back(v3(pts + 3 * i));
        return out;
    }

    void checkCorridors(CorridorCheck& check) override {
        check_ = &check;
        for (auto& e : entries_) e->corridor.checkWith(check);
    }

private:
    // ---- the mesh ----

    void freeMesh() {
        dtFreeNavMeshQuery(query_);
        dtFreeNavMesh(nav_);
        query_ = nullptr;
        nav_ = nullptr;
        mesh_ = nullptr;
        polyCount_ = 0;
        tiles_.clear();
        uniform_.clear();
        grid_ = Grid{};
    }

    // Geometry moved, scaled or turned after the build (a platform popping up with a tween) is
    // rebuilt once it has kept still for a moment, or every few seconds while it keeps moving.
    // Every object of the mesh is alive here: switching one off or destroying it makes the world
    // dirty, and a dirty world looks at the scene afresh.
    void watchGeometry(double now) {
        if (!built_ || dirty_) return;
        bool moved = false;
        for (size_t i = 0; i < geom_.size(); ++i) {
            unsigned v = geom_[i].obj->transformVersion();
            if (v != seenVersions_[i]) {
                seenVersions_[i] = v;
                moved = true;
            }
        }
        if (moved) {
            if (!moving_) movingSince_ = now;
            moving_ = true;
            lastMovedAt_ = now;
        }
        if (moving_ && (now - lastMovedAt_ >= kSettleTime || now - movingSince_ >= kMovingRebuildPeriod)) {
            moving_ = false;
            dirty_ = true;
        }
    }

    void rebuild(bool force) {
        dirty_ = false;
        switchedOn_.clear();
        std::vector<GeomRec> recs = collectGeometry();
        if (built_ && !force && sameKey(recs)) return;  // switched off and on again
        built_ = true;
        inMesh_.clear();
        seenVersions_.clear();
        for (const GeomRec& r : recs) {
            inMesh_.insert(r.obj);
            seenVersions_.push_back(r.version);
        }
        moving_ = false;
        if (scene_) nextRebuildAt_ = scene_->time() + kRebuildGap;
        const bool changed = updateMesh(recs, force);
        geom_ = std::move(recs);
        if (!changed) return;
        // Every agent finds its place and its path on the new mesh.
        for (auto& e : entries_) {
            WalkAgent& a = *e->agent;
            e->destSerial = a.destinationSerial_;
            if (e->live) {
                relocate(*e, a.object().position(), true);
            } else {
                e->ref = 0;
                e->planned = false;
                e->corridor.reset(0, &e->pos.x);
                ++e->corridorRev;
                if (a.hasDestination_) resolve(a);
            }
        }
    }

    // The static walkable and solid objects as they stand, in scene order, with their solids.
    std::vector<GeomRec> collectGeometry() const {
        std::vector<GeomRec> recs;
        if (!scene_) return recs;
        for (const SceneObject* o : scene_->objects()) {
            if (o->isDestroyed() || !o->activeInHierarchy()) continue;
            bool counts = false;
            for (const Visual* v : o->getAll<Visual>())
                if (v->walkable || v->solid) counts = true;
            if (!counts || !isStatic(*o)) continue;
            GeomRec r;
            r.obj = o;
            r.version = o->transformVersion();
            for (const Visual* v : o->getAll<Visual>()) {
                if (!v->walkable && !v->solid) continue;
                Solid s;
                if (solidOf(*o, *v, s)) r.solids.push_back(std::move(s));
            }
            recs.push_back(std::move(r));
        }
        return recs;
    }

    bool sameKey(const std::vector<GeomRec>& recs) const {
        if (recs.size() != geom_.size()) return false;
        for (size_t i = 0; i < recs.size(); ++i)
            if (recs[i].obj != geom_[i].obj || recs[i].version != geom_[i].version) return false;
        return true;
    }

    // How far around a tile geometry reaches into it: its border and a cell to spare.
    float reach() const { return static_cast<float>(grid_.border + 1) * grid_.cs; }

    // The tiles whose trace the solid takes part in.
    void tilesOf(const Solid& s, int& tx0, int& tx1, int& tz0, int& tz1) const {
        const float r = reach() + (s.widen ? grid_.cs : 0.0f);
        tx0 = grid_.tileOf(s.lo.x - r, grid_.ox);
        tx1 = grid_.tileOf(s.hi.x + r, grid_.ox);
        tz0 = grid_.tileOf(s.lo.z - r, grid_.oz);
        tz1 = grid_.tileOf(s.hi.z + r, grid_.oz);
    }

    void establishGrid(const float (&bmin)[3], const float (&bmax)[3]) {
        grid_ = makeGrid(settings, bmin, bmax);
        const Grid& g = grid_;
        dtNavMeshParams np{};
        np.orig[0] = g.ox;
        np.orig[1] = bmin[1];
        np.orig[2] = g.oz;
        np.tileWidth = g.tileSize();
        np.tileHeight = g.tileSize();
        np.maxTiles = 1 << kTileBits;
        np.maxPolys = 1 << kPolyBits;
        nav_ = dtAllocNavMesh();
        query_ = dtAllocNavMeshQuery();
        if (!nav_ || !query_ || dtStatusFailed(nav_->init(&np)) || dtStatusFailed(query_->init(nav_, kQueryNodes))) {
            freeMesh();
            return;
        }
    }

    // Brings the tiles up to date with the geometry; false when the mesh stayed as it was.
    bool updateMesh(const std::vector<GeomRec>& recs, bool force) {
        float bmin[3] = {1e30f, 1e30f, 1e30f}, bmax[3] = {-1e30f, -1e30f, -1e30f};
        bool anyWalkable = false;
        for (const GeomRec& r : recs)
            for (const Solid& s : r.solids) {
                anyWalkable = anyWalkable || s.walkable;
                bmin[0] = std::min(bmin[0], s.lo.x), bmin[1] = std::min(bmin[1], s.lo.y), bmin[2] = std::min(bmin[2], s.lo.z);
                bmax[0] = std::max(bmax[0], s.hi.x), bmax[1] = std::max(bmax[1], s.hi.y), bmax[2] = std::max(bmax[2], s.hi.z);
            }
        if (!anyWalkable) {  // open space
            bool had = nav_ != nullptr;
            freeMesh();
            return had;
        }
        // A grid made for much smaller (or differently set) geometry is made again.
        bool full = force || !grid_.valid || !sameSettings(grid_.settings, settings);
        if (!full) {
            const float extent = std::max(bmax[0] - bmin[0], bmax[2] - bmin[2]);
            const float ch = (bmax[1] - bmin[1] + settings.agentHeight + 1) / 8000.0f;
            full = extent / 800.0f > grid_.cs * 1.25f || ch > grid_.ch * 1.25f;
        }
        std::set<std::pair<int, int>> dirty;  // (z, x) of tiles to trace again
        if (full) {
            freeMesh();
            establishGrid(bmin, bmax);
            if (!grid_.valid) return true;
        } else {
            std::unordered_map<const SceneObject*, const GeomRec*> old;
            for (const GeomRec& r : geom_) old.emplace(r.obj, &r);
            auto mark = [&](const GeomRec& r) {
                for (const Solid& s : r.solids) {
                    int tx0, tx1, tz0, tz1;
                    tilesOf(s, tx0, tx1, tz0, tz1);
                    for (int tz = tz0; tz <= tz1; ++tz)
                        for (int tx = tx0; tx <= tx1; ++tx)
                            if (reaches(grid_, s, tx, tz)) dirty.emplace(tz, tx);
                }
            };
            for (const GeomRec& r : recs) {
                auto it = old.find(r.obj);
                if (it != old.end()) {
                    const GeomRec& was = *it->second;
                    old.erase(it);
                    bool same = was.solids.size() == r.solids.size();
                    for (size_t i = 0; same && i < r.solids.size(); ++i) same = sameSolid(was.solids[i], r.solids[i]);
                    if (same) continue;
                    mark(was);
                }
                mark(r);
            }
            for (const auto& [obj, r] : old) mark(*r);
            if (dirty.empty()) return false;
        }
        // The solids of every tile to trace, in scene order.
        std::map<std::pair<int, int>, TileJob> jobs;
        for (const GeomRec& r : recs)
            for (const Solid& s : r.solids) {
                int tx0, tx1, tz0, tz1;
                tilesOf(s, tx0, tx1, tz0, tz1);
                for (int tz = tz0; tz <= tz1; ++tz)
                    for (int tx = tx0; tx <= tx1; ++tx) {
                        if (!full && !dirty.count({tz, tx})) continue;
                        if (!reaches(grid_, s, tx, tz)) continue;
                        TileJob& j = jobs[{tz, tx}];
                        j.tx = tx;
                        j.tz = tz;
                        j.solids.push_back(&s);
                        j.anyWalkable = j.anyWalkable || s.walkable;
                    }
            }
        // Tiles covered all over by open ground are traced once (or not at all when such a tile was
        // traced before) and copied.
        std::vector<TileJob*> work, traceWork, copies;
        std::set<UniformKey> claimed;
        for (auto& [at, j] : jobs) {
            if (!j.anyWalkable) continue;
            work.push_back(&j);
            if (uniformTile(grid_, j)) {
                if (auto it = uniform_.find(j.key); it != uniform_.end()) {
                    j.traced = it->second;
                    copies.push_back(&j);
                    continue;
                }
                if (!claimed.insert(j.key).second) {
                    copies.push_back(&j);
                    continue;
                }
            }
            traceWork.push_back(&j);
        }
        // Tiles traced before (in this world or another) are not traced again.
        std::vector<TileJob*> fresh;
        std::vector<std::string> freshKeys;
        for (TileJob* j : traceWork) {
            std::string key = traceKey(grid_, *j);
            if (cache_->find(key, j->traced)) continue;
            fresh.push_back(j);
            freshKeys.push_back(std::move(key));
        }
        forEachJob(fresh, [&](TileJob& j) { traceTile(grid_, j); });
        for (size_t i = 0; i < fresh.size(); ++i) cache_->add(std::move(freshKeys[i]), fresh[i]->traced);
        forEachJob(traceWork, [&](TileJob& j) { packTile(grid_, j); });
        for (TileJob* j : traceWork)
            if (j->uniform && j->traced) uniform_.emplace(j->key, j->traced);
        for (TileJob* j : copies)
            if (!j->traced)
                if (auto it = uniform_.find(j->key); it != uniform_.end()) j->traced = it->second;
        forEachJob(copies, [&](TileJob& j) { packTile(grid_, j); });
        for (const auto& [tz, tx] : dirty) {
            if (dtTileRef ref = nav_->getTileRefAt(tx, tz, 0)) nav_->removeTile(ref, nullptr, nullptr);
            tiles_.erase({tz, tx});
        }
        for (TileJob* j : work) {
            if (!j->data) continue;
            if (dtStatusFailed(nav_->addTile(j->data, j->size, DT_TILE_FREE_DATA, 0, nullptr))) {
                dtFree(j->data);
                continue;
            }
            TileInfo& t = tiles_[{j->tz, j->tx}];
            t.polys = j->polys;
            rcVcopy(t.bmin, j->bmin);
            rcVcopy(t.bmax, j->bmax);
        }
        // The mesh's extent and size.
        polyCount_ = 0;
        float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
        for (const auto& [at, t] : tiles_) {
            polyCount_ += t.polys;
            for (int i = 0; i < 3; ++i) {
                lo[i] = std::min(lo[i], t.bmin[i]);
                hi[i] = std::max(hi[i], t.bmax[i]);
            }
        }
        mesh_ = tiles_.empty() ? nullptr : nav_;
        for (int i = 0; i < 3 && mesh_; ++i) {
            meshCentre_[i] = (hi[i] + lo[i]) * 0.5f;
            meshHalf_[i] = (hi[i] - lo[i]) * 0.5f + 1;
        }
        return true;
    }

    // The nearest polygon and point of the mesh, searching wider and wider.
    bool locate(Vec3 p, dtPolyRef& ref, Vec3& out) const {
        const float near[3] = {0.5f, settings.maxClimb + 2, 0.5f};
        const float mid[3] = {4, 8, 4};
        float c[3] = {p.x, p.y, p.z};
        // Last, a box around the point that holds the whole mesh. The search visits every tile
        // place in it, so a point far off the mesh is first brought to the mesh's edge: from there
        // the box spans the mesh twice over, wherever the point lay.
        for (int i : {0, 2})
            if (std::fabs(c[i] - meshCentre_[i]) > 2 * meshHalf_[i])
                c[i] = std::clamp(c[i], meshCentre_[i] - meshHalf_[i], meshCentre_[i] + meshHalf_[i]);
        float all[3];
        for (int i = 0; i < 3; ++i) all[i] = std::fabs(c[i] - meshCentre_[i]) + meshHalf_[i];
        const float* tries[3] = {near, mid, all};
        for (const float* ext : tries) {
            float q[3];
            ref = 0;
            query_->findNearestPoly(c, ext, &filter_, &ref, q);
            if (ref) {
                out = v3(q);
                return true;
            }
        }
        return false;
    }

    // ---- agent bookkeeping ----

    Entry& entryOf(WalkAgent& a) {
        if (a.backend && a.backendWorld == this) return *static_cast<Entry*>(a.backend);
        auto e = std::make_unique<Entry>();
        e->agent = &a;
        e->serial = nextSerial_++;
        e->corridor.init(kMaxPath);
        if (check_) e->corridor.checkWith(*check_);
        e->pos = e->seen = a.object().position();
        e->destSerial = a.destinationSerial_ - 1;  // unseen
        a.backend = e.get();
        a.backendWorld = this;
        entries_.push_back(std::move(e));
        return *entries_.back();
    }

    void resolve(WalkAgent& a) {
        if (!a.hasDestination_) return;
        dtPolyRef ref = 0;
        Vec3 q;
        a.destination_ = mesh_ && locate(a.requested_, ref, q) ? q : a.requested_;
    }

    // The object was moved from outside (or the agent is put on the mesh): stand where it is now.
    void relocate(Entry& e, Vec3 p, bool write) {
        WalkAgent& a = *e.agent;
        e.ref = 0;
        e.pos = p;
        if (mesh_) {
            Vec3 q;
            if (locate(p, e.ref, q)) e.pos = q;
            e.corridor.reset(e.ref, &e.pos.x);
            ++e.corridorRev;
        }
        a.onMesh_ = !mesh_ || e.ref != 0;
        e.seen = p;
        if (write && distance(p, e.pos) > 1e-6f) {
            a.object().setPosition(e.pos);
            e.seen = e.pos;
        }
        e.version = a.object().transformVersion();
        plan(e);
    }

    void sync(Entry& e) {
        SceneObject& o = e.agent->object();
        unsigned v = o.transformVersion();
        if (v == e.version) return;
        e.version = v;
        Vec3 p = o.position();
        if (distance(p, e.seen) <= 1e-4f) return;  // turned, or moved back to where it was
        e.curSpeed = 0;
        relocate(e, p, false);
    }

    void plan(Entry& e) {
        WalkAgent& a = *e.agent;
        e.planned = false;
        e.replanTimer = kReplanPeriod;
        if (!a.hasDestination_) {
            a.remaining_ = 0;
            if (mesh_ && e.ref) e.corridor.reset(e.ref, &e.pos.x);
            ++e.corridorRev;
            return;
        }
        if (!mesh_) {
            a.destination_ = a.requested_;
            a.remaining_ = distance(e.pos, a.destination_);
            e.planned = true;
            return;
        }
        dtPolyRef destRef = 0;
        Vec3 dest;
        if (!locate(a.requested_, destRef, dest)) {
            a.destination_ = a.requested_;
            return;
        }
        a.destination_ = dest;
        a.remaining_ = distance(e.pos, dest);
        if (!e.ref) return;
        dtPolyRef path[kMaxPath];
        int n = 0;
        query_->findPath(e.ref, destRef, &e.pos.x, &dest.x, &filter_, path, &n, kMaxPath);
        if (n == 0) return;
        Vec3 target = dest;
        if (path[n - 1] != destRef) query_->closestPointOnPoly(path[n - 1], &dest.x, &target.x, nullptr);
        e.corridor.reset(e.ref, &e.pos.x);
        e.corridor.setCorridor(&target.x, path, n);
        ++e.corridorRev;
        e.planned = true;
        // The length of the whole path, until the first step measures it again.
        float pts[kMaxPath * 3];
        int np = 0;
        query_->findStraightPath(&e.pos.x, &target.x, path, n, pts, nullptr, nullptr, &np, kMaxPath);
        float len = 0;
        Vec3 prev = e.pos;
        for (int i = 0; i < np; ++i) {
            len += distance(prev, v3(pts + 3 * i));
            prev = v3(pts + 3 * i);
        }
        a.remaining_ = len + distance(target, dest);
    }

    // ---- one step ----

    void steer(Entry& e, float dt) {
        WalkAgent& a = *e.agent;
        e.wantsMove = false;
        e.avoided = false;
        e.endIsTarget = false;
        e.allowed = 0;
        e.dir = {};
        e.ncorners = 0;
        if (!a.hasDestination_) {
            e.curSpeed = 0;
            return;
        }
        if (!e.planned) {
            e.curSpeed = 0;
            e.replanTimer -= dt;
            if (e.replanTimer <= 0) {
                if (mesh_ && !e.ref) relocate(e, a.object().position(), false);
                else plan(e);
            }
            if (!e.planned) return;
        }
        Vec3 end, steerTo;
        float pathLen;
#ifdef FP_NAV_SHADOW
        const Arrived* memo = nullptr;
#endif
        if (mesh_) {
            end = v3(e.corridor.getTarget());
            dtPolyRef polys[kMaxCorners];
            if (e.cornersRev != e.corridorRev) {
                e.cachedCorners = e.corridor.findCorners(e.corners, e.cornerFlags, polys, kMaxCorners, *mesh_, *query_);
                e.cornersRev = e.corridorRev;
            }
            e.ncorners = e.cachedCorners;
            // Standing where the walk ended, as in the last step: all comes out as it did then.
#ifdef FP_NAV_SHADOW
            const Arrived m = e.arrived;
#else
            const Arrived& m = e.arrived;
#endif
            if (m.valid && m.rev == e.corridorRev && m.pos == e.pos && m.dest == a.destination_ && m.stop == a.stoppingDistance) {
#ifdef FP_NAV_SHADOW
                memo = &m;
            }
            if (false) {
#endif
                a.remaining_ = m.remaining;
                e.endIsTarget = m.endIsTarget;
                e.curSpeed = 0;
                if (m.short_) {
                    e.replanTimer -= dt;
                    if (e.replanTimer <= 0) plan(e);
                }
                return;
            }
            e.arrived.valid = false;
            if (e.ncorners == 0) {
                pathLen = distance(e.pos, end);
                steerTo = end;
                e.endIsTarget = true;
            } else {
                Vec3 prev = e.pos;
                pathLen = 0;
                for (int i = 0; i < e.ncorners; ++i) {
                    Vec3 c = v3(e.corners + 3 * i);
                    pathLen += distance(prev, c);
                    prev = c;
                }
                if (!(e.cornerFlags[e.ncorners - 1] & DT_STRAIGHTPATH_END)) pathLen += distance(prev, end);
                steerTo = v3(e.corners);
                e.endIsTarget = e.ncorners == 1 && (e.cornerFlags[0] & DT_STRAIGHTPATH_END);
            }
        } else {
            end = a.destination_;
            pathLen = distance(e.pos, end);
            steerTo = end;
            e.endIsTarget = true;
        }
        float gap = distance(end, a.destination_);
        a.remaining_ = pathLen + gap;
        float stop = std::max(0.0f, a.stoppingDistance);
        e.allowed = std::min(pathLen, pathLen + gap - stop);
        if (e.allowed <= kArrived) {
            e.allowed = 0;
            e.curSpeed = 0;
            if (mesh_)
                e.arrived = {true,          e.corridorRev,     e.pos, a.destination_, a.stoppingDistance, a.remaining_,
                             e.endIsTarget, gap > stop + 0.01f};
#ifdef FP_NAV_SHADOW
            if (memo && (std::memcmp(&memo->remaining, &a.remaining_, 4) || memo->endIsTarget != e.endIsTarget ||
                         memo->short_ != (gap > stop + 0.01f)))
                std::abort();
            memo = nullptr;
#endif
            // A walk that ended short of an unreachable destination looks again now and then.
            if (gap > stop + 0.01f) {
                e.replanTimer -= dt;
                if (e.replanTimer <= 0) plan(e);
            }
            return;
        }
#ifdef FP_NAV_SHADOW
        if (memo) std::abort();
#endif
        // Only a walk limited by the corridor's end (not by the stopping distance) lands on it.
        if (stop > gap + kArrived) e.endIsTarget = false;
        Vec3 d = steerTo - e.pos;
        if (d.length() < 1e-5f) return;
        e.dir = d.normalized();
        float want = a.isStopped ? 0.0f : std::max(0.0f, a.speed);
        if (a.acceleration > 0 && want > 0) {
            float brake = std::sqrt(2 * a.acceleration * e.allowed);
            want = std::min(want, std::max(brake, std::min(want, kCreepSpeed)));
            e.curSpeed = std::min(want, e.curSpeed + a.acceleration * dt);
        } else {
            e.curSpeed = want;
        }
        e.step = std::min(e.curSpeed * dt, e.allowed);
        e.wantsMove = e.step > 0;
    }

    // The point `dist` along the corners from the agent's position.
    Vec3 alongPath(const Entry& e, float dist) const {
        Vec3 prev = e.pos;
        for (int i = 0; i < e.ncorners; ++i) {
            Vec3 c = v3(e.corners + 3 * i);
            float seg = distance(prev, c);
            if (dist <= seg || i == e.ncorners - 1) {
                if (seg < 1e-6f) return c;
                return prev + (c - prev) * (std::min(dist, seg) / seg);
            }
            dist -= seg;
            prev = c;
        }
        return prev;
    }

    void moveTo(Entry& e, Vec3 target) {
        if (mesh_) {
            if (!e.ref) return;
            e.corridor.movePosition(&target.x, *mesh_, *query_, filter_);
            ++e.corridorRev;
            e.pos = v3(e.corridor.getPos());
            e.ref = e.corridor.getFirstPoly();
        } else {
            e.pos = target;
        }
    }

    void move(Entry& e) {
        bool reachesEnd = e.step >= e.allowed - kArrived;
        Vec3 target;
        if (e.avoided) target = e.pos + e.dir * e.step;
        else if (mesh_ && e.ncorners > 0) target = alongPath(e, e.step);
        else target = e.pos + e.dir * e.step;
        // Walking on along the way to the first corner, well short of it and not held back by a wall,
        // leaves the corners where they were: the rest of the way from there is the same.
        const bool straightOn = mesh_ && !e.avoided && e.ncorners > 0 && e.cornersRev == e.corridorRev &&
                                e.step + 0.05f < flat(v3(e.corners) - e.pos).length();
        moveTo(e, target);
        if (straightOn && flat(e.pos - target).length() < 1e-4f) e.cornersRev = e.corridorRev;
        if (reachesEnd && e.endIsTarget && !e.avoided) {
            // Land exactly on the end of the walk.
            Vec3 end = mesh_ ? v3(e.corridor.getTarget()) : e.agent->destination_;
            if (distance(e.pos, end) < 0.05f) {
                e.pos = end;
                if (mesh_) e.corridor.reset(e.corridor.getLastPoly(), &end.x);
                ++e.corridorRev;
                if (mesh_) e.ref = e.corridor.getFirstPoly();
            }
        }
    }

    void separate() {
        if (!nav::separate(walkers_, neighbours_.pairs())) return;
        for (Entry* e : live_)
            if (!(e->push.lengthSquared() < 1e-12f)) moveTo(*e, e->pos + e->push);
    }

    void writeBack(Entry& e, float dt) {
        WalkAgent& a = *e.agent;
        SceneObject& o = a.object();
        Vec3 moved = e.pos - e.before;
        a.velocity_ = moved / dt;
        a.onMesh_ = !mesh_ || e.ref != 0;
        if (e.pos != e.seen) {
            o.setPosition(e.pos);
            e.seen = e.pos;
        }
        if (a.updateRotation) {
            Vec3 v = flat(a.velocity_);
            if (v.length() > 0.1f && e.wantsMove) {
                Quat want = Quat::lookRotation(v.normalized());
                Quat now = o.rotation();
                Quat next = rotateToward(now, want, a.angularSpeed * dt);
                if (!(next == now)) o.setRotation(next);
            }
        }
        e.version = o.transformVersion();
    }

    // Traces of tiles, shared with the other worlds the cache was given to.
    std::shared_ptr<TraceCache> cache_;
    CorridorCheck* check_ = nullptr;
    Scene* scene_ = nullptr;
    bool built_ = false;
    bool dirty_ = false;
    double nextRebuildAt_ = 0;
    // Geometry switched on since the last build, with its transform version as last seen.
    std::vector<std::pair<Handle<SceneObject>, unsigned>> switchedOn_;
    double switchedOnAt_ = 0, switchedOnMovedAt_ = -1;
    // The geometry of the mesh as it was traced, in scene order.
    std::vector<GeomRec> geom_;
    std::unordered_set<const SceneObject*> inMesh_;
    std::vector<unsigned> seenVersions_;
    bool moving_ = false;
    double movingSince_ = 0, lastMovedAt_ = 0;
    Grid grid_;
    dtNavMesh* nav_ = nullptr;                       // the tiles
    dtNavMesh* mesh_ = nullptr;                      // nav_ while it holds a tile, else none
    std::map<std::pair<int, int>, TileInfo> tiles_;  // by (z, x)
    // Traces of tiles covered all over by open ground, for the grid as it is.
    std::map<UniformKey, std::shared_ptr<const TileMesh>> uniform_;
    dtNavMeshQuery* query_ = nullptr;
    dtQueryFilter filter_;
    int polyCount_ = 0;
    float meshCentre_[3] = {0, 0, 0};
    float meshHalf_[3] = {1, 1, 1};
    std::vector<std::unique_ptr<Entry>> entries_;
    size_t nextSerial_ = 0;
    std::vector<Entry*> live_;
    std::vector<Walker*> walkers_;  // the same, as steering sees them
    // The live agents along x are kept from frame to frame while they stay the same agents.
    Neighbours neighbours_;
    unsigned liveChanges_ = 0, byXLive_ = ~0u;
};

// Recast's and Detour's allocations (the size's type differs between their versions).
template <class Size, class Hint>
void* allocateMesh(Size size, Hint) {
    return allocateOrThrow(static_cast<size_t>(size));
}

}  // namespace

std::unique_ptr<NavWorld> makeNavWorld(std::shared_ptr<nav::TraceCache> traces) {
    // Out of memory, Recast and Detour fail with bad_alloc, not a null block some of their code
    // asserts on or writes through.
    static const bool guarded =
        (rcAllocSetCustom(allocateMesh, releaseAllocated), dtAllocSetCustom(allocateMesh, releaseAllocated), true);
    (void)guarded;
    return std::make_unique<RecastNavWorld>(std::move(traces));
}

}  // namespace fp
