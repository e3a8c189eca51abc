// The window's pure parts: the world-to-screen conversion (the world is left-handed, GL is not)
// and the choice of a synthesised clip for the names scenes give their sounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/window/view/camera_math.h"
#include "app/window/clips.h"

namespace fp {
namespace {

TEST(WindowView, WorldDirectionsLandOnTheScreenSidesTheyShould) {
    // A level camera: yaw 120°, pitched 45° down, some way back from the origin.
    const Quat rot = Quat::euler(45, 120, 0);
    const Vec3 eye = Vec3{0, 0, 0} - (rot * Vec3::forward()) * 10.0f;
    const glm::mat4 vp = view::projection(60, 16.0f / 9.0f) * view::viewMatrix(eye, rot);
    const auto ndc = [&](Vec3 p) {
        const glm::vec4 c = view::clipOf(vp, p);
        return glm::vec3(c) / c.w;
    };
    const glm::vec3 centre = ndc({0, 0, 0});
    EXPECT_NEAR(centre.x, 0, 1e-4);
    EXPECT_NEAR(centre.y, 0, 1e-4);
    EXPECT_GT(view::clipOf(vp, {0, 0, 0}).w, 0) << "the target is in front of the camera";
    EXPECT_LT(view::clipOf(vp, eye - rot * Vec3::forward()).w, 0) << "behind the camera";
    struct Case {
        Vec3 step;
        float dx, dy;  // expected signs on the screen
    };
    for (const Case& c : {Case{rot * Vec3::right(), 1, 0}, Case{rot * Vec3::right() * -1.0f, -1, 0}, Case{Vec3::up(), 0, 1},
                          Case{Vec3{0, -1, 0}, 0, -1}}) {
        const glm::vec3 p = ndc(c.step);
        if (c.dx != 0) {
            EXPECT_GT(p.x * c.dx, 0.05f) << c.step.x << " " << c.step.y << " " << c.step.z;
        }
        if (c.dy != 0) {
            EXPECT_GT(p.y * c.dy, 0.05f) << c.step.x << " " << c.step.y << " " << c.step.z;
        }
        EXPECT_GT(p.z, -1);
        EXPECT_LT(p.z, 1);
    }
    // The joystick's up (turned by the same 120°) walks up the screen.
    const Vec3 walkUp = Quat::euler(0, 120, 0) * Vec3::forward();
    EXPECT_GT(ndc(walkUp).y, 0.05f);
    EXPECT_NEAR(ndc(walkUp).x, 0, 1e-3);
}

TEST(WindowView, ObjectMatricesFollowTheEngineTransform) {
    const Vec3 t{1, 2, 3}, s{2, 1, 0.5f};
    const Quat r = Quat::euler(10, 120, 30);
    const glm::mat4 m = view::trs(t, r, s);
    const Vec3 local{0.3f, -0.7f, 1.1f};
    const Vec3 expected = t + r * Vec3{local.x * s.x, local.y * s.y, local.z * s.z};
    const glm::vec4 got = m * glm::vec4(local.x, local.y, local.z, 1);
    EXPECT_NEAR(got.x, expected.x, 1e-5);
    EXPECT_NEAR(got.y, expected.y, 1e-5);
    EXPECT_NEAR(got.z, expected.z, 1e-5);
}

// The screen's follow of the player: smooth, no overshoot, and still within half a second of the
// player stopping, at any frame rate.
TEST(WindowView, TheFollowSettlesPromptlyWithoutOvershootAtAnyFrameRate) {
    for (const float fps : {30.0f, 60.0f, 144.0f}) {
        Vec3 at{}, velocity{};
        const Vec3 goal{10, 0, 0};
        float most = 0;
        for (float t = 0; t < 0.5f; t += 1 / fps) {
            view::followStep(at, velocity, goal, 9.0f, 1 / fps);
            most = std::max(most, at.x);
        }
        EXPECT_LE(most, 10.0f + 1e-3f) << fps << " fps: no overshoot";
        EXPECT_GT(at.x, 9.3f) << fps << " fps: most of the way after half a second";
        for (float t = 0; t < 0.3f; t += 1 / fps) view::followStep(at, velocity, goal, 9.0f, 1 / fps);
        EXPECT_NEAR(at.x, 10.0f, 0.1f) << fps << " fps: within 1% of the gap after 0.8 s";
    }
}

// The camera's framing is a matter of the screen's shape alone: wide screens stand a little
// farther back than the scene's camera and lift the view, tall ones see the same working area
// across, and a tablet sees all of it.
TEST(WindowView, TheFramingFitsTheWorkingAreaOnEveryShape) {
    for (const float aspect : {2560.0f / 1080, 16.0f / 9, 4.0f / 3, 1.0f, 1536.0f / 2048, 9.0f / 16, 1170.0f / 2532}) {
        const view::Framing f = view::frameFor(aspect, 16, 11.5f, 7);
        EXPECT_EQ(f.distance, view::frameFor(aspect, 16, 11.5f, 7).distance);
        const float tanV = std::tan(glm::radians(f.fovY) * 0.5f);
        // Upright screens give up part of the width (the follow shows the sides) for the height.
        const float width = 11.5f * (1 - view::kTallCrop * view::tallness(aspect));
        EXPECT_GE(f.distance * tanV * aspect, width - 1e-3f) << aspect;
        EXPECT_GE(width, 11.5f * 0.6f) << aspect;
        if (aspect >= 0.75f) {
            EXPECT_GE(f.distance * tanV * aspect, 11.5f - 1e-3f) << "the whole width: " << aspect;
        }
        EXPECT_GT(f.lift, 0) << "the park sits under the top HUD band: " << aspect;
        EXPECT_GE(f.distance * tanV, 7.0f - 1e-3f) << aspect;
        EXPECT_GE(f.distance, 16.0f) << aspect;
        EXPECT_LE(f.fovY, 75.0f) << aspect;
    }
    EXPECT_EQ(view::frameFor(16.0f / 9, 16, 11.5f, 7).distance, 16.0f * view::kWidePull) << "a wide screen stands a little back";
    EXPECT_GE(view::frameFor(16.0f / 9, 16, 30, 7).distance * std::tan(glm::radians(60.0f) * 0.5f) * 16 / 9, 30 - 1e-3f)
        << "a wide screen fits the whole width";
}

TEST(WindowSound, ClipNamesMapToTheNearestSynthesisedClip) {
    using clips::Clip;
    const std::pair<const char*, Clip> cases[] = {
        {"pickupItemSound", Clip::Pickup},
        {"PickUp", Clip::Pickup},
        {"dropItemSound", Clip::Drop},
        {"pickupMoney", Clip::MoneyPickup},
        {"money_pickup", Clip::MoneyPickup},
        {"dropMoneySound", Clip::CoinPaid},
        {"coin", Clip::CoinPaid},
        {"pumpStroke", Clip::PumpStroke},
        {"slide", Clip::Slide},
        {"Splash", Clip::Splash},
        {"buySound", Clip::Purchase},
        {"purchase", Clip::Purchase},
        {"", Clip::Blip},
        {"whatever", Clip::Blip},
    };
    for (const auto& [name, clip] : cases) EXPECT_EQ(clips::nearest(name), clip) << name;
    for (int c = 0; c < static_cast<int>(Clip::Count); ++c) {
        const auto samples = clips::synthesise(static_cast<Clip>(c));
        EXPECT_GT(samples.size(), 1000u) << clips::clipName(static_cast<Clip>(c));
        EXPECT_LT(samples.size(), 44100u) << "clips are short";
        int16_t peak = 0;
        for (int16_t v : samples) peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(v)));
        EXPECT_GT(peak, 3000) << "audible: " << clips::clipName(static_cast<Clip>(c));
    }
}

}  // namespace
}  // namespace fp
