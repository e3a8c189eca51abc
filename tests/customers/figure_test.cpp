// A figure's turn and running flag, which skip their work while nothing they read has changed:
// the turn must still land on exactly the rotations of a turn worked out every frame, and the
// flag must still follow the walk.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "customers/Figure.h"
#include "park.h"

namespace fp {
namespace {

using namespace fp::test;

bool sameBits(Quat a, Quat b) {
    return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
           std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y) &&
           std::bit_cast<uint32_t>(a.z) == std::bit_cast<uint32_t>(b.z) &&
           std::bit_cast<uint32_t>(a.w) == std::bit_cast<uint32_t>(b.w);
}

// Turns its object toward `target` each frame, with or without the memo.
class Turner : public Component {
public:
    Vec3 target{};
    float speed = 5;
    bool withY = false;
    bool kept = false;
    TurnMemo memo;
    void onFrame() override {
        if (kept) turnToward(object(), target, speed, withY, memo);
        else turnToward(object(), object(), target, speed, withY);
    }
};

TEST(Figure, KeptTurnMatchesTheTurnWorkedOutEachFrame) {
    Engine engine;
    Scene& s = engine.newScene("turn");
    // Under a turned parent, as figures are under their group.
    SceneObject& parent = s.create("group");
    parent.setEulerAngles({0, 30, 0});
    parent.setPosition({1, 0, 2});
    SceneObject& plainObj = s.create("plain", &parent);
    SceneObject& keptObj = s.create("kept", &parent);
    Turner& plain = plainObj.add<Turner>();
    Turner& kept = keptObj.add<Turner>();
    kept.kept = true;
    s.start();

    struct Phase {
        const char* what;
        Vec3 target;
        float speed;
        bool withY;
    };
    const Phase phases[] = {
        {"toward a point behind", {-3, 0, -8}, 5, false},
        {"the target moves", {6, 0, 1}, 5, false},
        {"faster, with height", {6, 4, 1}, 50, true},
        {"its own spot", {1, 0, 2}, 5, false},
    };
    for (const Phase& p : phases) {
        plain.target = kept.target = p.target;
        plain.speed = kept.speed = p.speed;
        plain.withY = kept.withY = p.withY;
        for (int f = 0; f < 400; ++f) {
            engine.step(kFrame);
            ASSERT_TRUE(sameBits(plainObj.localRotation(), keptObj.localRotation())) << p.what << ", frame " << f;
        }
        // Settled: the kept turn no longer touches the transform.
        const unsigned version = keptObj.transformVersion();
        engine.step(kFrame);
        EXPECT_EQ(keptObj.transformVersion(), version) << p.what;
    }

    // Turned by something else (a tween, the walk): it turns back like the plain one.
    plainObj.setEulerAngles({0, 170, 0});
    keptObj.setEulerAngles({0, 170, 0});
    for (int f = 0; f < 60; ++f) {
        engine.step(kFrame);
        ASSERT_TRUE(sameBits(plainObj.localRotation(), keptObj.localRotation())) << "after an outside turn, frame " << f;
    }
    // The parent turns: same again.
    parent.setEulerAngles({0, -45, 0});
    for (int f = 0; f < 60; ++f) {
        engine.step(kFrame);
        ASSERT_TRUE(sameBits(plainObj.localRotation(), keptObj.localRotation())) << "after the parent turned, frame " << f;
    }
}

TEST(Figure, RunningFlagFollowsTheWalk) {
    Park park(0);
    park.start();
    SceneObject* figure = park.pool->GetPooledObject(Pool::Customer);
    ASSERT_NE(figure, nullptr);
    figure->setPosition({0, 0, 0});
    figure->setActive(true);
    Consumer* c = figure->get<Consumer>();
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->agent && c->anim);
    c->agent->stoppingDistance = 0.5f;
    park.run(kFrame);
    EXPECT_FALSE(c->anim->getBool("isRunning"));

    c->agent->setDestination({8, 0, 0});
    park.run(kFrame);
    EXPECT_TRUE(c->anim->getBool("isRunning"));
    ASSERT_TRUE(park.runUntil(10, [&] { return !c->anim->getBool("isRunning"); }));
    EXPECT_LE(distance(figure->position(), Vec3{8, 0, 0}), 0.5f + 0.2f + 1e-4f);

    // Standing still, the flag flips with the stopping distance alone.
    const float gap = distance(figure->position(), Vec3{8, 0, 0});
    c->agent->stoppingDistance = 0;
    c->agent->setDestination(c->agent->destination());
    park.run(kFrame);
    EXPECT_EQ(c->anim->getBool("isRunning"), gap > 0.2f);
    c->agent->stoppingDistance = 0.5f;
    park.run(kFrame);
    EXPECT_FALSE(c->anim->getBool("isRunning"));

    // And back on for a new far destination.
    c->agent->setDestination({-8, 0, 0});
    park.run(kFrame);
    EXPECT_TRUE(c->anim->getBool("isRunning"));
}

}  // namespace
}  // namespace fp
