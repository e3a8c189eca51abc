// The navigation world: a Recast mesh traced from the scene's walkable and solid visuals, Detour
// paths over it, and this game's own steering along them (braking to the stopping distance,
// giving way by avoidance priority, pushing apart overlapping agents).
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/nav.h"
#include "platform/scene.h"
#include "platform/visuals.h"

namespace fp {
namespace {

constexpr int kMaxPath = 1024;
constexpr int kQueryNodes = 8192;
constexpr int kMaxCorners = 4;
constexpr unsigned short kWalkFlag = 1;
// How far ahead an agent starts steering around one it gives way to.
constexpr float kLookAhead = 0.4f;
// Slowest an agent creeps while braking, so that it always arrives.
constexpr float kCreepSpeed = 0.25f;
constexpr float kArrived = 1e-4f;
constexpr float kReplanPeriod = 1.0f;
// Shortest time between two rebuilds of the mesh.
constexpr double kRebuildGap = 0.25;
// Geometry that moves is rebuilt once it has kept still this long, or this often while it moves.
constexpr double kSettleTime = 0.2;
constexpr double kMovingRebuildPeriod = 2.0;

// ---- geometry ----
//
// Every walkable or solid visual is a convex solid, given by the planes of its faces. The
// heightfield the mesh is traced from is filled column by column: each column of cells gets one
// span from the bottom to the top of each solid it passes through, so solids are solid inside
// (a tall block standing on the floor leaves no floor inside it).

struct FacePlane {
    Vec3 n;  // outward, unit length
    float d;
};

struct Solid {
    std::vector<FacePlane> planes;
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    bool walkable = false;
    // Obstacles are widened by half a cell, so that one thinner than a cell still blocks.
    bool widen = false;

