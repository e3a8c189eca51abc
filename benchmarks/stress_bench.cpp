// The worst a long session reaches, one whole frame (game, engine, contacts, walking) at a time:
// p50 and p99 of the frame time over 1200 frames after a warm-up.
//
// With assets/stress.json present (benchmarks/make_stress_scene.py: the sixth level grown to four
// slide managers with 16 slides, the spawner on, 150 thrown start notes) that scene is loaded with
// everything bought (six pumpers and six carriers among it) and run on its own for a simulated
// minute before the frames are timed. Without it, the same load is built here from the engine's components: 250 walking
// figures and 12 workers re-routed as they arrive, 150 live notes on bodies, 60 trigger zones,
// 16 slides with their ring piles bobbing (over 300 tweens) and a frame hook per figure.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/ObjectType.h"
#include "core/registration.h"
#include "customers/ConsumerGroup.h"
#include "platform/engine.h"
#include "platform/loader.h"
#include "platform/nav.h"
#include "platform/physics.h"
#include "platform/visuals.h"

namespace fp {
namespace {

// A figure's own frame work: a new destination on arrival.
class Wander : public Component {
public:
    float extent = 26;
    void onFrame() override {
        if (!agent) agent = object().get<WalkAgent>();
        if (agent && (!agent->hasDestination() || agent->remainingDistance() < 0.6f))
            agent->setDestination({random().range(-extent, extent), 0, random().range(-extent, extent)});
    }

private:
    WalkAgent* agent = nullptr;
};

void addBlock(Scene& s, Vec3 centre, Vec3 size, bool walkable) {
    auto& o = s.create(walkable ? "floor" : "slide");
    o.setPosition(centre);
    auto& v = o.add<Visual>();
    v.size = size;
    v.walkable = walkable;
    v.solid = !walkable;
}

void buildInCode(Scene& s) {
    s.setPhysics(makePhysicsWorld());
    s.setNav(makeNavWorld());
    addBlock(s, {0, -0.5f, 0}, {64, 1, 64}, true);
    auto& ground = s.create("ground");
    ground.setPosition({0, -0.5f, 0});
    ground.add<Volume>().size = {64, 1, 64};
    // Four slide managers of four slides, each slide with a pile of 20 bobbing rings.
    for (int m = 0; m < 4; ++m)
        for (int k = 0; k < 4; ++k) {
            const Vec3 at{-21.0f + 14.0f * static_cast<float>(m), 1, -24.0f + 3.5f * static_cast<float>(k)};
            addBlock(s, at, {2, 2, 2}, false);
            for (int r = 0; r < 20; ++r) {
                auto& ring = s.create("ring");
                ring.setPosition({at.x, 2.2f + 0.3f * static_cast<float>(r), at.z});
                ring.add<Visual>().shape = Visual::Shape::Torus;
                tween::moveY(ring, ring.position().y + 0.1f, 0.5f + 0.01f * static_cast<float>(r)).pingPong();
            }
        }
    for (int i = 0; i < 60; ++i) {
        auto& zone = s.create("zone");
        zone.setPosition({-27.0f + static_cast<float>(i % 10) * 6, 0.5f, 4.0f + static_cast<float>(i / 10) * 4});
        auto& v = zone.add<Volume>();
        v.size = {2.5f, 1, 2.5f};
        v.isTrigger = true;
    }
    Random& rng = s.engine().random();
    for (int i = 0; i < 250 + 12; ++i) {
        auto& o = s.create(i < 250 ? "customer" : "worker");
        o.setPosition({rng.range(-25, 25), 0, rng.range(-10, 25)});
        auto& w = o.add<WalkAgent>();
        w.avoidancePriority = i < 250 ? 50 + i % 10 : 30;
        auto& v = o.add<Volume>();
        v.shape = Volume::Shape::Capsule;
        v.radius = 0.3f;
        v.height = 1.6f;
        v.center = {0, 0.8f, 0};
        v.isTrigger = true;
        o.add<Body>().isKinematic = true;
        o.add<Wander>();
    }
    for (int i = 0; i < 150; ++i) {
        auto& note = s.create("note");
        note.setPosition({rng.range(-20, 20), rng.range(0.5f, 4), rng.range(-20, 20)});
        auto& v = note.add<Volume>();
        v.shape = Volume::Shape::Sphere;
        v.radius = 0.25f;
        note.add<Body>().mass = 0.1f;
    }
}

// Every slide, pump, the stand, the cashier and six workers of each kind bought, and every
// upgrade ladder at its top rung (the fastest flow of rings, riders and notes).
void seedEverythingBought(Store& store) {
    store.setInt("PlayerLevel", 6);
    for (int id = 1; id <= 16; ++id) store.setInt(std::to_string(id) + "SlideisSold", 1);
    for (const char* key : {"SinglePumpisSold", "MultiplePumpisSold", "WatermelonPumpisSold", "BananaPumpisSold",
                            "IceCreamStandSold", "CashierSold"})
        store.setInt(key, 1);
    store.setString("PumperisSold", "1_6");
    store.setString("CarrierisSold", "1_6");
    store.setString("ServerPumper", "10_40_6");
    store.setString("ServerCarrier", "10_40_6");
    for (const char* pump : {"SinglePumpProd", "DoublePumpProd", "WatermelonPumpProd", "BananaPumpProd"})
        store.setString(pump, "5_8_3_21");
    store.setString("BoxesArea", "4_85");
    store.setString("Player", "5_8");
}

// The game's own flow in this scene keeps only a handful of tweens running at any moment (moves of
// a few tens of a second each); a long session also has bubbles, signs and icons bobbing without
// end. So that the tween passes carry the load of the worst case, decorations (visuals that are no
// walking geometry, carry nothing and ride on nothing the game moves) get an endless colour pulse
// and a value loop, 320 tweens in all, which change nothing the game reads.
void keepTweensRunning(Scene& s) {
    int started = 0;
    for (SceneObject* o : s.objects()) {
        if (started >= 320) break;
        const Visual* v = o->get<Visual>();
        if (!o->activeInHierarchy() || !v || v->walkable || v->solid || o->get<Label>() || o->get<Volume>() ||
            o->getInParent<ObjectType>() || o->getInParent<WalkAgent>() || o->getInParent<Body>() || tween::isTweening(*o))
            continue;
        tween::color(*o, Color{1, 1, 1, 1}, 0.8f + 0.001f * static_cast<float>(started)).pingPong();
        tween::value(*o, 0, 1, 1.3f).pingPong();
        started += 2;
    }
}

// FP_STRESS_CENSUS=1: what the scene holds once warmed up, on stderr.
void census(Scene& s) {
    std::map<std::string, int> n;
    for (SceneObject* o : s.objects())
        if (o->activeInHierarchy())
            for (const auto& c : o->components()) n[std::string(c->typeName())] += c->isActiveAndEnabled();
    for (auto& [k, v] : n) std::fprintf(stderr, "%s %d\n", k.c_str(), v);
    std::map<int, int> groups;
    for (auto* g : s.findAll<ConsumerGroup>()) groups[static_cast<int>(g->state)]++;
    for (auto& [k, v] : groups) std::fprintf(stderr, "groups in state %d: %d\n", k, v);
    std::fprintf(stderr, "tweens %zu\n", s.tweens().running());
    int resting = 0, moving = 0;
    for (Body* b : s.findAll<Body>())
        if (!b->isKinematic) {
            (b->velocity().lengthSquared() == 0 ? resting : moving)++;
            if (resting + moving < 6)
                std::fprintf(stderr, "  v %g w %g at %g %g %g\n", b->velocity().length(), b->angularVelocity().length(),
                             b->object().position().x, b->object().position().y, b->object().position().z);
        }
    std::fprintf(stderr, "dynamic bodies: %d still, %d moving\n", resting, moving);
}

void BM_StressFrame(benchmark::State& state) {
    registerGameComponents();
    Engine engine({}, FP_ASSETS_DIR);
    engine.random().seed(1);
    const bool fromFile = std::filesystem::exists(std::filesystem::path(FP_ASSETS_DIR) / "stress.json");
    Scene& s = engine.newScene("stress");
    if (fromFile) {
        seedEverythingBought(engine.store());
        s.setPhysics(makePhysicsWorld());
        s.setNav(makeNavWorld());
        loadSceneFile(s, "stress.json");
    } else {
        buildInCode(s);
    }
    s.start();
    // Long enough for the spawner to fill the park (a group every half second).
    const int warmUp = fromFile ? 60 * 60 : 120;
    for (int i = 0; i < warmUp; ++i) engine.step(1.0 / 60);
    if (fromFile) keepTweensRunning(s);
    if (std::getenv("FP_STRESS_CENSUS")) census(s);
    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(state.max_iterations));
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        engine.step(1.0 / 60);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<size_t>(q * static_cast<double>(ms.size())))]; };
    state.counters["p50_ms"] = at(0.50);
    state.counters["p99_ms"] = at(0.99);
    state.counters["from_file"] = fromFile ? 1 : 0;
    state.counters["objects"] = static_cast<double>(s.objectCount());
    state.counters["tweens"] = static_cast<double>(s.tweens().running());
    state.counters["walkers"] = static_cast<double>(s.findAll<WalkAgent>().size());
    size_t moving = 0;
    for (Body* b : s.findAll<Body>()) moving += b->isKinematic ? 0 : 1;
    state.counters["bodies"] = static_cast<double>(moving);
    state.counters["groups"] = static_cast<double>(s.findAll<ConsumerGroup>().size());
}
BENCHMARK(BM_StressFrame)->Iterations(1200)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fp
