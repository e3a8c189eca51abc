// A figure's pose from its animation values, frame by frame as the window draws it: the walk's
// bob and its limbs swinging in opposition, upright in every phase, a hop that ends, the triggers
// it eats, waiting and carrying, the limbs turning toward the figure's front, sitting down in a
// ring at its feet, and standing upright on the screen wherever it stands in a wide view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "app/window/view/camera_math.h"
#include "app/window/view/pose.h"
#include "platform/engine.h"
#include "platform/visuals.h"

namespace fp {
namespace {

// The step serves both as the advance of the clock and as the frame length handed to the pose
// functions.
constexpr double kFrame = 1.0 / 60.0;

// Keeps what must outlive a frame, the animation values and the pose state, so phases, hops and
// pumping carry on from one call to the next. `m` is the latest body matrix.
struct Figure {
    Animator animator;
    pose::State state;
    double time = 0;
    glm::mat4 m{1.0f};
    void frame() {
        // The clock moves before the pose is taken, so the first frame is at 1/60 s, not 0.
        time += kFrame;
        m = pose::body(animator, state, time, kFrame);
    }
    // Column 3 of a glm matrix is its translation, so its y is the figure's lift off the ground.
    float bob() const { return m[3].y; }
};

TEST(Pose, AWalkingFigureBobsAndSwingsItsLimbsInOppositionThenStandsStill) {
    Figure f;
    f.animator.setFloat(pose::value::kSpeed, 1);
    // The bob limits start crossed over, so the first frame replaces both of them.
    float lowBob = 1, highBob = -1, lowArm = 0, highArm = 0;
    for (int i = 0; i < 60; ++i) {
        f.frame();
        const pose::Limbs& l = f.state.limbs;
        // With the left arm at 30 degrees, the right arm and left leg must be at -30 and the right
        // leg at 30.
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
    // Column 1 is the figure's up axis; a positive z there tips its top toward +z, the way the
    // limbs swing forward.
    EXPECT_GT(f.m[1].z, 0.01f) << "leaning into the walk";

    f.animator.setFloat(pose::value::kSpeed, 0);
    // A single frame at speed 0 must be enough to clear the bob, the phase and the leg swing.
    f.frame();
    EXPECT_FLOAT_EQ(f.bob(), 0);
    EXPECT_FLOAT_EQ(f.state.phase, 0) << "the next walk starts from its first step";
    EXPECT_FLOAT_EQ(f.state.limbs.legL, 0);
    EXPECT_LE(std::fabs(f.state.limbs.armL), 4.0f) << "standing, the arms only sway";

    // No speed is set here, so only the running flag can move the phase.
    Figure runner;
    runner.animator.setBool(pose::value::kRunning, true);
    runner.frame();
    runner.frame();
    EXPECT_GT(runner.state.phase, 0) << "running walks at least at speed 1";
}

// Degrees between a matrix's up axis and the world's.
float leanOf(const glm::mat4& m) {
    // Normalising removes any squash or stretch, so only the tilt counts. The clamp keeps acos
    // from returning NaN when rounding takes y just past 1. An up axis with y = 0.5 gives 60
    // degrees.
    const glm::vec3 up = glm::normalize(glm::vec3(m[1]));
    return glm::degrees(std::acos(std::clamp(up.y, -1.0f, 1.0f)));
}

TEST(Pose, NoFigureLeansPastTheLimitInAnyPhaseOfItsWalkWaitOrCarry) {
    struct Case {
        float speed;
        pose::Doing doing;
    };
    // The pair in braces is waiting, then carrying; empty braces mean neither.
    const Case cases[] = {{0.3f, {}}, {1, {}}, {2.5f, {}}, {1, {false, true}}, {0, {}}, {0, {true, false}}, {0, {false, true}}};
    for (const Case& c : cases) {
        Animator a;
        a.setFloat(pose::value::kSpeed, c.speed);
        pose::State state;
        float most = 0, spread = 0;
        // Two seconds cover every phase of the step at every speed.
        for (int i = 1; i <= 120; ++i) {
            const glm::mat4 m = pose::body(a, state, i * kFrame, kFrame, c.doing);
            // The worst frame is kept, not the last, so a lean that shows only in mid-step still
            // counts.
            most = std::max(most, leanOf(m));
            spread = std::max(spread, std::fabs(state.limbs.spread));
        }
        const std::string what =
            "speed " + std::to_string(c.speed) + (c.doing.waiting ? " waiting" : "") + (c.doing.carrying ? " carrying" : "");
        EXPECT_LE(most, pose::kMostLean) << what;
        EXPECT_LE(spread, pose::kMostLean) << "no limb thrown out sideways: " << what;
        if (c.doing.carrying) {
            // The limbs still hold the last frame here, and a negative angle turns an arm away
            // from the front.
            EXPECT_LT(state.limbs.armL, -20) << "both hands reach back to the stack: " << what;
            EXPECT_LT(state.limbs.armR, -20) << what;
        }
    }

    // Waiting its turn, a visitor looks about; standing alone it faces ahead.
    Animator still;
    // Each figure has its own state, though both share an animator, so one's head turn cannot show
    // up in the other. The 300 frames give the look five seconds to develop.
    pose::State waiting, idle;
    float look = 0;
    for (int i = 1; i <= 300; ++i) {
        pose::body(still, waiting, i * kFrame, kFrame, {true, false});
        pose::body(still, idle, i * kFrame, kFrame);
        look = std::max(look, std::fabs(waiting.limbs.head));
        ASSERT_FLOAT_EQ(idle.limbs.head, 0);
    }
    EXPECT_GT(look, 10);
}

TEST(Pose, AFigureCarriesWhatIsOnItsAnchor) {
    Engine engine;
    Scene& scene = engine.newScene("t");
    SceneObject& worker = scene.create("Worker");
    SceneObject& anchor = scene.create(std::string(pose::part::kAnchor), &worker);
    EXPECT_FALSE(pose::doingOf(worker).carrying) << "an empty anchor holds nothing";
    SceneObject& box = scene.create("Box", &anchor);
    EXPECT_TRUE(pose::doingOf(worker).carrying);
    // The box stays a child of the anchor, so the answer must depend on its being active, not just
    // on its being there.
    box.setActive(false);
    EXPECT_FALSE(pose::doingOf(worker).carrying) << "a box put away is not carried";
    EXPECT_FALSE(pose::doingOf(worker).waiting) << "only a visitor waits its turn";
}

TEST(Pose, AFigureAnywhereInAWideViewStandsUprightOnTheScreen) {
    for (const float aspect : {9.0f / 16.0f, 16.0f / 9.0f}) {
        // The game's camera: 45 degrees down, a 60 degree view, ten metres off.
        const Quat rot = Quat::euler(45, 30, 0);
        // The eye is set back 12 units along its own line of sight from the origin, which puts it
        // about 8.5 above the ground.
        const Vec3 eye = rot * Vec3{0, 0, -12};
        const glm::mat4 vp = view::projection(60, aspect) * view::viewMatrix(eye, rot);
        const glm::vec3 e = view::toGlm(eye), camUp = view::toGlm(rot * Vec3::up());
        const auto onScreen = [&](glm::vec3 p) {
            const glm::vec4 c = vp * glm::vec4(p, 1);
            // Dividing by w gives screen coordinates from -1 to 1 on both axes, whatever the
            // aspect.
            return glm::vec2(c) / c.w;
        };
        float leanBefore = 0;
        for (float sx : {-0.9f, 0.0f, 0.9f})
            for (float sy : {-0.9f, 0.0f, 0.8f}) {
                // The point on the ground seen at (sx, sy) on the screen.
                const glm::mat4 inv = glm::inverse(vp);
                // Depths -1 and 1 are the near and far ends of the line of sight through this
                // screen point.
                glm::vec4 a = inv * glm::vec4(sx, sy, -1, 1), b = inv * glm::vec4(sx, sy, 1, 1);
                const glm::vec3 from = glm::vec3(a) / a.w, to = glm::vec3(b) / b.w;
                // Finds where that line crosses y = 0. Going from height 8 to -24, for example,
                // gives 8 / 32, a quarter of the way along.
                const glm::vec3 feet = from + (to - from) * (from.y / (from.y - to.y));
                const glm::vec3 head = feet + glm::vec3(0, 2, 0);
                const glm::vec2 f = onScreen(feet), h = onScreen(head);
                // Sideways drift over height on the screen. Both axes run from -1 to 1 though the
                // screen is `aspect` times as wide as it is high, so x is scaled before the two
                // are compared.
                leanBefore = std::max(leanBefore, std::fabs(h.x - f.x) * aspect / std::fabs(h.y - f.y));
                // The turn is applied to world positions, so it must hold the feet fixed itself,
                // not just rotate about the origin.
                const glm::mat4 turn = pose::uprightOnScreen(feet, e, camUp);
                const glm::vec2 f2 = onScreen(glm::vec3(turn * glm::vec4(feet, 1))),
                                h2 = onScreen(glm::vec3(turn * glm::vec4(head, 1)));
                EXPECT_NEAR(f2.x, f.x, 1e-4f) << "the feet stay where they stand";
                EXPECT_NEAR(f2.y, f.y, 1e-4f);
                EXPECT_NEAR(h2.x, f2.x, 1e-3f) << "upright at " << sx << "," << sy << " aspect " << aspect;
                EXPECT_GT(h2.y, f2.y + 0.02f) << "the head above the feet";
                EXPECT_LT(leanOf(turn), 40) << "a small turn";
            }
        // Proves that the chosen points need the turn; if figures already stood straight there, a
        // turn that did nothing would pass the checks above.
        EXPECT_GT(leanBefore, 0.3f) << "unturned, a figure near a corner leans across the screen";
    }
}

TEST(Pose, TriggersAreEatenAndAHopOrPumpingEnds) {
    Figure f;
    f.animator.setTrigger(pose::value::kJump);
    f.frame();
    EXPECT_EQ(f.animator.triggerCount(pose::value::kJump), 0);
    float top = 0;
    // Starts at 1 because the frame that ate the trigger already belongs to the hop. A negative
    // `hop` means none is under way, and the cap of 120 stops the loop if it never ends.
    int frames = 1;
    for (; f.state.hop >= 0 && frames < 120; ++frames) {
        top = std::max(top, f.bob());
        EXPECT_GE(f.state.limbs.armL, 0) << "arms up through the hop";
        f.frame();
    }
    EXPECT_GT(top, 0.7f);
    // 0.45 s is 27 frames, so from about 25 to 29 are accepted.
    EXPECT_NEAR(frames * kFrame, 0.45, 2 * kFrame) << "a hop lasts 0.45 s";
    EXPECT_FLOAT_EQ(f.bob(), 0);

    f.animator.setTrigger(pose::value::kStartPumping);
    // The trigger is set once, so pumping has to live on in the state through the later frames.
    for (int i = 0; i < 10; ++i) f.frame();
    EXPECT_TRUE(f.state.pumping);
    EXPECT_GE(f.state.limbs.armL, 45) << "working arms at the pump";
    for (std::string_view end : {pose::value::kFinishedPumping, pose::value::kIdle}) {
        // Pumping is started again on each pass, because the pass before has ended it.
        f.animator.setTrigger(pose::value::kStartPumping);
        f.frame();
        f.animator.setTrigger(end);
        f.frame();
        EXPECT_FALSE(f.state.pumping) << end;
        // An up axis with y at exactly 1 is neither squashed nor tilted.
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
    // Seated limbs carry the same 90 degree angles, so the different directions expected below
    // come from sitting alone: the leg goes to 80 degrees, not 90.
    pose::Limbs seated = forward;
    seated.seated = true;
    // With w at 0 this is a direction, hanging straight down, and no translation can affect it.
    const glm::vec4 hangs{0, -1, 0, 0};
    struct Case {
        std::string_view part;
        const pose::Limbs* limbs;
        glm::vec3 points;  // where the end of the limb goes
        // Zero does double duty: the direction must come back unchanged, and the part must not
        // count as a limb. The near-miss names "Arm" and "ArmLeft" are such cases.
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
    // The first ring is about 0.42 to the side and 0.2 up, near enough to sit in. The next is too
    // far aside, the third too high, and the last is in place but switched off.
    for (const Case& c : {Case{{0.3f, 0.2f, 0.3f}, true, true}, Case{{1.2f, 0, 0}, true, false}, Case{{0, 0.6f, 0}, true, false},
                          Case{{0, 0, 0}, false, false}}) {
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
    // This call also fills `state.limbs`, including the seated flag that partMatrix reads below,
    // so the figure has to be posed before its parts.
    EXPECT_NEAR(pose::figure(figure, animator, state, 1, kFrame)[3].y, -pose::kSeatDrop, 1e-6f);
    EXPECT_TRUE(state.limbs.seated);
    SceneObject& trunk = scene.create(std::string(pose::part::kBody), &figure);
    trunk.setLocalPosition({0, 0.7f, 0});
    // With a Body part present the figure's own matrix stays at height 0 and the trunk takes the
    // whole drop, so the legs are not sunk along with it.
    EXPECT_NEAR(pose::figure(figure, animator, state, 1, kFrame)[3].y, 0, 1e-6f);
    EXPECT_NEAR(pose::partMatrix(trunk, state.limbs)[3].y, 0.7f - pose::kSeatDrop, 1e-6f);
    SceneObject& leg = scene.create(std::string(pose::part::kLegL), &figure);
    leg.setLocalPosition({0.2f, 0.5f, 0});
    const glm::mat4 legAt = pose::partMatrix(leg, state.limbs);
    EXPECT_NEAR(legAt[3].x, 0.2f, 1e-6f) << "a limb turns about its pivot, which stays put";
    // A leg raised 80 degrees reaches sin 80, about 0.98, toward the front.
    EXPECT_GT((legAt * glm::vec4(0, -1, 0, 0)).z, 0.9f) << "seated, the legs reach out in front";

    pose::Poses poses;
    const Animator& a = *figure.get<Animator>();
    // The first frame stores a phase, the second asks for it again, and the third asks for
    // nothing, so its endFrame must drop the entry.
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