    void point(Vec3 p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    void face(Vec3 a, Vec3 b, Vec3 c, Vec3 inside) {
        Vec3 n = cross(b - a, c - a);
        float len = n.length();
        if (len < 1e-9f) return;  // a flattened face bounds nothing
        n = n / len;
        if (dot(n, inside - a) > 0) n = -n;
        planes.push_back({n, dot(n, a)});
        point(a);
        point(b);
        point(c);
    }
    // The solid's extent along the vertical line through (x, z); `top` is the plane that
    // bounds it from above. False when the line misses the solid. With `insideSides` the line is
    // known to pass inside every side, and only the top and bottom are looked at.
    bool column(float x, float z, float slack, float& bottom, float& top, int& topPlane, bool insideSides = false) const {
        bottom = -1e30f;
        top = 1e30f;
        topPlane = -1;
        for (size_t i = 0; i < planes.size(); ++i) {
            const FacePlane& p = planes[i];
            const bool side = std::fabs(p.n.y) < 1e-6f;
            if (side && insideSides) continue;
            float rhs = p.d - p.n.x * x - p.n.z * z + slack * (std::fabs(p.n.x) + std::fabs(p.n.z));
            if (side) {
                if (rhs < 0) return false;
            } else if (p.n.y > 0) {
                float y = rhs / p.n.y;
                if (y < top) {
                    top = y;
                    topPlane = static_cast<int>(i);
                }
            } else {
                bottom = std::max(bottom, rhs / p.n.y);
            }
        }
        return topPlane >= 0 && bottom > -1e29f && bottom <= top + 1e-5f;
    }
};

// A box from its eight corners, indexed by bits: 1 is +x, 2 is +y, 4 is +z.
void boxFaces(Solid& s, const Vec3 (&c)[8]) {
    Vec3 inside{};
    for (const Vec3& p : c) inside += p * 0.125f;
    static constexpr int faces[6][3] = {{0, 2, 6}, {1, 3, 7}, {0, 1, 5}, {2, 3, 7}, {0, 1, 3}, {4, 5, 7}};
    for (const auto& f : faces) s.face(c[f[0]], c[f[1]], c[f[2]], inside);
}

// Things that move (bodies, agents and what they carry) are no part of the mesh.
bool isStatic(const SceneObject& obj) {
    for (const SceneObject* o = &obj; o; o = o->parent())
        for (const auto& c : o->components())
            if (dynamic_cast<const WalkAgent*>(c.get()) || c->typeName() == "Body") return false;
    return true;
}

bool solidOf(const SceneObject& obj, const Visual& v, Solid& s) {
    s.walkable = v.walkable;
    s.widen = !v.walkable;
    Vec3 h = v.size * 0.5f;
    auto at = [&](float x, float y, float z) { return obj.toWorld(v.offset + Vec3{x, y, z}); };
    switch (v.shape) {
        case Visual::Shape::None:
        case Visual::Shape::Sweep:  // a path-long shape: never traced
            return false;
        case Visual::Shape::Plane: {
            // A thin slab whose upper face is the plane.
            Vec3 c[8];
            for (int i = 0; i < 4; ++i) c[(i & 1) | ((i & 2) << 1) | 2] = at(i & 1 ? h.x : -h.x, 0, i & 2 ? h.z : -h.z);
            Vec3 n = cross(c[6] - c[2], c[3] - c[2]).normalized();
            if (n.y < 0) n = -n;
            if (n.lengthSquared() < 0.5f) return false;
            for (int i = 0; i < 8; i += 1)
                if (!(i & 2)) c[i] = c[i | 2] - n * 0.05f;
            boxFaces(s, c);
            break;
        }
        case Visual::Shape::Box:
        case Visual::Shape::RoundBox: {
            Vec3 c[8];
            for (int i = 0; i < 8; ++i) c[i] = at(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
            boxFaces(s, c);
            break;
        }
        case Visual::Shape::Ramp: {
            // Low edge at -z on the bottom, high edge at +z on the top.
            Vec3 a0 = at(-h.x, -h.y, -h.z), a1 = at(h.x, -h.y, -h.z);
            Vec3 b0 = at(-h.x, -h.y, h.z), b1 = at(h.x, -h.y, h.z);
            Vec3 t0 = at(-h.x, h.y, h.z), t1 = at(h.x, h.y, h.z);
            Vec3 inside = at(0, -h.y / 3, h.z / 3);
            s.face(a0, a1, b1, inside);  // bottom
            s.face(a0, a1, t1, inside);  // slope
            s.face(b0, b1, t1, inside);  // back
            s.face(a0, b0, t0, inside);  // sides
            s.face(a1, b1, t1, inside);
            break;
        }
        case Visual::Shape::Cylinder:
        case Visual::Shape::Sphere:
        case Visual::Shape::Capsule:
        case Visual::Shape::Torus:
        case Visual::Shape::Lathe:
        case Visual::Shape::Blob: {
            constexpr int kSides = 12;
            Vec3 inside = obj.toWorld(v.offset);
            auto rim = [&](int i, float y) {
                float a = 2 * kPi * static_cast<float>(i) / kSides;
                return at(h.x * std::sin(a), y, h.z * std::cos(a));
            };
            s.face(rim(0, h.y), rim(1, h.y), rim(2, h.y), inside);
            s.face(rim(0, -h.y), rim(1, -h.y), rim(2, -h.y), inside);
            for (int i = 0; i < kSides; ++i) s.face(rim(i, h.y), rim(i + 1, h.y), rim(i, -h.y), inside);
            for (int i = 0; i < kSides; ++i) s.point(rim(i, -h.y));
            break;
        }
    }
    return s.planes.size() >= 4;
}

// ---- the mesh, in tiles ----
//
// The mesh is cut into square tiles of kTileCells cells on a grid fixed at the first build. A
// tile is traced from the solids within its reach: the tile and a border around it wide enough
// for the erosion and the region walk, so that the edges of neighbouring tiles meet. A change of
// geometry traces again only the tiles its old and new bounds reach.

constexpr int kTileCells = 64;
// Bits of a polygon reference: tile, polygon within the tile (the rest is the salt).
constexpr int kTileBits = 10;
constexpr int kPolyBits = 12;

struct Grid {
    bool valid = false;
    float ox = 0, oz = 0;  // corner of tile (0, 0)
    float cs = 0, ch = 0;
    int border = 0;
    rcConfig cfg{};  // the shared part of every tile's configuration
    NavSettings settings;
    float tileSize() const { return cs * static_cast<float>(kTileCells); }
    int tileOf(float v, float origin) const { return static_cast<int>(std::floor((v - origin) / tileSize())); }
};

bool sameSettings(const NavSettings& a, const NavSettings& b) {
    return a.cellSize == b.cellSize && a.cellHeight == b.cellHeight && a.agentHeight == b.agentHeight &&
           a.agentRadius == b.agentRadius && a.maxClimb == b.maxClimb && a.maxSlope == b.maxSlope;
}

bool sameSolid(const Solid& a, const Solid& b) {
    if (a.walkable != b.walkable || a.widen != b.widen || !(a.lo == b.lo) || !(a.hi == b.hi)) return false;
    if (a.planes.size() != b.planes.size()) return false;
    for (size_t i = 0; i < a.planes.size(); ++i)
        if (!(a.planes[i].n == b.planes[i].n) || a.planes[i].d != b.planes[i].d) return false;
    return true;
}

// A traced tile: its polygons in cells of its heightfield, its detail in world space.
struct TileMesh {
    std::vector<unsigned short> verts, polys, flags;
    std::vector<unsigned char> areas, dtris;
    std::vector<unsigned int> dmeshes;
    std::vector<float> dverts;
    int nverts = 0, npolys = 0, nvp = 0, ndmeshes = 0, ndverts = 0, ndtris = 0;
    float bmin[3] = {}, bmax[3] = {};
};

// A tile covered all over, border and all, by one solid with a level top traces the same as any
// other tile so covered (the open ground): such tiles are traced once and then copied.
// Per solid of the tile: its lowest and highest point, its bottom and top, walkable, widened.
using UniformKey = std::vector<float>;

// One tile to trace, and what came out.
struct TileJob {
    int tx = 0, tz = 0;
    std::vector<const Solid*> solids;  // in scene order
    bool anyWalkable = false;
    bool uniform = false;
    UniformKey key{};
    std::shared_ptr<const TileMesh> traced;  // its own trace, or the trace it is a copy of
    unsigned char* data = nullptr;           // Detour tile data (owned until added to the mesh)
    int size = 0;
    int polys = 0;
    float bmin[3] = {}, bmax[3] = {};
};

rcConfig tileConfig(const Grid& g, const TileJob& job) {
    const float cs = g.cs, ch = g.ch;
    const int B = g.border;
    rcConfig cfg = g.cfg;
    cfg.tileSize = kTileCells;
    cfg.borderSize = B;
    cfg.width = cfg.height = kTileCells + 2 * B;
    const int col0 = job.tx * kTileCells - B;  // grid column and row of the tile's first cell
    const int row0 = job.tz * kTileCells - B;
    float ylo = 1e30f, yhi = -1e30f;
    for (const Solid* s : job.solids) {
        ylo = std::min(ylo, s->lo.y);
        yhi = std::max(yhi, s->hi.y);
    }
    cfg.bmin[0] = g.ox + static_cast<float>(col0) * cs;
    cfg.bmin[2] = g.oz + static_cast<float>(row0) * cs;
    cfg.bmax[0] = g.ox + static_cast<float>(col0 + cfg.width) * cs;
    cfg.bmax[2] = g.oz + static_cast<float>(row0 + cfg.height) * cs;
    // On whole cells, so that surfaces at whole multiples of the cell height come out exact.
    cfg.bmin[1] = (std::floor(ylo / ch) - 1) * ch;
    cfg.bmax[1] = yhi + g.settings.agentHeight + ch;
    return cfg;
}

// Whether the solid takes part in the trace of tile (tx, tz): whether some column of the tile's
// heightfield may pass through it. Its sides are planes, so the corners of the heightfield tell.
bool reaches(const Grid& g, const Solid& s, int tx, int tz) {
    const float cs = g.cs;
    const int B = g.border;
    const float x0 = g.ox + static_cast<float>(tx * kTileCells - B - 1) * cs;
    const float z0 = g.oz + static_cast<float>(tz * kTileCells - B - 1) * cs;
    const float x1 = g.ox + static_cast<float>((tx + 1) * kTileCells + B + 1) * cs;
    const float z1 = g.oz + static_cast<float>((tz + 1) * kTileCells + B + 1) * cs;
    const float slack = s.widen ? cs * 0.5f : 0.0f;
    for (const FacePlane& p : s.planes) {
        if (std::fabs(p.n.y) >= 1e-6f) continue;
        const float d = p.d + slack * (std::fabs(p.n.x) + std::fabs(p.n.z)) + 1e-3f;
        if (d - p.n.x * x0 - p.n.z * z0 < 0 && d - p.n.x * x1 - p.n.z * z0 < 0 && d - p.n.x * x0 - p.n.z * z1 < 0 &&
            d - p.n.x * x1 - p.n.z * z1 < 0)
            return false;
    }
    return true;
}

// Whether the job's tile is one of the uniformly covered ones (every solid of it covers all of
// its heightfield, with a level top), and its key.
bool uniformTile(const Grid& g, TileJob& job) {
    const rcConfig cfg = tileConfig(g, job);
    UniformKey key;
    for (const Solid* sp : job.solids) {
        const Solid& s = *sp;
        for (const FacePlane& p : s.planes) {
            const bool vertical = std::fabs(p.n.y) < 1e-6f;
            if (!vertical && (p.n.x != 0 || p.n.z != 0)) return false;
        }
        const float slack = s.widen ? g.cs * 0.5f : 0.0f;
        for (float x : {cfg.bmin[0] - g.cs, cfg.bmax[0] + g.cs})
            for (float z : {cfg.bmin[2] - g.cs, cfg.bmax[2] + g.cs})
                for (const FacePlane& p : s.planes)
                    if (std::fabs(p.n.y) < 1e-6f && p.d - p.n.x * x - p.n.z * z < 1e-3f) return false;
        float bottom, top;
        int topPlane;
        if (!s.column(0.5f * (cfg.bmin[0] + cfg.bmax[0]), 0.5f * (cfg.bmin[2] + cfg.bmax[2]), slack, bottom, top,
                      topPlane))
            return false;
        const bool level = s.planes[static_cast<size_t>(topPlane)].n.y >= std::cos(g.settings.maxSlope * kDegToRad);
        key.insert(key.end(), {s.lo.y, s.hi.y, bottom, top, s.walkable && level ? 1.0f : 0.0f, s.widen ? 1.0f : 0.0f});
    }
    job.uniform = true;
    job.key = std::move(key);
    return true;
}

// Traces one tile. Touches nothing but the job, so tiles can be traced side by side.
void traceTile(const Grid& g, TileJob& job) {
    const float cs = g.cs, ch = g.ch;
    const rcConfig cfg = tileConfig(g, job);
    const int col0 = job.tx * kTileCells - g.border;
    const int row0 = job.tz * kTileCells - g.border;
    const float cosSlope = std::cos(g.settings.maxSlope * kDegToRad);
    const int maxSpan = RC_SPAN_MAX_HEIGHT;

    rcContext ctx(false);
    struct Owned {
        rcHeightfield* hf = rcAllocHeightfield();
        rcCompactHeightfield* chf = rcAllocCompactHeightfield();
        rcContourSet* cset = rcAllocContourSet();
        rcPolyMesh* pmesh = rcAllocPolyMesh();
        rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
        ~Owned() {
            rcFreeHeightField(hf);
            rcFreeCompactHeightfield(chf);
            rcFreeContourSet(cset);
            rcFreePolyMesh(pmesh);
            rcFreePolyMeshDetail(dmesh);
        }
    } m;
    if (!m.hf || !m.chf || !m.cset || !m.pmesh || !m.dmesh) return;
    if (!rcCreateHeightfield(&ctx, *m.hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cs, ch)) return;
    // Each row of cells of a solid is split by its sides into the cells surely outside it (skipped),
    // those surely inside (only its top and bottom are worked out) and those near a side (looked at
    // in full). The margin is far wider than the rounding of the two ways of working a side out.
    constexpr float kMargin = 1e-3f;
    std::vector<size_t> sides;
    for (const Solid* sp : job.solids) {
        const Solid& sd = *sp;
        const float slack = sd.widen ? cs * 0.5f : 0.0f;
        sides.clear();
        for (size_t i = 0; i < sd.planes.size(); ++i)
            if (std::fabs(sd.planes[i].n.y) < 1e-6f) sides.push_back(i);
        // Cell centres come from grid columns, so neighbouring tiles sample a column alike.
        int x0 = std::max(0, static_cast<int>(std::floor((sd.lo.x - slack - g.ox) / cs)) - col0);
        int x1 = std::min(cfg.width - 1, static_cast<int>(std::floor((sd.hi.x + slack - g.ox) / cs)) - col0);
        int z0 = std::max(0, static_cast<int>(std::floor((sd.lo.z - slack - g.oz) / cs)) - row0);
        int z1 = std::min(cfg.height - 1, static_cast<int>(std::floor((sd.hi.z + slack - g.oz) / cs)) - row0);
        // The cell whose centre is at x, as a real number.
        auto cellAt = [&](float x) { return (x - g.ox) / cs - 0.5f - static_cast<float>(col0); };
        for (int cz = z0; cz <= z1; ++cz) {
            const float z = g.oz + (static_cast<float>(row0 + cz) + 0.5f) * cs;
            float inLo = -1e9f, inHi = 1e9f;    // cells surely inside every side
            float maybeLo = -1e9f, maybeHi = 1e9f;  // cells not surely outside any
            for (size_t i : sides) {
                const FacePlane& p = sd.planes[i];
                const float a = p.d - p.n.z * z + slack * (std::fabs(p.n.x) + std::fabs(p.n.z));
                if (p.n.x == 0) {
                    if (a < -kMargin) maybeHi = -1e9f;
                    if (a <= kMargin) inHi = -1e9f;
                } else if (p.n.x > 0) {
                    inHi = std::min(inHi, cellAt((a - kMargin) / p.n.x));
                    maybeHi = std::min(maybeHi, cellAt((a + kMargin) / p.n.x));
                } else {
                    inLo = std::max(inLo, cellAt((a - kMargin) / p.n.x));
                    maybeLo = std::max(maybeLo, cellAt((a + kMargin) / p.n.x));
                }
            }
            const int from = std::max(x0, static_cast<int>(std::max(-1e6f, std::floor(maybeLo))) - 1);
            const int to = std::min(x1, static_cast<int>(std::min(1e6f, std::ceil(maybeHi))) + 1);
            const int insideFrom = static_cast<int>(std::max(-1e6f, std::ceil(inLo))) + 1;
            const int insideTo = static_cast<int>(std::min(1e6f, std::floor(inHi))) - 1;
            for (int cx = from; cx <= to; ++cx) {
                const float x = g.ox + (static_cast<float>(col0 + cx) + 0.5f) * cs;
                float bottom, top;
                int topPlane;
                const bool inside = cx >= insideFrom && cx <= insideTo;
                if (!sd.column(x, z, slack, bottom, top, topPlane, inside))
                    continue;
                int smin = std::clamp(static_cast<int>(std::floor((bottom - cfg.bmin[1]) / ch)), 0, maxSpan - 1);
                int smax = std::clamp(static_cast<int>(std::lround((top - cfg.bmin[1]) / ch)), smin + 1, maxSpan);
                bool walk = sd.walkable && sd.planes[static_cast<size_t>(topPlane)].n.y >= cosSlope;
                if (!rcAddSpan(&ctx, *m.hf, cx, cz, static_cast<unsigned short>(smin), static_cast<unsigned short>(smax),
                               walk ? RC_WALKABLE_AREA : RC_NULL_AREA, cfg.walkableClimb))
                    return;
            }
        }
    }
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *m.hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *m.hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *m.hf);
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *m.hf, *m.chf)) return;
    if (cfg.walkableRadius > 0 && !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *m.chf)) return;
    if (!rcBuildRegionsMonotone(&ctx, *m.chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return;
    if (!rcBuildContours(&ctx, *m.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *m.cset)) return;
    if (!rcBuildPolyMesh(&ctx, *m.cset, cfg.maxVertsPerPoly, *m.pmesh)) return;
    if (!rcBuildPolyMeshDetail(&ctx, *m.pmesh, *m.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *m.dmesh))
        return;
    const rcPolyMesh& pm = *m.pmesh;
    const rcPolyMeshDetail& dm = *m.dmesh;
    if (pm.npolys == 0 || pm.npolys > (1 << kPolyBits)) return;
    auto t = std::make_shared<TileMesh>();
    t->nverts = pm.nverts;
    t->npolys = pm.npolys;
    t->nvp = pm.nvp;
    t->verts.assign(pm.verts, pm.verts + 3 * pm.nverts);
    t->polys.assign(pm.polys, pm.polys + 2 * pm.nvp * pm.npolys);
    t->areas.assign(pm.areas, pm.areas + pm.npolys);
    t->flags.resize(static_cast<size_t>(pm.npolys));
    for (int i = 0; i < pm.npolys; ++i) t->flags[static_cast<size_t>(i)] = pm.areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
    t->ndmeshes = dm.nmeshes;
    t->ndverts = dm.nverts;
    t->ndtris = dm.ntris;
    t->dmeshes.assign(dm.meshes, dm.meshes + 4 * dm.nmeshes);
    t->dverts.assign(dm.verts, dm.verts + 3 * dm.nverts);
    t->dtris.assign(dm.tris, dm.tris + 4 * dm.ntris);
    rcVcopy(t->bmin, pm.bmin);
    rcVcopy(t->bmax, pm.bmax);
    job.traced = std::move(t);
}

// Makes the Detour data of the job's tile from its trace, moved over to the tile when the trace
// is another tile's.
void packTile(const Grid& g, TileJob& job) {
    if (!job.traced) return;
    TileMesh t = *job.traced;
    const rcConfig cfg = tileConfig(g, job);
    // Where the trace of this tile would have put its bounds (the heightfield less its border).
    const float pad = static_cast<float>(g.border) * g.cs;
    const float dx = (cfg.bmin[0] + pad) - t.bmin[0], dz = (cfg.bmin[2] + pad) - t.bmin[2];
    if (dx != 0 || dz != 0) {
        t.bmin[0] = cfg.bmin[0] + pad;
        t.bmin[2] = cfg.bmin[2] + pad;
        t.bmax[0] = cfg.bmax[0] - pad;
        t.bmax[2] = cfg.bmax[2] - pad;
        for (int i = 0; i < t.ndverts; ++i) {
            t.dverts[static_cast<size_t>(3 * i)] += dx;
            t.dverts[static_cast<size_t>(3 * i + 2)] += dz;
        }
    }
    dtNavMeshCreateParams p{};
    p.verts = t.verts.data();
    p.vertCount = t.nverts;
    p.polys = t.polys.data();
    p.polyAreas = t.areas.data();
    p.polyFlags = t.flags.data();
    p.polyCount = t.npolys;
    p.nvp = t.nvp;
    p.detailMeshes = t.dmeshes.data();
    p.detailVerts = t.dverts.data();
    p.detailVertsCount = t.ndverts;
    p.detailTris = t.dtris.data();
    p.detailTriCount = t.ndtris;
    p.walkableHeight = g.settings.agentHeight;
    p.walkableRadius = g.settings.agentRadius;
    p.walkableClimb = g.settings.maxClimb;
    p.tileX = job.tx;
    p.tileY = job.tz;
    p.tileLayer = 0;
    rcVcopy(p.bmin, t.bmin);
    rcVcopy(p.bmax, t.bmax);
    p.cs = g.cs;
    p.ch = g.ch;
    p.buildBvTree = true;
    if (!dtCreateNavMeshData(&p, &job.data, &job.size)) {
        job.data = nullptr;
        return;
    }
    job.polys = t.npolys;
    rcVcopy(job.bmin, t.bmin);
    rcVcopy(job.bmax, t.bmax);
}

// Everything a tile's trace is made from: the grid, the tile and its solids, in their order.
std::string traceKey(const Grid& g, const TileJob& job) {
    std::string k;
    k.reserve(160 + 140 * job.solids.size());
    auto put = [&k](const auto& v) { k.append(reinterpret_cast<const char*>(&v), sizeof v); };
    const rcConfig& c = g.cfg;
    put(g.ox), put(g.oz), put(g.cs), put(g.ch), put(g.border), put(job.tx), put(job.tz);
    put(c.walkableSlopeAngle), put(c.walkableHeight), put(c.walkableClimb), put(c.walkableRadius);
    put(c.maxEdgeLen), put(c.maxSimplificationError), put(c.minRegionArea), put(c.mergeRegionArea);
    put(c.maxVertsPerPoly), put(c.detailSampleDist), put(c.detailSampleMaxError);
    put(g.settings.agentHeight), put(g.settings.maxSlope);
    for (const Solid* s : job.solids) {
        put(s->lo), put(s->hi), put(s->walkable), put(s->widen);
        const size_t n = s->planes.size();
        put(n);
        for (const FacePlane& p : s->planes) put(p.n), put(p.d);
    }
    return k;
}

size_t bytesOf(const TileMesh& t) {
    return sizeof t + 2 * (t.verts.size() + t.polys.size() + t.flags.size()) + t.areas.size() + t.dtris.size() +
           4 * (t.dmeshes.size() + t.dverts.size());
}

// Traces kept by what they were made from, for every world of the program: the levels share
// much of their ground, and geometry switched off and on again comes back as it was. A trace is
// a function of its key alone, so a trace found here is the trace the tile would get anew; the
// oldest go first once the traces kept reach a few megabytes.
class TraceCache {
public:
    // False when the key is unknown; `out` is null for a tile that traced to nothing.
    bool find(const std::string& key, std::shared_ptr<const TileMesh>& out) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = map_.find(key);
        if (it == map_.end()) return false;
        out = it->second;
        return true;
    }
    void add(std::string key, std::shared_ptr<const TileMesh> t) {
        std::lock_guard<std::mutex> lock(mutex_);
        const size_t size = key.size() + (t ? bytesOf(*t) : 0) + 64;
        if (!map_.emplace(key, std::move(t)).second) return;
        order_.emplace_back(std::move(key), size);
        bytes_ += size;
        while (bytes_ > kMaxBytes && !order_.empty()) {
            map_.erase(order_.front().first);
            bytes_ -= order_.front().second;
            order_.pop_front();
        }
    }

private:
    static constexpr size_t kMaxBytes = 16u << 20;
    std::mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<const TileMesh>> map_;
    std::deque<std::pair<std::string, size_t>> order_;  // oldest first
    size_t bytes_ = 0;
};

TraceCache& traceCache() {
    static TraceCache cache;
    return cache;
}

// Runs `fn` on every job, on two threads when there are several; each job comes out alike either way.
template <class F>
void forEachJob(const std::vector<TileJob*>& work, F fn) {
    std::atomic<size_t> next{0};
    auto run = [&] {
        for (size_t i; (i = next.fetch_add(1)) < work.size();) fn(*work[i]);
    };
    if (work.size() >= 4 && std::thread::hardware_concurrency() > 1) {
        std::thread helper(run);
        run();
        helper.join();
    } else {
        run();
    }
}

// ---- the corridor ----
//
// The polygons an agent walks through, from the one it stands on to the one its walk ends on,
// with its position and the walk's end. Moves and corners come out exactly as Detour's own
// corridor gives them, but the common case is cheap: a step that stays inside the polygon the
// agent stands on needs no search, and the corners are found with the walk's end clamped and
// the portals between the polygons kept from the last look-up while the path stays the same.
class Corridor {
public:
    void init(int maxPath) { path_.assign(static_cast<size_t>(maxPath), 0); }

