// The park's celebrations: a bought thing pops in (its size curve settles exactly on its own), a
// zone's pulse comes back to its size, a pop's burst flies out, fades and ends, and what pops is
// a big thing switched on, not a note or a box from the pool.
#include <gtest/gtest.h>

#include <vector>

#include "app/window/view/juice.h"
#include "platform/engine.h"
#include "platform/visuals.h"
#include "purchases/LevelUp.h"

namespace fp {
namespace {

TEST(Juice, APopOvershootsAndSettlesOnItsSizeAndAPulseComesBack) {
    float most = 0;
    // Steps of 0.01 find the curve's top closely enough for the bounds below, which want an
    // overshoot of more than 8 and less than 40 percent.
    for (float t = 0; t < juice::kPop; t += 0.01f) most = std::max(most, juice::popScale(t));
    EXPECT_LT(juice::popScale(0), 0.5f) << "starts small";
    EXPECT_GT(most, 1.08f) << "past its size";
    EXPECT_LT(most, 1.4f);
    // The comparison is exact, not near: from the end of the pop on, the scale must be 1 itself,
    // so a settled thing is drawn at precisely its own size.
    for (float t : {juice::kPop, juice::kPop + 0.01f, 10.0f}) EXPECT_EQ(juice::popScale(t), 1.0f) << t;
    EXPECT_NEAR(juice::popScale(juice::kPop - 0.001f), 1.0f, 0.01f) << "no jump at the end";

    float peak = 0;
    for (float t = 0; t < juice::kPulse; t += 0.01f) peak = std::max(peak, juice::pulseScale(t));
    EXPECT_GT(peak, 1.1f);
    // A pulse acts on a thing already in view, so both its ends must be exactly 1; a pop starts
    // small instead.
    EXPECT_EQ(juice::pulseScale(0), 1.0f);
    EXPECT_EQ(juice::pulseScale(juice::kPulse), 1.0f);
}

TEST(Juice, ABurstFliesOutFadesAndEnds) {
    const glm::vec3 at{4, 0, -3}, right{1, 0, 0}, up{0, 1, 0};
    const auto sprites = [&](float age) {
        std::vector<Sprite> out;
        juice::burst(at, age, 3, right, up, out);
        return out;
    };
    const auto early = sprites(0.05f), late = sprites(juice::kBurst * 0.9f);
    ASSERT_GT(early.size(), 20u);
    // The loop below indexes both lists with one counter, so unequal sizes must stop the test
    // first. Equal counts also make the alpha sums comparable.
    ASSERT_EQ(late.size(), early.size());
    float reachEarly = 0, reachLate = 0, alphaEarly = 0, alphaLate = 0;
    for (size_t i = 0; i < early.size(); ++i) {
        reachEarly = std::max(reachEarly, glm::distance(early[i].centre, at));
        reachLate = std::max(reachLate, glm::distance(late[i].centre, at));
        alphaEarly += early[i].color.a;
        alphaLate += late[i].color.a;
    }
    EXPECT_GT(reachLate, reachEarly + 1) << "flies out";
    EXPECT_LT(alphaLate, alphaEarly * 0.5f) << "fades";
    EXPECT_TRUE(sprites(-0.01f).empty());
    EXPECT_TRUE(sprites(juice::kBurst + 0.01f).empty()) << "over";
}

TEST(Juice, ABigThingSwitchedOnPopsUnderABurstAndASmallOneDoesNot) {
    Engine engine;
    Scene& scene = engine.newScene("t");
    SceneObject& slide = scene.create("Slide");
    slide.add<Visual>().size = {3, 5, 10};
    SceneObject& note = scene.create("Note");
    note.add<Visual>().size = {0.6f, 0.05f, 0.3f};
    SceneObject& always = scene.create("Tower");
    // On from the first frame to the last, the tower shows that being on is not enough to pop.
    always.add<Visual>().size = {4, 4, 4};
    juice::Tracker t;
    std::vector<Sprite> out;
    double time = 0;
    // One drawn frame in the tracker's order: begin, one report or question per object, then the
    // end, which puts the burst sprites in `out`. Time moves on afterwards, so the first frame is
    // at 0.
    const auto frame = [&] {
        t.beginFrame(scene, time);
        // As the walk does: objects switched off are reported, the others asked their scale.
        float slideScale = 1;
        for (SceneObject* o : {&slide, &note, &always}) {
            if (!o->activeSelf()) t.switchedOff(*o);
            else if (o == &slide) slideScale = t.scaleOf(*o);
            else EXPECT_EQ(t.scaleOf(*o), 1.0f) << o->name;
        }
        out.clear();
        t.endFrame({1, 0, 0}, {0, 1, 0}, out);
        time += 1.0 / 60.0;
        return slideScale;
    };
    slide.setActive(false);
    note.setActive(false);
    // These frames let the tracker see both objects switched off before they come on.
    frame();
    frame();
    EXPECT_TRUE(out.empty()) << "nothing pops while things stay as they are";
    slide.setActive(true);
    note.setActive(true);
    EXPECT_LT(frame(), 0.5f) << "the slide pops in from small";
    EXPECT_FALSE(out.empty()) << "under a burst";
    float last = 0;
    while (time < 1.2) last = frame();
    EXPECT_EQ(last, 1.0f);
    EXPECT_TRUE(out.empty()) << "the burst is over";
    // Finished pops must leave the tracker, not merely draw nothing.
    EXPECT_EQ(t.playing(), 0u);
}

// An upgrade zone reduced to its level label.
class Upgrade : public LevelUpAction {
protected:
    // The level reported here stays 0 throughout, so a pulse in the test below can come only from
    // the label's text.
    int ObjectLevel() const override { return 0; }
    void SetObjectLevel(int) override {}
    int ObjectMaxLevel() const override { return 5; }
    void Apply(int, bool) override {}
    int Restore() override { return 0; }
    void Save() override {}
    std::string EventName() const override { return {}; }
};

TEST(Juice, AZoneWhoseLevelRisesPulsesOnceAndOnlyThen) {
    Engine engine;
    Scene& scene = engine.newScene("t");
    SceneObject& zone = scene.create("Zone");
    Label& level = scene.create("Level", &zone).add<Label>();
    level.text = "LV 1";
    zone.add<Upgrade>().levelText = &level;
    juice::Tracker t;
    double time = 0;
    const auto frame = [&] {
        t.beginFrame(scene, time);
        time += 1.0 / 60.0;
        return t.scaleOf(zone);
    };
    EXPECT_EQ(frame(), 1.0f) << "a zone first seen does not pulse";
    EXPECT_EQ(frame(), 1.0f);
    level.text = "LV 2";
    float peak = 1, last = 0;
    // Forty frames are about 0.67 s. The inner assignment keeps the latest scale while the maximum
    // is gathered, so one run gives both the peak and the final size.
    for (int i = 0; i < 40; ++i) peak = std::max(peak, last = frame());
    EXPECT_GT(peak, 1.08f);
    EXPECT_EQ(last, 1.0f) << "and comes back to its size";
}

}  // namespace
}  // namespace fp
