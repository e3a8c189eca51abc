// Stepping 250 walking agents over a park-sized mesh with obstacles; building that mesh from
// scratch, and tracing again the few tiles a change of geometry reaches.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/engine.h"
#include "platform/nav.h"
#include "platform/visuals.h"

namespace fp {
namespace {

void addBox(Scene& s, Vec3 centre, Vec3 size, bool walkable) {
    auto& o = s.create(walkable ? "floor" : "block");
    o.setPosition(centre);
    auto& v = o.add<Visual>();
    v.size = size;
    v.walkable = walkable;
    v.solid = !walkable;
}

// A 60 x 60 park with a grid of blocks to walk around.
void buildPark(Scene& s) {
    addBox(s, {0, -0.5f, 0}, {60, 1, 60}, true);
    for (int i = -2; i <= 2; ++i)
        for (int j = -2; j <= 2; ++j) addBox(s, {i * 10.0f, 1, j * 10.0f}, {3, 2, 3}, false);
}

// An engine with a scene holding the park and a walking world, not yet started.
struct Park {
    Engine engine;
    Scene& scene = engine.newScene("bench");
    Park() {
        scene.setNav(makeNavWorld());
        buildPark(scene);
    }
};

void BM_Step250Agents(benchmark::State& state) {
    Park park;
    Scene& s = park.scene;
    std::vector<WalkAgent*> agents;
    for (int i = 0; i < 250; ++i) {
        auto& o = s.create("agent");
        float a = static_cast<float>(i) * 2.3999632f;  // golden angle spiral
        float r = 4 + 24 * std::sqrt(static_cast<float>(i) / 250.0f);
        o.setPosition({r * std::sin(a), 0, r * std::cos(a)});
        auto& w = o.add<WalkAgent>();
        w.stoppingDistance = 0.5f * static_cast<float>(i % 4);
        w.avoidancePriority = 50 + i % 10;
        agents.push_back(&w);
    }
    s.start();
    Random rng(7);
    int frame = 0;
    for (auto _ : state) {
        // Every agent gets a new far destination every few seconds.
        if (frame % 180 == 0)
            for (WalkAgent* w : agents) w->setDestination({rng.range(-28, 28), 0, rng.range(-28, 28)});
        park.engine.step(1.0 / 60);
        ++frame;
    }
}
BENCHMARK(BM_Step250Agents)->Unit(benchmark::kMicrosecond);

// The whole mesh traced from scratch, as when a level starts for the first time. Traces are kept
// by everything they are made from (the cell size among it): a cell size a hair different each
// time makes every tile new.
void BM_BuildParkMesh(benchmark::State& state) {
    Park park;
    Scene& s = park.scene;
    s.start();
    int n = 0;
    for (auto _ : state) {
        s.nav()->settings.cellSize = 0.15f + 1e-6f * static_cast<float>(++n % 4096);
        s.nav()->build(s);
    }
}
BENCHMARK(BM_BuildParkMesh)->Unit(benchmark::kMillisecond);

// The same mesh built again, as when a level with the same ground starts: its tiles' traces are
// found, only put together.
void BM_BuildParkMeshAgain(benchmark::State& state) {
    Park park;
    Scene& s = park.scene;
    s.start();
    for (auto _ : state) s.nav()->build(s);
}
BENCHMARK(BM_BuildParkMeshAgain)->Unit(benchmark::kMillisecond);

// A change of geometry made each time anew: the object is nudged a tenth of a millimetre (so that
// its tiles are new, not ones traced before) and the mesh rebuilt once it keeps still.
void nudgeAndRebuild(benchmark::State& state, Vec3 at, Vec3 size, bool walkable) {
    Park park;
    Scene& s = park.scene;
    auto& o = s.create("changed");
    o.setPosition(at);
    auto& v = o.add<Visual>();
    v.size = size;
    v.walkable = walkable;
    v.solid = !walkable;
    s.start();
    int n = 0;
    for (auto _ : state) {
        o.setPosition(at + Vec3{1e-4f * static_cast<float>(++n % 4096), 0, 0});
        park.engine.step(0.3);  // the move is seen
        park.engine.step(0.3);  // it has kept still: the tiles it reaches are traced again
    }
}

// A platform joined to the park's edge: the tiles along that edge.
void BM_RebuildParkMesh(benchmark::State& state) { nudgeAndRebuild(state, {0, -0.5f, 35}, {6, 1, 10}, true); }
BENCHMARK(BM_RebuildParkMesh)->Unit(benchmark::kMillisecond);

// A crate in the middle of a tile of the park: that one tile.
void BM_RebuildOneChangedTile(benchmark::State& state) { nudgeAndRebuild(state, {5, 0.5f, 5}, {1, 1, 1}, false); }
BENCHMARK(BM_RebuildOneChangedTile)->Unit(benchmark::kMillisecond);

// A crate switched on and off again: the tiles come back as they were traced before.
void BM_GeometrySwitchedOnAndOff(benchmark::State& state) {
    Park park;
    Scene& s = park.scene;
    s.start();
    auto& crate = s.create("crate");
    crate.setPosition({5, 0.5f, 5});
    auto& v = crate.add<Visual>();
    v.size = {1, 1, 1};
    v.solid = true;
    bool on = false;
    for (auto _ : state) {
        crate.setActive(on = !on);
        park.engine.step(0.3);  // rebuilds are at least 0.25 s apart
    }
}
BENCHMARK(BM_GeometrySwitchedOnAndOff)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fp