    void reset(dtPolyRef ref, const float* pos) {
        dtVcopy(pos_, pos);
        dtVcopy(target_, pos);
        path_[0] = ref;
        npath_ = 1;
        posInside_ = false;
        firstOnce_ = false;
        endKnown_ = false;
        portals_.clear();
        stand_.ref = 0;
    }

    void setCorridor(const float* target, const dtPolyRef* polys, int n) {
        dtVcopy(target_, target);
        std::copy(polys, polys + n, path_.begin());
        npath_ = n;
        posInside_ = false;
        firstOnce_ = false;
        endKnown_ = false;
        portals_.clear();
        stand_.ref = 0;
    }

    const float* getPos() const { return pos_; }
    const float* getTarget() const { return target_; }
    dtPolyRef getFirstPoly() const { return npath_ ? path_[0] : 0; }
    dtPolyRef getLastPoly() const { return npath_ ? path_[static_cast<size_t>(npath_ - 1)] : 0; }
    const dtPolyRef* getPath() const { return path_.data(); }
    int getPathCount() const { return npath_; }

    // Moves the position toward `npos` along the surface, keeping to the mesh.
    bool movePosition(const float* npos, const dtNavMesh& nav, const dtNavMeshQuery& query, const dtQueryFilter& filter) {
        const Stand* st = npath_ > 0 ? stand(nav) : nullptr;
        if (st && st->poly->getType() == DT_POLYTYPE_GROUND && dtVisfinite(pos_) && dtVisfinite(npos)) {
            if (dtPointInPolygon(npos, st->verts, st->nv)) {
                // The step stays on the polygon: the surface search ends where it starts, and the
                // path stays as it is unless the polygon comes again further on.
                if (!firstOnce_) {
                    const dtPolyRef visited[1] = {path_[0]};
                    npath_ = dtMergeCorridorStartMoved(path_.data(), npath_, static_cast<int>(path_.size()), visited, 1);
                    firstOnce_ = std::find(path_.begin() + 1, path_.begin() + npath_, path_[0]) == path_.begin() + npath_;
                }
                float result[3];
                dtVcopy(result, npos);
                float h = pos_[1];
                if (st->level) h = st->y;
                else if (!detailHeight(*st->tile, *st->poly, result, h)) query.getPolyHeight(path_[0], result, &h);
                result[1] = h;
                dtVcopy(pos_, result);
                posInside_ = true;
                return true;
            }
        }
        float result[3];
        constexpr int kMaxVisited = 16;
        dtPolyRef visited[kMaxVisited];
        int nvisited = 0;
        const dtStatus status =
            query.moveAlongSurface(path_[0], pos_, npos, &filter, result, visited, &nvisited, kMaxVisited);
        if (!dtStatusSucceed(status)) return false;
        npath_ = dtMergeCorridorStartMoved(path_.data(), npath_, static_cast<int>(path_.size()), visited, nvisited);
        float h = pos_[1];
        query.getPolyHeight(path_[0], result, &h);
        result[1] = h;
        dtVcopy(pos_, result);
        posInside_ = false;
        firstOnce_ = false;
        return true;
    }

