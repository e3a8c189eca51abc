// One physics step with 150 thrown notes (dynamic bodies with a sphere volume) bouncing on a
// floor among 60 trigger volumes (zones, slide inputs, pump volumes).
#include <benchmark/benchmark.h>

#include "platform/engine.h"
#include "platform/physics.h"

namespace fp {
namespace {

void BM_PhysicsStep150Notes60Volumes(benchmark::State& state) {
    Engine engine;
    Scene& s = engine.newScene("bench");
    s.setPhysics(makePhysicsWorld());
    auto& floor = s.create("floor");
    floor.setPosition({0, -0.5f, 0});
    floor.add<Volume>().size = {60, 1, 60};
    for (int i = 0; i < 60; ++i) {
        auto& zone = s.create("zone");
        zone.setPosition({-27.0f + static_cast<float>(i % 10) * 6, 0.5f, -15.0f + static_cast<float>(i / 10) * 6});
        auto& v = zone.add<Volume>();
        v.size = {3, 1, 3};
        v.isTrigger = true;
    }
    Random rng(3);
    for (int i = 0; i < 150; ++i) {
        auto& note = s.create("note");
        note.setPosition({rng.range(-20, 20), rng.range(0.5f, 6), rng.range(-12, 12)});
        auto& v = note.add<Volume>();
        v.shape = Volume::Shape::Sphere;
        v.radius = 0.25f;
        auto& b = note.add<Body>();
        b.mass = 0.1f;
    }
    s.start();
    PhysicsWorld& world = *s.physics();
    int n = 0;
    std::vector<Body*> bodies = s.findAll<Body>();
    for (auto _ : state) {
        // Every second the notes are thrown up again, so they never all lie still.
        if (n++ % 50 == 0)
            for (Body* b : bodies) b->addForce({rng.range(-1, 1), 4, rng.range(-1, 1)}, Body::ForceMode::VelocityChange);
        world.step(s, Scene::kPhysicsStep);
    }
}
BENCHMARK(BM_PhysicsStep150Notes60Volumes)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fp
