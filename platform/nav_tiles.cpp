/*
 * Turns the solid shapes of a scene into navigation mesh tiles with Recast and Detour. A visual is
 * reduced to planes facing outward from a convex solid, and one grid, shared by the tiles, fixes
 * cell sizes, origin and border. A job is a tile's place and its solids; tracing it runs Recast
 * and leaves a mesh in the job, and packing turns that mesh, or one borrowed from another tile,
 * into Detour data. Packing therefore comes after a trace has been set, and does nothing without
 * one. Keys made of exact values tell when a trace can be used again, and a cache limited in bytes
 * holds traces under a lock.
 */
#include "platform/nav_tiles.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>

namespace fp::nav {

// A box from its eight corners, indexed by bits: 1 is +x, 2 is +y, 4 is +z.
void boxFaces(Solid& s, const Vec3 (&c)[8]) {
    Vec3 inside{};
    for (const Vec3& p : c) inside += p * 0.125f;
    // Each row is three corners of one face, which share one bit: 0, 2 and 6 all lack bit 1, so
    // they span the -x face, while 1, 3 and 7 all have it and span +x. The order within a row does
    // not give the outward side; the middle point does.
    static constexpr int faces[6][3] = {{0, 2, 6}, {1, 3, 7}, {0, 1, 5}, {2, 3, 7}, {0, 1, 3}, {4, 5, 7}};
    for (const auto& f : faces) s.face(c[f[0]], c[f[1]], c[f[2]], inside);
}

// Fills `s` with the planes of the visual's shape in world space. False means there is nothing to
// trace: a shape without a solid, a plane without a usable normal, or too few planes.
bool solidOf(const SceneObject& obj, const Visual& v, Solid& s) {
    s.walkable = v.walkable;
    // What cannot be walked on is widened by half a cell when columns are tested. A wall 0.05
    // thick could slip between cell centres 0.2 apart; widened by 0.1 on each side it is 0.25
    // thick and catches at least one.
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
            // Bit 1 of `i` stays the x bit, bit 2 moves up to become the z bit (4), and 2 is set
            // for the upper face. So 0, 1, 2, 3 fill corners 2, 3, 6, 7.
            for (int i = 0; i < 4; ++i) c[(i & 1) | ((i & 2) << 1) | 2] = at(i & 1 ? h.x : -h.x, 0, i & 2 ? h.z : -h.z);
            Vec3 n = cross(c[6] - c[2], c[3] - c[2]).normalized();
            // The normal is turned upward so that the slab hangs below the plane even when the
            // object is upside down.
            if (n.y < 0) n = -n;
            // A unit normal has a squared length of 1, so a much shorter one means the plane's
            // edges gave no direction.
            if (n.lengthSquared() < 0.5f) return false;
            // The lower corners 0, 1, 4 and 5 are the upper ones moved 0.05 along the normal, so
            // the walking surface itself stays exactly on the plane.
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
            // The centroid of the ramp's triangular cross-section: of its three corners two are at
            // -h.y and one at +h.y, which averages -h.y / 3, and two are at +h.z and one at -h.z,
            // which averages h.z / 3.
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
            // All these shapes become an upright prism with twelve sides, as high as the visual's
            // size. The corners lie on the ellipse, so the flats fall a little inside it: for a
            // radius of 1 their middles are at cos 15°, about 0.966.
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
    // Four planes are the fewest that can enclose a volume.
    return s.planes.size() >= 4;
}

// Compares exactly, without tolerance, so the smallest change in a setting counts as a different
// one.
bool sameSettings(const NavSettings& a, const NavSettings& b) {
    return a.cellSize == b.cellSize && a.cellHeight == b.cellHeight && a.agentHeight == b.agentHeight &&
           a.agentRadius == b.agentRadius && a.maxClimb == b.maxClimb && a.maxSlope == b.maxSlope;
}

// The planes are compared in order and exactly. The same shape with its planes listed differently
// counts as changed.
bool sameSolid(const Solid& a, const Solid& b) {
    if (a.walkable != b.walkable || a.widen != b.widen || !(a.lo == b.lo) || !(a.hi == b.hi)) return false;
    if (a.planes.size() != b.planes.size()) return false;
    for (size_t i = 0; i < a.planes.size(); ++i)
        if (!(a.planes[i].n == b.planes[i].n) || a.planes[i].d != b.planes[i].d) return false;
    return true;
}

Grid makeGrid(const NavSettings& settings, const float (&bmin)[3], const float (&bmax)[3]) {
    const float extent = std::max(bmax[0] - bmin[0], bmax[2] - bmin[2]);
    Grid g;
    g.valid = true;
    g.settings = settings;
    // Keeps the longer side of the scene to about 800 cells: with an extent of 400, a requested
    // cell size of 0.25 becomes 0.5.
    g.cs = std::max(settings.cellSize, extent / 800.0f);
    // The height range has to fit Recast's limited span heights, and the agent's height has to
    // stay near 250 cells at most. A scene 1597 high with an agent 2 high needs at least 1600 /
    // 8000 = 0.2.
    g.ch =
        std::max({settings.cellHeight, (bmax[1] - bmin[1] + settings.agentHeight + 1) / 8000.0f, settings.agentHeight / 250.0f});
    g.ox = bmin[0] - 2 * g.cs;
    g.oz = bmin[2] - 2 * g.cs;
    rcConfig& cfg = g.cfg;
    cfg.cs = g.cs;
    cfg.ch = g.ch;
    cfg.walkableSlopeAngle = settings.maxSlope;
    // Height is rounded up and climb down, so rounding does not grant the agent a lower ceiling or
    // a higher step than asked. With cells 0.2 high, a climb of 0.5 becomes 2 cells.
    cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / g.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(settings.maxClimb / g.ch));
    // The small subtraction keeps a radius of whole cells from gaining one through rounding: 0.6 /
    // 0.2 may come out just above 3 and must still give 3. A negative radius counts as zero.
    cfg.walkableRadius = static_cast<int>(std::ceil(std::max(0.0f, settings.agentRadius) / g.cs - 1e-3f));
    cfg.maxEdgeLen = static_cast<int>(12.0f / g.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 4;
    cfg.mergeRegionArea = 400;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = g.cs * 6;
    cfg.detailSampleMaxError = g.ch;
    // Each tile is traced this many cells beyond its edge, so that erosion by the agent's radius
    // sees what stands next door and neighbouring tiles agree along their common edge.
    g.border = cfg.walkableRadius + 3;
    return g;
}

// The Recast settings for one tile, with its bounds including the border. The job needs at least
// one solid, since the vertical bounds come from the solids alone. Tracing and packing both call
// this, so their bounds agree.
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
    // Worked out from whole grid columns rather than added up from tile to tile, so neighbours
    // place a shared column at the same spot.
    cfg.bmin[0] = g.ox + static_cast<float>(col0) * cs;
    cfg.bmin[2] = g.oz + static_cast<float>(row0) * cs;
    cfg.bmax[0] = g.ox + static_cast<float>(col0 + cfg.width) * cs;
    cfg.bmax[2] = g.oz + static_cast<float>(row0 + cfg.height) * cs;
    // On whole cells, so that surfaces at whole multiples of the cell height come out exact.
    cfg.bmin[1] = (std::floor(ylo / ch) - 1) * ch;
    // Leaves room for an agent to stand on the highest top.
    cfg.bmax[1] = yhi + g.settings.agentHeight + ch;
    return cfg;
}