    // The next corners of the straightened path from the position toward the target.
    int findCorners(float* cornerVerts, unsigned char* cornerFlags, dtPolyRef* cornerPolys, int maxCorners,
                    const dtNavMesh& nav, const dtNavMeshQuery& query) {
        int n = 0;
        if (!straightPath(nav, query, cornerVerts, cornerFlags, cornerPolys, maxCorners, n)) {
            n = 0;
            query.findStraightPath(pos_, target_, path_.data(), npath_, cornerVerts, cornerFlags, cornerPolys, &n,
                                   maxCorners);
        }
        // Corners right at the position are passed already.
        constexpr float kMinTargetDist = 0.01f;
        while (n) {
            if ((cornerFlags[0] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) ||
                dtVdist2DSqr(&cornerVerts[0], pos_) > dtSqr(kMinTargetDist))
                break;
            --n;
            if (n) {
                std::memmove(cornerFlags, cornerFlags + 1, sizeof(unsigned char) * static_cast<size_t>(n));
                std::memmove(cornerPolys, cornerPolys + 1, sizeof(dtPolyRef) * static_cast<size_t>(n));
                std::memmove(cornerVerts, cornerVerts + 3, sizeof(float) * 3 * static_cast<size_t>(n));
            }
        }
        for (int i = 0; i < n; ++i)
            if (cornerFlags[i] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) {
                n = i + 1;
                break;
            }
        return n;
    }

private:
    // The polygon stood on, as last looked up. The mesh changes only with a reset of every
    // corridor, so it is looked up again only once the first polygon is another.
    struct Stand {
        dtPolyRef ref = 0;
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        int nv = 0;
        float verts[DT_VERTS_PER_POLYGON * 3];
        bool level = false;  // and then its height
        float y = 0;
    };

