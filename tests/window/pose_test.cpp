// A figure's pose from its animation values, frame by frame as the window draws it: the walk's
// bob and its limbs swinging in opposition, a hop that ends, the triggers it eats, the limbs
// turning toward the figure's front, and sitting down in a ring at its feet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "app/window/view/pose.h"
#include "platform/engine.h"
#include "platform/visuals.h"

namespace fp {
namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Figure {
    Animator animator;
    pose::State state;
    double time = 0;
    glm::mat4 m{1.0f};
    void frame() {
        time += kFrame;
        m = pose::body(animator, state, time, kFrame);
    }
    float bob() const { return m[3].y; }
};

TEST(Pose, AWalkingFigureBobsAndSwingsItsLimbsInOppositionThenStandsStill) {
    Figure f;
    f.animator.setFloat(pose::value::kSpeed, 1);
    float lowBob = 1, highBob = -1, lowArm = 0, highArm = 0;
    for (int i = 0; i < 60; ++i) {
        f.frame();
        const pose::Limbs& l = f.state.limbs;
        ASSERT_FLOAT_EQ(l.armR, -l.armL) << "frame " << i;
        ASSERT_FLOAT_EQ(l.legL, -l.armL) << "an arm swings with the other side's leg, frame " << i;
        ASSERT_FLOAT_EQ(l.legR, l.armL) << "frame " << i;
        lowBob = std::min(lowBob, f.bob());
        highBob = std::max(highBob, f.bob());
        lowArm = std::min(lowArm, l.armL);
        highArm = std::max(highArm, l.armL);
    }
    EXPECT_GE(lowBob, 0) << "the walk lifts the figure, never sinks it";
    EXPECT_GT(highBob, 0.08f);
    EXPECT_LT(lowArm, -30);
    EXPECT_GT(highArm, 30) << "the arms swing both ways within a second";
    EXPECT_GT(f.m[1].z, 0.01f) << "leaning into the walk";

    f.animator.setFloat(pose::value::kSpeed, 0);
    f.frame();
    EXPECT_FLOAT_EQ(f.bob(), 0);
    EXPECT_FLOAT_EQ(f.state.phase, 0) << "the next walk starts from its first step";
    EXPECT_FLOAT_EQ(f.state.limbs.legL, 0);
    EXPECT_LE(std::fabs(f.state.limbs.armL), 4.0f) << "standing, the arms only sway";

    Figure runner;
    runner.animator.setBool(pose::value::kRunning, true);
    runner.frame();
    runner.frame();
    EXPECT_GT(runner.state.phase, 0) << "running walks at least at speed 1";
}

TEST(Pose, TriggersAreEatenAndAHopOrPumpingEnds) {
    Figure f;
    f.animator.setTrigger(pose::value::kJump);
    f.frame();
    EXPECT_EQ(f.animator.triggerCount(pose::value::kJump), 0);
    float top = 0;
    int frames = 1;
    for (; f.state.hop >= 0 && frames < 120; ++frames) {
        top = std::max(top, f.bob());
        EXPECT_GE(f.state.limbs.armL, 0) << "arms up through the hop";
        f.frame();
    }
    EXPECT_GT(top, 0.7f);
    EXPECT_NEAR(frames * kFrame, 0.45, 2 * kFrame) << "a hop lasts 0.45 s";
    EXPECT_FLOAT_EQ(f.bob(), 0);

    f.animator.setTrigger(pose::value::kStartPumping);
    for (int i = 0; i < 10; ++i) f.frame();
    EXPECT_TRUE(f.state.pumping);
    EXPECT_GE(f.state.limbs.armL, 45) << "working arms at the pump";
    for (std::string_view end : {pose::value::kFinishedPumping, pose::value::kIdle}) {
        f.animator.setTrigger(pose::value::kStartPumping);
        f.frame();
        f.animator.setTrigger(end);
        f.frame();
        EXPECT_FALSE(f.state.pumping) << end;
        EXPECT_FLOAT_EQ(f.m[1].y, 1) << "no squash once pumping ends: " << end;
    }

    Figure winner;
    winner.animator.setTrigger(pose::value::kVictoryShort);
    winner.frame();
    EXPECT_GT(winner.state.limbs.armL, 150) << "a win raises both arms";
    EXPECT_GT(winner.state.limbs.armR, 150);
}

TEST(Pose, LimbsTurnAboutTheirPivotTowardTheFigureFront) {
    pose::Limbs forward;
    forward.armL = forward.armR = forward.legL = forward.legR = 90;
    pose::Limbs seated = forward;
    seated.seated = true;
    const glm::vec4 hangs{0, -1, 0, 0};
    struct Case {
        std::string_view part;
        const pose::Limbs* limbs;
        glm::vec3 points;  // where the end of the limb goes
        float tolerance;
    };
    const Case cases[] = {
        {pose::part::kArmL, &forward, {0, 0, 1}, 1e-5f},
        {pose::part::kLegR, &forward, {0, 0, 1}, 1e-5f},
        {pose::part::kLegL, &seated, {0, -std::cos(glm::radians(80.0f)), std::sin(glm::radians(80.0f))}, 1e-5f},
        // Seated, the arms rest forward and a little out to their own side.
        {pose::part::kArmL, &seated, {0.346f, -0.742f, 0.574f}, 0.01f},
        {pose::part::kArmR, &seated, {-0.346f, -0.742f, 0.574f}, 0.01f},
        {pose::part::kBody, &forward, {0, -1, 0}, 0},
        {"Arm", &forward, {0, -1, 0}, 0},
        {"ArmLeft", &forward, {0, -1, 0}, 0},
    };
    for (const Case& c : cases) {
        const glm::vec3 end = glm::vec3(pose::limbTurn(c.part, *c.limbs) * hangs);
        EXPECT_NEAR(end.x, c.points.x, c.tolerance) << c.part << (c.limbs->seated ? " seated" : "");
        EXPECT_NEAR(end.y, c.points.y, c.tolerance) << c.part << (c.limbs->seated ? " seated" : "");
        EXPECT_NEAR(end.z, c.points.z, c.tolerance) << c.part << (c.limbs->seated ? " seated" : "");
        EXPECT_EQ(pose::isLimb(c.part), c.tolerance > 0) << c.part;
    }
}

TEST(Pose, AFigureSitsInARingAtItsFeetAndItsStateLastsWhileItIsDrawn) {
    Engine engine;
    Scene& scene = engine.newScene("t");
    SceneObject& rider = scene.create("Rider");
    SceneObject& figure = scene.create("Figure", &rider);
    figure.add<Animator>();
    SceneObject& ring = scene.create(std::string(pose::part::kRing), &rider);
    struct Case {
        Vec3 ringAt;
        bool active, seated;
    };
    for (const Case& c : {Case{{0.3f, 0.2f, 0.3f}, true, true}, Case{{1.2f, 0, 0}, true, false},
                          Case{{0, 0.6f, 0}, true, false}, Case{{0, 0, 0}, false, false}}) {
        ring.setLocalPosition(c.ringAt);
        ring.setActive(c.active);
        EXPECT_EQ(pose::ringAtFeet(figure), c.seated) << c.ringAt.x << " " << c.ringAt.y << " active " << c.active;
    }
    EXPECT_TRUE(pose::hasAnimator(figure));
    EXPECT_FALSE(pose::hasAnimator(rider));

    // Seated, a figure with a Body part lowers only that part into the ring; one without sinks whole.
    ring.setLocalPosition({0, 0, 0});
    ring.setActive(true);
    pose::State state;
    Animator& animator = *figure.get<Animator>();
    EXPECT_NEAR(pose::figure(figure, animator, state, 1, kFrame)[3].y, -pose::kSeatDrop, 1e-6f);
    EXPECT_TRUE(state.limbs.seated);
    SceneObject& trunk = scene.create(std::string(pose::part::kBody), &figure);
    trunk.setLocalPosition({0, 0.7f, 0});
    EXPECT_NEAR(pose::figure(figure, animator, state, 1, kFrame)[3].y, 0, 1e-6f);
    EXPECT_NEAR(pose::partMatrix(trunk, state.limbs)[3].y, 0.7f - pose::kSeatDrop, 1e-6f);
    SceneObject& leg = scene.create(std::string(pose::part::kLegL), &figure);
    leg.setLocalPosition({0.2f, 0.5f, 0});
    const glm::mat4 legAt = pose::partMatrix(leg, state.limbs);
    EXPECT_NEAR(legAt[3].x, 0.2f, 1e-6f) << "a limb turns about its pivot, which stays put";
    EXPECT_GT((legAt * glm::vec4(0, -1, 0, 0)).z, 0.9f) << "seated, the legs reach out in front";

    pose::Poses poses;
    const Animator& a = *figure.get<Animator>();
    poses.beginFrame();
    poses.of(a).phase = 2;
    poses.endFrame();
    poses.beginFrame();
    EXPECT_FLOAT_EQ(poses.of(a).phase, 2) << "kept from frame to frame";
    poses.endFrame();
    poses.beginFrame();
    poses.endFrame();
    EXPECT_EQ(poses.size(), 0u) << "a figure no longer drawn is forgotten";
}

}  // namespace
}  // namespace fp
