// The walking agents' corridor against Detour's own: every reset, new path, move and corner
// look-up of every agent is done by both and compared bit for bit, over random walks on a park
// and over a minute of the sixth level played by the built-in player.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "autoplay/AutoPlayer.h"
#include "core/registration.h"
#include "platform/engine.h"
#include "platform/loader.h"
#include "platform/nav.h"
#include "platform/nav_corridor.h"
#include "platform/visuals.h"
#include "support/frames.h"

namespace fp {
namespace {

SceneObject& block(Scene& s, const char* name, Vec3 centre, Vec3 size, bool walkable, Visual::Shape shape = Visual::Shape::Box) {
    auto& o = s.create(name);
    o.setPosition(centre);
    auto& v = o.add<Visual>();
    v.shape = shape;
    v.size = size;
    v.walkable = walkable;
    v.solid = !walkable;
    return o;
}

TEST(NavCorridor, RandomWalksOnAParkGoAsDetoursCorridorGoes) {
    Engine engine;
    Scene& scene = engine.newScene("park");
    scene.setNav(makeNavWorld());
    nav::CorridorCheck check;
    scene.nav()->checkCorridors(check);
    // Open ground over several tiles, posts and walls, a ramp up to a platform (polygons that are
    // not level), and a wall that comes and goes (the mesh traced again under the walkers).
    block(scene, "ground", {0, -0.5f, 0}, {44, 1, 44}, true);
    for (int i = -2; i <= 2; ++i)
        for (int j = -2; j <= 2; ++j)
            if ((i + j) % 2 == 0) block(scene, "post", {i * 8.0f, 1, j * 8.0f}, {1.5f, 2, 1.5f}, false);
    block(scene, "wall", {-10, 1, 4}, {12, 2, 0.6f}, false);
    block(scene, "platform", {12, 0.75f, 14}, {8, 1.5f, 8}, true);
    block(scene, "ramp", {12, 0.75f, 7}, {3, 1.5f, 6}, true, Visual::Shape::Ramp);
    SceneObject& gate = block(scene, "gate", {4, 1, -6}, {10, 2, 0.6f}, false);
    Random rng(11);
    auto somewhere = [&] { return Vec3{rng.range(-21, 21), 0, rng.range(-21, 21)}; };
    std::vector<WalkAgent*> agents;
    for (int i = 0; i < 24; ++i) {
        auto& o = scene.create("walker");
        o.setPosition(somewhere());
        auto& a = o.add<WalkAgent>();
        a.stoppingDistance = 0.5f * static_cast<float>(i % 3);
        a.avoidancePriority = 40 + i % 4;
        agents.push_back(&a);
    }
    scene.start();
    ASSERT_TRUE(scene.nav()->hasMesh());
    for (int frame = 0; frame < 60 * 90; ++frame) {
        for (WalkAgent* a : agents) {
            const float roll = rng.value();
            if (roll < 0.004f) a->setDestination(somewhere());
            else if (roll < 0.0045f) a->warp(somewhere());
            else if (roll < 0.005f) a->object().setPosition(somewhere() + Vec3{0, 0.3f, 0});
            else if (roll < 0.0055f) a->resetPath();
        }
        if (frame % 900 == 450) gate.setActive(!gate.activeSelf());
        engine.step(test::kFrame);
    }
    EXPECT_EQ(check.differences, 0) << check.first;
    EXPECT_GT(check.operations, 50000) << "the walkers walked, " << check.operations;
}

TEST(NavCorridor, AMinuteOfTheSixthLevelGoesAsDetoursCorridorGoes) {
    registerGameComponents();
    nav::CorridorCheck check;
    Engine engine({}, FP_ASSETS_DIR);
    installSceneLoader(engine, [&check](Scene& s) { s.nav()->checkCorridors(check); });
    engine.loadSceneList();
    ASSERT_GE(engine.sceneCount(), 7);
    engine.store().setInt("PlayerLevel", 6);
    engine.random().seed(6);
    engine.loadSceneNow(6);
    AutoPlayer bot(6);
    for (int frame = 0; frame < 60 * 60; ++frame) {
        bot.step(*engine.scene(), engine.input(), test::kFrame);
        engine.step(test::kFrame);
    }
    EXPECT_EQ(check.differences, 0) << check.first;
    EXPECT_GT(check.operations, 10000) << "customers and the character walked, " << check.operations;
}

}  // namespace
}  // namespace fp