    const Stand* stand(const dtNavMesh& nav) {
        const dtPolyRef ref = path_[0];
        if (ref && stand_.ref == ref) return &stand_;
        stand_.ref = 0;
        if (!ref || dtStatusFailed(nav.getTileAndPolyByRef(ref, &stand_.tile, &stand_.poly))) return nullptr;
        const dtPoly& poly = *stand_.poly;
        stand_.nv = poly.vertCount;
        for (int i = 0; i < stand_.nv; ++i) dtVcopy(&stand_.verts[i * 3], &stand_.tile->verts[poly.verts[i] * 3]);
        stand_.level = levelHeight(*stand_.tile, poly, stand_.y);
        stand_.ref = ref;
        return &stand_;
    }

    // The height of a polygon whose vertices, detail ones and all, are at one height: that height,
    // whichever of its detail triangles (or edges) the point is found on.
    static bool levelHeight(const dtMeshTile& tile, const dtPoly& poly, float& h) {
        const dtPolyDetail& pd = tile.detailMeshes[&poly - tile.polys];
        if (pd.triCount == 0) return false;
        const float* first = &tile.verts[poly.verts[0] * 3 + 1];
        uint32_t bits;
        std::memcpy(&bits, first, sizeof bits);
        auto same = [&](const float* y) {
            uint32_t b;
            std::memcpy(&b, y, sizeof b);
            return b == bits;
        };
        for (int i = 1; i < poly.vertCount; ++i)
            if (!same(&tile.verts[poly.verts[i] * 3 + 1])) return false;
        for (unsigned i = 0; i < pd.vertCount; ++i)
            if (!same(&tile.detailVerts[(pd.vertBase + i) * 3 + 1])) return false;
        h = *first;
        return true;
    }

    // The height of a point known to lie inside the polygon, from the first of its detail triangles
    // it is found on; false when it is found on none (it lies right on their edges).
    static bool detailHeight(const dtMeshTile& tile, const dtPoly& poly, const float* pos, float& h) {
        const dtPolyDetail& pd = tile.detailMeshes[&poly - tile.polys];
        for (int j = 0; j < pd.triCount; ++j) {
            const unsigned char* t = &tile.detailTris[(pd.triBase + static_cast<unsigned>(j)) * 4];
            const float* v[3];
            for (int k = 0; k < 3; ++k) {
                if (t[k] < poly.vertCount) v[k] = &tile.verts[poly.verts[t[k]] * 3];
                else v[k] = &tile.detailVerts[(pd.vertBase + (t[k] - poly.vertCount)) * 3];
            }
            float y;
            if (dtClosestHeightPointTriangle(pos, v[0], v[1], v[2], y)) {
                h = y;
                return true;
            }
        }
        return false;
    }

    // Portal between path[i] and path[i + 1], kept while those two stay the same.
    struct Portal {
        dtPolyRef from = 0, to = 0;
        float left[3], right[3];
        unsigned char toType = 0;
    };

