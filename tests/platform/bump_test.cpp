// A character walked into solid geometry by its controller bumps into it: both sides hear one
// collision when the touching begins, and again only after it has come away.
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/physics.h"

namespace fp {
namespace {

struct BumpCounter : Component {
    int bumps = 0;
    std::string lastOther;
    void onCollided(Volume& other) override {
        ++bumps;
        lastOther = other.object().name;
    }
};

TEST(CharacterBump, WalkingIntoAWallIsOneCollisionForBothSides) {
    Engine engine;
    Scene& scene = engine.newScene("bump");
    auto& stickObj = scene.create("Joystick");
    stickObj.add<Joystick>();
    auto& player = scene.create("Player");
    auto& controller = player.add<MoveController>();
    auto& own = player.add<Volume>();
    own.shape = Volume::Shape::Capsule;
    auto& playerSide = player.add<BumpCounter>();
    auto& wall = scene.create("Wall");
    wall.setPosition({0, 0, 3});
    auto& wallVolume = wall.add<Volume>();
    wallVolume.size = {4, 2, 1};
    wallVolume.center = {0, 1, 0};
    auto& wallSide = wall.add<BumpCounter>();
    scene.start();
    (void)controller;
    auto walk = [&](Vec2 stick, int frames) {
        for (int i = 0; i < frames; ++i) {
            engine.input().stickHeld = stick.length() > 0;
            engine.input().stick = stick;
            engine.step(1.0 / 60);
        }
    };
    // Without a camera the stick is turned by the yaw of the view shown then: aim straight at +z.
    Vec3 towardWall = Quat::euler(0, -kYawWithoutCamera, 0) * Vec3{0, 0, 1};
    walk({towardWall.x, towardWall.z}, 90);
    EXPECT_LT(player.position().z, 3.0f);
    EXPECT_EQ(playerSide.bumps, 1);
    EXPECT_EQ(playerSide.lastOther, "Wall");
    EXPECT_EQ(wallSide.bumps, 1);
    EXPECT_EQ(wallSide.lastOther, "Player");
    walk({-towardWall.x, -towardWall.z}, 30);
    walk({towardWall.x, towardWall.z}, 60);
    EXPECT_EQ(playerSide.bumps, 2);
}

}  // namespace
}  // namespace fp
