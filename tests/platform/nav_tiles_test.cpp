// The walking mesh's tiles: the solids traced from visuals, the trace of one tile, the copy of a
// tile covered all over by open ground, and the traces kept across worlds.
#include <gtest/gtest.h>

#include <DetourAlloc.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/nav_tiles.h"

namespace fp::nav {
namespace {

// Builds solids from visuals and checks the vertical span they fill, then takes tile jobs through
// the trace, the packing and the cache. solidOfShape makes an object with one Visual and turns it
// into the Solid that a test probes or that Floor lays under its grid. Floor hands out jobs that
// point at its ground; traceTile fills a job's traced mesh, and packTile, which must come after
// it, turns that mesh into the job's data, size and polys. The last two tests cover the key a
// trace is kept under and the cache that holds traces by key.
Solid solidOfShape(Scene& scene, Visual::Shape shape, Vec3 at, Vec3 size, bool walkable = true) {
    auto& o = scene.create("shape");
    o.setPosition(at);
    auto& v = o.add<Visual>();
    v.shape = shape;
    v.size = size;
    v.walkable = walkable;
    Solid s;
    EXPECT_TRUE(solidOf(o, v, s));
    return s;
}

TEST(NavTiles, SolidsAreSolidFromTheirBottomToTheirTopInsideTheirSides) {
    Engine engine;
    Scene& scene = engine.newScene("solids");
    const Solid box = solidOfShape(scene, Visual::Shape::Box, {0, 1, 0}, {2, 2, 2});
    // The ramp rises along +z from y 0 at z = -2 to y 1 at z = 2.
    const Solid ramp = solidOfShape(scene, Visual::Shape::Ramp, {10, 0.5f, 0}, {2, 1, 4});
    // The post alone is made not walkable. Being widened does not move the sides that column
    // reads: x 21.1 is 0.1 beyond the rim of radius 1 and must miss.
    const Solid post = solidOfShape(scene, Visual::Shape::Cylinder, {20, 1, 0}, {2, 2, 2}, false);
    EXPECT_TRUE(post.widen) << "obstacles are widened so that thin ones still block";
    struct Case {
        const char* what;
        const Solid& solid;
        float x, z, slack;
        bool hit;
        float bottom, top;
    };
    // The box spans x -1 to 1, so x 1.05 misses by 0.05 until a slack of 0.1 lets it in. The
    // ramp's top at z is (z + 2) / 4: 0.125 at z -1.5 and 0.875 at z 1.5.
    const Case cases[] = {
        {"box centre", box, 0, 0, 0, true, 0, 2},           {"box near its side", box, 0.99f, -0.99f, 0, true, 0, 2},
        {"beside the box", box, 1.05f, 0, 0, false, 0, 0},  {"beside the box, within the slack", box, 1.05f, 0, 0.1f, true, 0, 2},
        {"ramp foot", ramp, 10, -1.5f, 0, true, 0, 0.125f}, {"ramp middle", ramp, 10, 0, 0, true, 0, 0.5f},
        {"ramp head", ramp, 10, 1.5f, 0, true, 0, 0.875f},  {"past the ramp's head", ramp, 10, 2.1f, 0, false, 0, 0},
        {"post centre", post, 20, 0, 0, true, 0, 2},        {"outside the post's rim", post, 21.1f, 0, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float bottom = 0, top = 0;
        int topPlane = -1;
        ASSERT_EQ(c.solid.column(c.x, c.z, c.slack, bottom, top, topPlane), c.hit);
        // On a miss the zeros in the table are only fillers, so the bounds are not compared.
        if (!c.hit) continue;
        EXPECT_NEAR(bottom, c.bottom, 1e-4f);
        EXPECT_NEAR(top, c.top, 1e-4f);
    }
}

// A grid over a floor a few tiles wide, and the job of one of its tiles.
struct Floor {
    // The order of the members matters, as they are initialized from top to bottom: the scene
    // needs the engine, the ground the scene, and the grid the ground's bounds.
    Engine engine;
    Scene& scene = engine.newScene("floor");
    Solid ground = solidOfShape(scene, Visual::Shape::Box, {0, -0.5f, 0}, {40, 1, 40});
    Grid grid = [this] {
        const float lo[3] = {ground.lo.x, ground.lo.y, ground.lo.z}, hi[3] = {ground.hi.x, ground.hi.y, ground.hi.z};
        return makeGrid(NavSettings{}, lo, hi);
    }();
    // The job keeps a pointer to this Floor's ground, so the Floor must outlive it.
    TileJob job(int tx, int tz) const {
        TileJob j;
        j.tx = tx;
        j.tz = tz;
        j.solids = {&ground};
        j.anyWalkable = true;
        return j;
    }
};

std::string dataOf(const TileJob& j) { return std::string(reinterpret_cast<const char*>(j.data), static_cast<size_t>(j.size)); }

TEST(NavTiles, ATileOfOpenGroundCopiedFromAnotherPacksAsItsOwnTraceWould) {
    Floor f;
    TileJob first = f.job(1, 1), own = f.job(2, 1);
    ASSERT_TRUE(reaches(f.grid, f.ground, 2, 1));
    ASSERT_TRUE(uniformTile(f.grid, first));
    ASSERT_TRUE(uniformTile(f.grid, own));
    EXPECT_EQ(first.key, own.key);
    traceTile(f.grid, first);
    traceTile(f.grid, own);
    ASSERT_TRUE(first.traced && own.traced);
    TileJob copy = f.job(2, 1);
    // The copy is never traced itself. It stands at (2, 1) with the mesh traced at (1, 1), so
    // equal bytes below show that packing leaves nothing of the first tile's place in the data.
    copy.traced = first.traced;
    packTile(f.grid, own);
    packTile(f.grid, copy);
    ASSERT_TRUE(own.data && copy.data);
    EXPECT_GT(own.polys, 0);
    EXPECT_EQ(dataOf(own), dataOf(copy));
    dtFree(own.data);
    dtFree(copy.data);
    // A tile on the floor's edge is not covered all over.
    TileJob edge = f.job(f.grid.tileOf(f.ground.hi.x, f.grid.ox), 1);
    EXPECT_FALSE(uniformTile(f.grid, edge));
}

TEST(NavTiles, ATracesKeyChangesWithEverythingItIsMadeFrom) {
    Floor f;
    const std::string key = traceKey(f.grid, f.job(1, 1));
    EXPECT_EQ(traceKey(f.grid, f.job(1, 1)), key);
    EXPECT_NE(traceKey(f.grid, f.job(2, 1)), key) << "another tile";
    Solid moved = f.ground;
    // Only one plane's offset changes here, while lo and hi stay as they were.
    moved.planes[0].d += 1e-3f;
    TileJob other = f.job(1, 1);
    other.solids = {&moved};
    EXPECT_NE(traceKey(f.grid, other), key) << "a solid's face";
    Solid widened = f.ground;
    widened.widen = true;
    other.solids = {&widened};
    EXPECT_NE(traceKey(f.grid, other), key) << "a solid widened";
    NavSettings taller;
    taller.agentHeight = 2.5f;
    const float lo[3] = {f.ground.lo.x, f.ground.lo.y, f.ground.lo.z}, hi[3] = {f.ground.hi.x, f.ground.hi.y, f.ground.hi.z};
    EXPECT_NE(traceKey(makeGrid(taller, lo, hi), f.job(1, 1)), key) << "the agents' height";
}

TEST(NavTiles, TheTraceCacheKeepsTracesByKeyAndDropsTheOldestFirst) {
    // Every trace gets the same 1000 verts, so all weigh the same, and polys serves only to tell
    // them apart.
    auto trace = [](int polys) {
        auto t = std::make_shared<TileMesh>();
        t->npolys = polys;
        t->verts.resize(1000);
        return t;
    };
    const size_t each = 64 + 1 + bytesOf(*trace(1));
    TraceCache cache(3 * each);
    std::shared_ptr<const TileMesh> out;
    EXPECT_FALSE(cache.find("a", out));
    cache.add("a", trace(1));
    cache.add("b", nullptr);   // a tile that traced to nothing is known too
    cache.add("a", trace(9));  // the first trace of a key stays
    ASSERT_TRUE(cache.find("a", out));
    EXPECT_EQ(out->npolys, 1);
    ASSERT_TRUE(cache.find("b", out));
    // Before this find, out held the trace of "a", so null shows that it was overwritten. True
    // with a null trace means known to be empty; false means not known.
    EXPECT_FALSE(out);
    cache.add("c", trace(3));
    // The room is for three full traces. "a", "c" and "d" fill it and the empty "b" takes a little
    // more, so one entry must go. That it is "a" also shows that adding "a" again did not make it
    // younger.
    cache.add("d", trace(4));
    EXPECT_FALSE(cache.find("a", out)) << "the oldest went first";
    for (const char* k : {"b", "c", "d"}) EXPECT_TRUE(cache.find(k, out)) << k;
}

}  // namespace
}  // namespace fp::nav