    // False when the portal cannot be had: no link from one to the other, or a polygon gone.
    // `unusual` is set when the polygons are of a kind only Detour's own search handles.
    bool portal(const dtNavMesh& nav, int i, float* left, float* right, unsigned char& toType, bool& unusual) {
        const dtPolyRef from = path_[static_cast<size_t>(i)], to = path_[static_cast<size_t>(i + 1)];
        if (portals_.size() <= static_cast<size_t>(i)) portals_.resize(static_cast<size_t>(i) + 16);
        Portal& p = portals_[static_cast<size_t>(i)];
        if (p.from != from || p.to != to || !p.from) {
            const dtMeshTile *fromTile = nullptr, *toTile = nullptr;
            const dtPoly *fromPoly = nullptr, *toPoly = nullptr;
            p.from = 0;
            if (dtStatusFailed(nav.getTileAndPolyByRef(from, &fromTile, &fromPoly))) return false;
            if (dtStatusFailed(nav.getTileAndPolyByRef(to, &toTile, &toPoly))) return false;
            if (fromPoly->getType() != DT_POLYTYPE_GROUND || toPoly->getType() != DT_POLYTYPE_GROUND) {
                unusual = true;
                return false;
            }
            const dtLink* link = nullptr;
            for (unsigned int k = fromPoly->firstLink; k != DT_NULL_LINK; k = fromTile->links[k].next)
                if (fromTile->links[k].ref == to) {
                    link = &fromTile->links[k];
                    break;
                }
            if (!link) return false;
            const int v0 = fromPoly->verts[link->edge];
            const int v1 = fromPoly->verts[(link->edge + 1) % static_cast<int>(fromPoly->vertCount)];
            dtVcopy(p.left, &fromTile->verts[v0 * 3]);
            dtVcopy(p.right, &fromTile->verts[v1 * 3]);
            // A portal on a tile's edge is only as wide as the link.
            if (link->side != 0xff && (link->bmin != 0 || link->bmax != 255)) {
                const float s = 1.0f / 255.0f;
                const float tmin = link->bmin * s;
                const float tmax = link->bmax * s;
                dtVlerp(p.left, &fromTile->verts[v0 * 3], &fromTile->verts[v1 * 3], tmin);
                dtVlerp(p.right, &fromTile->verts[v0 * 3], &fromTile->verts[v1 * 3], tmax);
            }
            p.toType = toPoly->getType();
            p.from = from;
            p.to = to;
        }
        dtVcopy(left, p.left);
        dtVcopy(right, p.right);
        toType = p.toType;
        return true;
    }

    // The straightened path (the funnel over the portals), as Detour's search gives it with no
    // options. False when the path is of a kind left to Detour's own search.
    bool straightPath(const dtNavMesh& nav, const dtNavMeshQuery& query, float* out, unsigned char* flags,
                      dtPolyRef* refs, int maxOut, int& n) {
        n = 0;
        if (!dtVisfinite(pos_) || !dtVisfinite(target_) || npath_ <= 0 || !path_[0] || maxOut <= 0) return true;
        if (!stand(nav)) return true;
        float start[3];
        if (posInside_) dtVcopy(start, pos_);
        else if (dtStatusFailed(query.closestPointOnPolyBoundary(path_[0], pos_, start))) return true;
        const dtPolyRef last = path_[static_cast<size_t>(npath_ - 1)];
        if (!endKnown_ || endRef_ != last) {
            endKnown_ = false;
            if (dtStatusFailed(query.closestPointOnPolyBoundary(last, target_, end_))) return true;
            endRef_ = last;
            endKnown_ = true;
        }
        float end[3];
        dtVcopy(end, end_);

        // Adds a corner; false once the corners are complete.
        auto append = [&](const float* pos, unsigned char f, dtPolyRef ref) {
            if (n > 0 && dtVequal(&out[(n - 1) * 3], pos)) {
                flags[n - 1] = f;
                refs[n - 1] = ref;
                return true;
            }
            dtVcopy(&out[n * 3], pos);
            flags[n] = f;
            refs[n] = ref;
            ++n;
            return n < maxOut && f != DT_STRAIGHTPATH_END;
        };

        if (!append(start, DT_STRAIGHTPATH_START, path_[0])) return true;
        if (npath_ > 1) {
            float apex[3], portalLeft[3], portalRight[3];
            dtVcopy(apex, start);
            dtVcopy(portalLeft, apex);
            dtVcopy(portalRight, apex);
            int apexIndex = 0, leftIndex = 0, rightIndex = 0;
            unsigned char leftType = 0, rightType = 0;
            dtPolyRef leftRef = path_[0], rightRef = path_[0];
            for (int i = 0; i < npath_; ++i) {
                float left[3], right[3];
                unsigned char toType;
                if (i + 1 < npath_) {
                    bool unusual = false;
                    if (!portal(nav, i, left, right, toType, unusual)) {
                        if (unusual) return false;
                        // The path breaks off here: end on the polygon reached.
                        if (dtStatusFailed(query.closestPointOnPolyBoundary(path_[static_cast<size_t>(i)], target_, end)))
                            return true;
                        append(end, 0, path_[static_cast<size_t>(i)]);
                        return true;
                    }
                    // Starting right on the first portal: go on to the next.
                    if (i == 0) {
                        float t;
                        if (dtDistancePtSegSqr2D(apex, left, right, t) < dtSqr(0.001f)) continue;
                    }
                } else {
                    dtVcopy(left, end);
                    dtVcopy(right, end);
                    toType = DT_POLYTYPE_GROUND;
                }
                const dtPolyRef next = i + 1 < npath_ ? path_[static_cast<size_t>(i + 1)] : 0;
                if (dtTriArea2D(apex, portalRight, right) <= 0.0f) {
                    if (dtVequal(apex, portalRight) || dtTriArea2D(apex, portalLeft, right) > 0.0f) {
                        dtVcopy(portalRight, right);
                        rightRef = next;
                        rightType = toType;
                        rightIndex = i;
                    } else {
                        dtVcopy(apex, portalLeft);
                        apexIndex = leftIndex;
                        unsigned char f = 0;
                        if (!leftRef) f = DT_STRAIGHTPATH_END;
                        else if (leftType == DT_POLYTYPE_OFFMESH_CONNECTION) f = DT_STRAIGHTPATH_OFFMESH_CONNECTION;
                        if (!append(apex, f, leftRef)) return true;
                        dtVcopy(portalLeft, apex);
                        dtVcopy(portalRight, apex);
                        leftIndex = rightIndex = apexIndex;
                        i = apexIndex;
                        continue;
                    }
                }
                if (dtTriArea2D(apex, portalLeft, left) >= 0.0f) {
                    if (dtVequal(apex, portalLeft) || dtTriArea2D(apex, portalRight, left) < 0.0f) {
                        dtVcopy(portalLeft, left);
                        leftRef = next;
                        leftType = toType;
                        leftIndex = i;
                    } else {
                        dtVcopy(apex, portalRight);
                        apexIndex = rightIndex;
                        unsigned char f = 0;
                        if (!rightRef) f = DT_STRAIGHTPATH_END;
                        else if (rightType == DT_POLYTYPE_OFFMESH_CONNECTION) f = DT_STRAIGHTPATH_OFFMESH_CONNECTION;
                        if (!append(apex, f, rightRef)) return true;
                        dtVcopy(portalLeft, apex);
                        dtVcopy(portalRight, apex);
                        leftIndex = rightIndex = apexIndex;
                        i = apexIndex;
                        continue;
                    }
                }
            }
        }
        append(end, DT_STRAIGHTPATH_END, 0);
        return true;
    }

