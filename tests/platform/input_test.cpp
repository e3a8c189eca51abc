// The movement controller turns the joystick by the yaw of the level's camera, so that the
// stick's up walks up the screen whichever way the camera looks.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "platform/engine.h"
#include "platform/input.h"
#include "support/frames.h"

namespace fp {
namespace {

struct CameraCase {
    const char* name;
    std::optional<Vec3> camera;  // its Euler angles; none: a scene without a camera
    float yaw;                   // the turn the stick's up should walk along
};

// Where a second of holding `stick` takes the character from the origin, as a flat unit direction.
Vec3 walked(const CameraCase& c, Vec2 stick) {
    Engine engine;
    Scene& scene = engine.newScene("walk");
    scene.create("Joystick").add<Joystick>();
    if (c.camera) {
        SceneObject& cam = scene.create("Main Camera");
        cam.setPosition({-9.8f, 11.3f, 5.66f});
        cam.setEulerAngles(*c.camera);
    }
    SceneObject& player = scene.create("Player");
    player.add<MoveController>();
    scene.start();
    engine.input().stickHeld = true;
    engine.input().stick = stick;
    test::run(engine, 1);
    const Vec3 p = player.position();
    return Vec3{p.x, 0, p.z}.normalized();
}

TEST(MoveController, TheStickIsTurnedByTheCamerasYaw) {
    const CameraCase cases[] = {
        {"no camera: the view the window shows then", std::nullopt, kYawWithoutCamera},
        {"a level's camera", Vec3{45, 120, 0}, 120},
        {"a camera turned the other way", Vec3{45, 300, 0}, 300},
        {"a steep camera at a small yaw", Vec3{70, 30, 0}, 30},
        {"a rolled camera: only its yaw counts", Vec3{50, 200, 15}, 200},
    };
    for (const CameraCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Quat turn = Quat::euler(0, c.yaw, 0);
        const Vec3 up = turn * Vec3::forward(), right = turn * Vec3::right();
        const Vec3 wentUp = walked(c, {0, 1});
        const Vec3 wentRight = walked(c, {1, 0});
        EXPECT_NEAR(wentUp.x, up.x, 1e-3f);
        EXPECT_NEAR(wentUp.z, up.z, 1e-3f);
        EXPECT_NEAR(wentRight.x, right.x, 1e-3f);
        EXPECT_NEAR(wentRight.z, right.z, 1e-3f);
    }
}

// The shipped levels' camera gives back its authored yaw exactly, so the turn is the very one
// a constant of that yaw gave.
TEST(MoveController, ALevelCamerasYawReadsBackExactly) {
    Engine engine;
    Scene& scene = engine.newScene("yaw");
    SceneObject& cam = scene.create("Main Camera");
    cam.setEulerAngles({45, 120, 0});
    EXPECT_EQ(findCamera(scene), &cam);
    EXPECT_EQ(cameraYaw(&cam), 120.0f);
    EXPECT_EQ(cameraYaw(nullptr), kYawWithoutCamera);
}

}  // namespace
}  // namespace fp