// Whether the solid takes part in the trace of tile (tx, tz): whether some column of the tile's
// heightfield may pass through it. Its sides are planes, so the corners of the heightfield tell.
bool reaches(const Grid& g, const Solid& s, int tx, int tz) {
    const float cs = g.cs;
    const int B = g.border;
    // The rectangle tested is one cell larger on every side than the tile's heightfield.
    const float x0 = g.ox + static_cast<float>(tx * kTileCells - B - 1) * cs;
    const float z0 = g.oz + static_cast<float>(tz * kTileCells - B - 1) * cs;
    const float x1 = g.ox + static_cast<float>((tx + 1) * kTileCells + B + 1) * cs;
    const float z1 = g.oz + static_cast<float>((tz + 1) * kTileCells + B + 1) * cs;
    const float slack = s.widen ? cs * 0.5f : 0.0f;
    for (const FacePlane& p : s.planes) {
        // Only upright planes can rule out a whole column; sloped and level ones merely bound its
        // height.
        if (std::fabs(p.n.y) >= 1e-6f) continue;
        // Moves the side out as if a square of half-width `slack` were swept along it: a normal of
        // (0.6, 0, 0.8) and a slack of 0.1 move it 0.14. The last term leans towards keeping a
        // solid that only touches.
        const float d = p.d + slack * (std::fabs(p.n.x) + std::fabs(p.n.z)) + 1e-3f;
        // When all four corners are beyond one side, so is everything between them. A solid that
        // misses the tile without one such side is kept, which costs time but does not change the
        // trace.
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
            // A slanting plane would make the height differ from cell to cell.
            if (!vertical && (p.n.x != 0 || p.n.z != 0)) return false;
        }
        const float slack = s.widen ? g.cs * 0.5f : 0.0f;
        // The corners, one cell beyond the heightfield, must be inside every side. The solid is
        // convex, so the whole rectangle then is.
        for (float x : {cfg.bmin[0] - g.cs, cfg.bmax[0] + g.cs})
            for (float z : {cfg.bmin[2] - g.cs, cfg.bmax[2] + g.cs})
                for (const FacePlane& p : s.planes)
                    if (std::fabs(p.n.y) < 1e-6f && p.d - p.n.x * x - p.n.z * z < 1e-3f) return false;
        float bottom, top;
        int topPlane;
        // With level planes and full cover, the column at the centre stands for every column of
        // the tile.
        if (!s.column(0.5f * (cfg.bmin[0] + cfg.bmax[0]), 0.5f * (cfg.bmin[2] + cfg.bmax[2]), slack, bottom, top, topPlane))
            return false;
        const bool level = s.planes[static_cast<size_t>(topPlane)].n.y >= std::cos(g.settings.maxSlope * kDegToRad);
        // Holds heights and flags but no x or z, so tiles in different places can have equal keys.
        // The solid's own low and high are included because they set the heightfield's vertical
        // bounds.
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
    // Frees the Recast objects on every way out, including the early returns below.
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
    // Any early return leaves `job.traced` unset, and packing then skips the tile.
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
            float inLo = -1e9f, inHi = 1e9f;        // cells surely inside every side
            float maybeLo = -1e9f, maybeHi = 1e9f;  // cells not surely outside any
            for (size_t i : sides) {
                const FacePlane& p = sd.planes[i];
                // What a side leaves for x in this row: a point is inside while p.n.x * x is at
                // most `a`.
                const float a = p.d - p.n.z * z + slack * (std::fabs(p.n.x) + std::fabs(p.n.z));
                // A side running along x is the same for the whole row. Well outside it, the row
                // is emptied; close to it, no cell counts as surely inside.
                if (p.n.x == 0) {
                    if (a < -kMargin) maybeHi = -1e9f;
                    if (a <= kMargin) inHi = -1e9f;
                } else if (p.n.x > 0) {
                    // This side limits x from above. With p.n.x = 1 and `a` = 3, points up to
                    // 2.999 are surely inside and those past 3.001 surely outside.
                    inHi = std::min(inHi, cellAt((a - kMargin) / p.n.x));
                    maybeHi = std::min(maybeHi, cellAt((a + kMargin) / p.n.x));
                } else {
                    // Dividing by a negative p.n.x turns the inequality round, so here the side
                    // limits x from below.
                    inLo = std::max(inLo, cellAt((a - kMargin) / p.n.x));
                    maybeLo = std::max(maybeLo, cellAt((a + kMargin) / p.n.x));
                }
            }
            // The range to visit is a cell wider than worked out, as a cell too many is still
            // turned down by the full test. The range taken as inside is a cell narrower, since
            // its cells skip that test.
            const int from = std::max(x0, static_cast<int>(std::max(-1e6f, std::floor(maybeLo))) - 1);
            const int to = std::min(x1, static_cast<int>(std::min(1e6f, std::ceil(maybeHi))) + 1);
            const int insideFrom = static_cast<int>(std::max(-1e6f, std::ceil(inLo))) + 1;
            const int insideTo = static_cast<int>(std::min(1e6f, std::floor(inHi))) - 1;
            for (int cx = from; cx <= to; ++cx) {
                const float x = g.ox + (static_cast<float>(col0 + cx) + 0.5f) * cs;
                float bottom, top;
                int topPlane;
                const bool inside = cx >= insideFrom && cx <= insideTo;
                if (!sd.column(x, z, slack, bottom, top, topPlane, inside)) continue;
                // The bottom is rounded down and the top to the nearest cell, and a span is at
                // least one cell thick. Holding the bottom to maxSpan - 1 leaves room for that.
                // With cells 0.2 high, 0.5 to 1.0 above the base becomes 2 to 5.
                int smin = std::clamp(static_cast<int>(std::floor((bottom - cfg.bmin[1]) / ch)), 0, maxSpan - 1);
                int smax = std::clamp(static_cast<int>(std::lround((top - cfg.bmin[1]) / ch)), smin + 1, maxSpan);
                bool walk = sd.walkable && sd.planes[static_cast<size_t>(topPlane)].n.y >= cosSlope;
                if (!rcAddSpan(&ctx, *m.hf, cx, cz, static_cast<unsigned short>(smin), static_cast<unsigned short>(smax),
                               walk ? RC_WALKABLE_AREA : RC_NULL_AREA, cfg.walkableClimb))
                    return;
            }
        }
    }
    // The filters run in this order: low obstacles an agent can step onto are made walkable first,
    // and then ledges and places without headroom are taken out, which may include some of those.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *m.hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *m.hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *m.hf);
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *m.hf, *m.chf)) return;
    // Moves the walkable area in from walls and edges by the radius, before regions are made from
    // it, so that the agent's centre may use all that is left.
    if (cfg.walkableRadius > 0 && !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *m.chf)) return;
    // Monotone partitioning needs no distance field, which is why none is built.
    if (!rcBuildRegionsMonotone(&ctx, *m.chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return;
    if (!rcBuildContours(&ctx, *m.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *m.cset)) return;
    if (!rcBuildPolyMesh(&ctx, *m.cset, cfg.maxVertsPerPoly, *m.pmesh)) return;
    if (!rcBuildPolyMeshDetail(&ctx, *m.pmesh, *m.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *m.dmesh)) return;
    const rcPolyMesh& pm = *m.pmesh;
    const rcPolyMeshDetail& dm = *m.dmesh;
    // A tile without polygons ends like a failed one, with no trace. More polygons than kPolyBits
    // bits can number are refused as well.
    if (pm.npolys == 0 || pm.npolys > (1 << kPolyBits)) return;
    auto t = std::make_shared<TileMesh>();
    t->nverts = pm.nverts;
    t->npolys = pm.npolys;
    t->nvp = pm.nvp;
    t->verts.assign(pm.verts, pm.verts + 3 * pm.nverts);
    // Each polygon takes two runs of nvp values: its vertex indices, then its neighbours.
    // Everything is copied because the Recast meshes are freed on return.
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
    // Set only once the mesh is complete, so a job holds a whole trace or none from here.
    job.traced = std::move(t);
}

// Makes the Detour data of the job's tile from its trace, moved over to the tile when the trace
// is another tile's.
void packTile(const Grid& g, TileJob& job) {
    if (!job.traced) return;
    // Works on a copy, because the trace may be shared with other tiles and must not be moved
    // itself.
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
        // Only the detail vertices are in world units and need moving. The polygon vertices count
        // cells from bmin and follow it.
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
    // Detour takes the agent's measures in world units, not in the cell counts Recast was given.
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
    // On failure the job is left without data, and its polygon count and bounds are not touched.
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
    // Appends the raw bytes, so keys match only when the values are the same to the bit.
    auto put = [&k](const auto& v) { k.append(reinterpret_cast<const char*>(&v), sizeof v); };
    const rcConfig& c = g.cfg;
    // The tile's place is part of this key, unlike the key of a uniform tile, so a match needs no
    // moving.
    put(g.ox), put(g.oz), put(g.cs), put(g.ch), put(g.border), put(job.tx), put(job.tz);
    put(c.walkableSlopeAngle), put(c.walkableHeight), put(c.walkableClimb), put(c.walkableRadius);
    put(c.maxEdgeLen), put(c.maxSimplificationError), put(c.minRegionArea), put(c.mergeRegionArea);
    put(c.maxVertsPerPoly), put(c.detailSampleDist), put(c.detailSampleMaxError);
    put(g.settings.agentHeight), put(g.settings.maxSlope);
    for (const Solid* s : job.solids) {
        put(s->lo), put(s->hi), put(s->walkable), put(s->widen);
        const size_t n = s->planes.size();
        // The count marks where a solid's planes end, so two different lists of solids cannot run
        // together into the same bytes.
        put(n);
        for (const FacePlane& p : s->planes) put(p.n), put(p.d);
    }
    return k;
}

// Elements times their size: two bytes for vertices, polygons and flags, one for areas and detail
// triangles, four for detail meshes and detail vertices.
size_t bytesOf(const TileMesh& t) {
    return sizeof t + 2 * (t.verts.size() + t.polys.size() + t.flags.size()) + t.areas.size() + t.dtris.size() +
           4 * (t.dmeshes.size() + t.dverts.size());
}

// Keeps a trace under its key and drops the oldest additions when the total passes the limit. A
// null trace is kept too, so a tile that gave nothing can be remembered.
void TraceCache::add(std::string key, std::shared_ptr<const TileMesh> t) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Measured before `t` is moved into the map. The 64 is a flat allowance per entry.
    const size_t size = key.size() + (t ? bytesOf(*t) : 0) + 64;
    // A key already present keeps its first trace and is not counted again.
    if (!map_.emplace(key, std::move(t)).second) return;
    order_.emplace_back(std::move(key), size);
    bytes_ += size;
    // Entries leave in the order they were added, however recently they were used. One larger than
    // the whole limit pushes out everything, itself included.
    while (bytes_ > maxBytes_ && !order_.empty()) {
        map_.erase(order_.front().first);
        bytes_ -= order_.front().second;
        order_.pop_front();
    }
}

}  // namespace fp::nav