    float pos_[3] = {0, 0, 0};
    float target_[3] = {0, 0, 0};
    std::vector<dtPolyRef> path_;
    int npath_ = 0;
    // The position is known to lie inside the first polygon (it was stepped to within it).
    bool posInside_ = false;
    Stand stand_;
    // The first polygon comes nowhere else in the path.
    bool firstOnce_ = false;
    // The target clamped to the last polygon, while that polygon and the target stay.
    bool endKnown_ = false;
    dtPolyRef endRef_ = 0;
    float end_[3] = {0, 0, 0};
    std::vector<Portal> portals_;
};

#ifdef FP_NAV_SHADOW
}  // namespace
}  // namespace fp
#include <cstdio>
#include <cstdlib>
namespace fp {
namespace {
// Checks the corridor against Detour's own, operation by operation.
class CheckedCorridor {
public:
    void init(int maxPath) {
        c_.init(maxPath);
        d_.init(maxPath);
    }
    void reset(dtPolyRef ref, const float* pos) {
        c_.reset(ref, pos);
        d_.reset(ref, pos);
        check("reset");
    }
    void setCorridor(const float* target, const dtPolyRef* polys, int n) {
        c_.setCorridor(target, polys, n);
        d_.setCorridor(target, polys, n);
        check("set");
    }
    const float* getPos() const { return c_.getPos(); }
    const float* getTarget() const { return c_.getTarget(); }
    dtPolyRef getFirstPoly() const { return c_.getFirstPoly(); }
    dtPolyRef getLastPoly() const { return c_.getLastPoly(); }
    bool movePosition(const float* npos, const dtNavMesh& nav, dtNavMeshQuery& query, const dtQueryFilter& filter) {
        bool a = c_.movePosition(npos, nav, query, filter);
        bool b = d_.movePosition(npos, &query, &filter);
        if (a != b) fail("move result");
        check("move");
        return a;
    }
    int findCorners(float* v, unsigned char* f, dtPolyRef* p, int m, const dtNavMesh& nav, dtNavMeshQuery& query) {
        float v2[64 * 3];
        unsigned char f2[64];
        dtPolyRef p2[64];
        int a = c_.findCorners(v, f, p, m, nav, query);
        int b = d_.findCorners(v2, f2, p2, m, &query, nullptr);
        if (a != b) fail("corner count");
        if (std::memcmp(v, v2, sizeof(float) * 3 * static_cast<size_t>(a)) || std::memcmp(f, f2, static_cast<size_t>(a)) ||
            std::memcmp(p, p2, sizeof(dtPolyRef) * static_cast<size_t>(a)))
            fail("corners");
        static long calls = 0;
        if (++calls % 100000 == 0) std::fprintf(stderr, "shadow: %ld corner look-ups checked\n", calls);
        return a;
    }

private:
    [[noreturn]] static void fail(const char* what) {
        std::fprintf(stderr, "corridor differs: %s\n", what);
        std::abort();
    }
    void check(const char* what) {
        if (std::memcmp(c_.getPos(), d_.getPos(), 12) || std::memcmp(c_.getTarget(), d_.getTarget(), 12) ||
            c_.getPathCount() != d_.getPathCount() ||
            std::memcmp(c_.getPath(), d_.getPath(), sizeof(dtPolyRef) * static_cast<size_t>(d_.getPathCount())))
            fail(what);
    }
    Corridor c_;
    dtPathCorridor d_;
};
using AgentCorridor = CheckedCorridor;
#else
using AgentCorridor = Corridor;
#endif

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

struct Entry {
    WalkAgent* agent = nullptr;
    size_t serial = 0;  // registration order
    size_t rank = 0;    // place among the live agents in this step
    AgentCorridor corridor;
    bool live = false;
    dtPolyRef ref = 0;  // 0: off the mesh (or no mesh)
    Vec3 pos{};         // where the agent stands on the mesh
    Vec3 seen{};        // the object's position as last seen or written
    unsigned version = ~0u;
    unsigned destSerial = 0;
    bool planned = false;
    float curSpeed = 0;
    float replanTimer = 0;
    // Scratch of one step.
    Vec3 dir{};
    float allowed = 0;
    float step = 0;
    bool wantsMove = false;
    bool avoided = false;
    bool endIsTarget = false;  // the walk ends on the corridor's end, not short of it
    int ncorners = 0;
    float corners[kMaxCorners * 3] = {};
    unsigned char cornerFlags[kMaxCorners] = {};
    Vec3 push{};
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
    RecastNavWorld() { filter_.setIncludeFlags(kWalkFlag); }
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
        for (auto& e : entries_)
            if (e->live) {
                e->rank = live_.size();
                live_.push_back(e.get());
            }
        for (Entry* e : live_) {
            sync(*e);
            steer(*e, dt);
        }
        findPairs();
        avoid();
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
        const float extent = std::max(bmax[0] - bmin[0], bmax[2] - bmin[2]);
        Grid& g = grid_;
        g = Grid{};
        g.valid = true;
        g.settings = settings;
        g.cs = std::max(settings.cellSize, extent / 800.0f);
        g.ch = std::max({settings.cellHeight, (bmax[1] - bmin[1] + settings.agentHeight + 1) / 8000.0f,
                         settings.agentHeight / 250.0f});
        g.ox = bmin[0] - 2 * g.cs;
        g.oz = bmin[2] - 2 * g.cs;
        rcConfig& cfg = g.cfg;
        cfg.cs = g.cs;
        cfg.ch = g.ch;
        cfg.walkableSlopeAngle = settings.maxSlope;
        cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / g.ch));
        cfg.walkableClimb = static_cast<int>(std::floor(settings.maxClimb / g.ch));
        cfg.walkableRadius = static_cast<int>(std::ceil(std::max(0.0f, settings.agentRadius) / g.cs - 1e-3f));
        cfg.maxEdgeLen = static_cast<int>(12.0f / g.cs);
        cfg.maxSimplificationError = 1.3f;
        cfg.minRegionArea = 4;
        cfg.mergeRegionArea = 400;
        cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
        cfg.detailSampleDist = g.cs * 6;
        cfg.detailSampleMaxError = g.ch;
        g.border = cfg.walkableRadius + 3;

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
            if (traceCache().find(key, j->traced)) continue;
            fresh.push_back(j);
            freshKeys.push_back(std::move(key));
        }
        forEachJob(fresh, [&](TileJob& j) { traceTile(grid_, j); });
        for (size_t i = 0; i < fresh.size(); ++i) traceCache().add(std::move(freshKeys[i]), fresh[i]->traced);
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
        // Last, a box around the point that holds the whole mesh.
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
                e.cachedCorners =
                    e.corridor.findCorners(e.corners, e.cornerFlags, polys, kMaxCorners, *mesh_, *query_);
                e.cornersRev = e.corridorRev;
            }
            e.ncorners = e.cachedCorners;
            // Standing where the walk ended, as in the last step: all comes out as it did then.
#ifdef FP_NAV_SHADOW
            const Arrived m = e.arrived;
#else
            const Arrived& m = e.arrived;
#endif
            if (m.valid && m.rev == e.corridorRev && m.pos == e.pos && m.dest == a.destination_ &&
                m.stop == a.stoppingDistance) {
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
            if (mesh_) e.arrived = {true, e.corridorRev, e.pos, a.destination_, a.stoppingDistance, a.remaining_,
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

    struct Pair {
        Entry* a;
        Entry* b;
        uint64_t order;  // by the first's registration, then the second's
    };
    struct AlongX {
        float x;
        size_t serial;
        Entry* e;
    };

    void findPairs() {
        pairs_.clear();
        auto before = [](const AlongX& a, const AlongX& b) {
            if (a.x != b.x) return a.x < b.x;
            return a.serial < b.serial;
        };
        if (byXLive_ != liveChanges_) {
            byXLive_ = liveChanges_;
            byX_.clear();
            for (Entry* e : live_) byX_.push_back({e->pos.x, e->serial, e});
            std::sort(byX_.begin(), byX_.end(), before);
        } else {
            // The same agents as last frame, a little moved: the order is mended in place (the keys
            // are all different, so the order is the one a full sort gives).
            for (AlongX& s : byX_) s.x = s.e->pos.x;
            for (size_t i = 1; i < byX_.size(); ++i) {
                AlongX v = byX_[i];
                size_t j = i;
                for (; j > 0 && before(v, byX_[j - 1]); --j) byX_[j] = byX_[j - 1];
                byX_[j] = v;
            }
        }
        float maxR = 0;
        for (const AlongX& s : byX_) maxR = std::max(maxR, s.e->agent->radius);
        const float range = 2 * maxR + kLookAhead + 0.1f;
        for (size_t i = 0; i < byX_.size(); ++i) {
            Entry* a = byX_[i].e;
            for (size_t j = i + 1; j < byX_.size(); ++j) {
                if (byX_[j].x - byX_[i].x > range) break;
                Entry* b = byX_[j].e;
                float dz = b->pos.z - a->pos.z;
                if (std::fabs(dz) > range) continue;
                float dy = std::fabs(b->pos.y - a->pos.y);
                if (dy > std::max(a->agent->height, b->agent->height)) continue;
                if (a->serial > b->serial) std::swap(a, b);
                pairs_.push_back({a, b, (static_cast<uint64_t>(a->serial) << 32) | static_cast<uint64_t>(b->serial)});
                a = byX_[i].e;
            }
        }
        sortPairs();
    }

    // Sorts the pairs by their order, the first's registration and then the second's: counted out
    // by the first's place among the live agents (which are in registration order), then each
    // agent's few pairs put in order by the second. The orders are all different, so this is the
    // order any sort gives.
    void sortPairs() {
        const size_t n = live_.size();
        pairStart_.assign(n + 1, 0);
        for (const Pair& p : pairs_) ++pairStart_[p.a->rank + 1];
        for (size_t i = 0; i < n; ++i) pairStart_[i + 1] += pairStart_[i];
        pairNext_.assign(pairStart_.begin(), pairStart_.end() - 1);
        sortedPairs_.resize(pairs_.size());
        for (const Pair& p : pairs_) sortedPairs_[pairNext_[p.a->rank]++] = p;
        for (size_t r = 0; r < n; ++r) {
            const size_t lo = pairStart_[r], hi = pairStart_[r + 1];
            for (size_t i = lo + 1; i < hi; ++i) {
                const Pair v = sortedPairs_[i];
                size_t j = i;
                for (; j > lo && v.order < sortedPairs_[j - 1].order; --j) sortedPairs_[j] = sortedPairs_[j - 1];
                sortedPairs_[j] = v;
            }
        }
#ifdef FP_NAV_SHADOW
        std::sort(pairs_.begin(), pairs_.end(), [](const Pair& x, const Pair& y) { return x.order < y.order; });
        for (size_t i = 0; i < pairs_.size(); ++i)
            if (pairs_[i].order != sortedPairs_[i].order) std::abort();
#endif
        pairs_.swap(sortedPairs_);
    }

    // `self` steers around `other`, which it gives way to (or shares the way with).
    static void steerAround(Entry& self, const Entry& other) {
        if (!self.wantsMove) return;
        Vec3 dh = flat(self.dir);
        float dl = dh.length();
        if (dl < 1e-5f) return;
        dh = dh / dl;
        Vec3 r = flat(other.pos - self.pos);
        float dist = r.length();
        float minD = self.agent->radius + other.agent->radius;
        float range = minD + kLookAhead;
        if (dist >= range) return;
        Vec3 rn = dist > 1e-5f ? r / dist : dh;
        float along = dot(dh, rn);
        if (along <= 0) return;  // beside or behind
        float w = std::clamp((range - dist) / kLookAhead, 0.0f, 1.0f);
        Vec3 side{rn.z, 0, -rn.x};
        if (dot(side, dh) < 0) side = -side;
        Vec3 out = dh - rn * (along * w);
        // Head on: step aside to the right, the same way every time.
        if (out.length() < 0.3f) {
            if (std::fabs(dot(side, dh)) < 1e-3f) side = Vec3{dh.z, 0, -dh.x};
            out += side * (0.3f * w);
        }
        out = out.normalized();
        self.dir = Vec3{out.x, 0, out.z};
        self.avoided = true;
    }

    void avoid() {
        for (const Pair& p : pairs_) {
            int pa = p.a->agent->avoidancePriority, pb = p.b->agent->avoidancePriority;
            if (pb <= pa) steerAround(*p.a, *p.b);
            if (pa <= pb) steerAround(*p.b, *p.a);
        }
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
        bool any = false;
        for (Entry* e : live_) e->push = {};
        for (const Pair& p : pairs_) {
            Entry& a = *p.a;
            Entry& b = *p.b;
            Vec3 r = flat(a.pos - b.pos);  // from b to a
            float dist = r.length();
            float minD = a.agent->radius + b.agent->radius;
            if (dist >= minD) continue;
            Vec3 n;
            if (dist > 1e-5f) {
                n = r / dist;
            } else {
                // Standing on the same spot: part along a direction fixed by the pair.
                uint32_t h = static_cast<uint32_t>(a.serial * 2654435761u) ^ static_cast<uint32_t>(b.serial * 40503u);
                float ang = static_cast<float>(h % 360u) * kDegToRad;
                n = {std::sin(ang), 0, std::cos(ang)};
            }
            float overlap = minD - dist;
            int pa = a.agent->avoidancePriority, pb = b.agent->avoidancePriority;
            if (pa < pb) b.push -= n * overlap;
            else if (pb < pa) a.push += n * overlap;
            else {
                a.push += n * (overlap * 0.5f);
                b.push -= n * (overlap * 0.5f);
            }
            any = true;
        }
        if (!any) return;
        for (Entry* e : live_) {
            if (e->push.lengthSquared() < 1e-12f) continue;
            float len = e->push.length();
            float maxPush = std::max(0.05f, e->agent->radius);
            if (len > maxPush) e->push = e->push * (maxPush / len);
            moveTo(*e, e->pos + e->push);
        }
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
    dtNavMesh* nav_ = nullptr;   // the tiles
    dtNavMesh* mesh_ = nullptr;  // nav_ while it holds a tile, else none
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
    // The live agents along x, kept from frame to frame while they stay the same agents.
    std::vector<AlongX> byX_;
    unsigned liveChanges_ = 0, byXLive_ = ~0u;
    std::vector<Pair> pairs_;
    std::vector<Pair> sortedPairs_;
    std::vector<size_t> pairStart_, pairNext_;
};

}  // namespace

std::unique_ptr<NavWorld> makeNavWorld() { return std::make_unique<RecastNavWorld>(); }

}  // namespace fp
