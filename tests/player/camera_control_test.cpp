// The follow camera, stack layout at physics rate and the standing-still / carrying rules.
#include <gtest/gtest.h>

#include "core/ObjectType.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "player/Cam.h"
#include "player/PlayerControl.h"
#include "player/PlayerInventory.h"
#include "player/PlayerManager.h"

namespace fp {
namespace {

// Members initialise in declaration order, so the engine and scene exist before the objects made
// from them. The constructor places the camera before starting the scene, because the start
// replaces offSet with the camera's position relative to the player, who is still at the origin.
struct CamScene {
    Engine engine;
    Scene& s = engine.newScene();
    SceneObject& player = s.create("Player");
    SceneObject& camera = s.create("camera");
    Cam& cam = camera.add<Cam>();
    CamScene() {
        camera.setPosition({0, 10, -10});
        cam.offSet = {5, 5, 5};  // measured again at start
        s.start();
    }
};

// With a gap of 30, the first frame moves x by 30/30 = 1. The second closes a thirtieth of the
// remaining 29, giving about 1.967, so the approach slows as the gap shrinks. Height stays at 10
// because the player moves only along x.
TEST(Cam, MeasuresItsOffsetAndClosesAThirtiethOfTheGapPerFrameAt60) {
    CamScene f;
    EXPECT_EQ(f.cam.offSet, (Vec3{0, 10, -10}));
    f.player.setPosition({30, 0, 0});
    f.engine.step(1.0 / 60);
    EXPECT_NEAR(f.camera.position().x, 1.0f, 1e-4f);
    f.engine.step(1.0 / 60);
    EXPECT_NEAR(f.camera.position().x, 1.0f + 29.0f / 30.0f, 1e-4f);
    EXPECT_NEAR(f.camera.position().y, 10, 1e-4f);
}

// A thirtieth per sixtieth of a second is a rate of 2 per second, so a 0.5 s step covers the whole
// gap in one go. The target is the player plus the offset, hence z = 4 - 10 = -6.
TEST(Cam, ALongFrameLandsOnTheTarget) {
    CamScene f;
    f.player.setPosition({8, 0, 4});
    f.engine.step(0.5);
    EXPECT_NEAR(f.camera.position().x, 8, 1e-4f);
    EXPECT_NEAR(f.camera.position().z, -6, 1e-4f);
}

TEST(Cam, FollowsAPlayerMovedByATween) {
    CamScene f;
    tween::move(f.player, {10, 0, 0}, 1);
    // Ten seconds of frames: one for the tween to finish and nine for the camera to close the gap
    // left behind it.
    for (int i = 0; i < 600; ++i) f.engine.step(1.0 / 60);
    EXPECT_NEAR(f.camera.position().x, 10, 1e-3f);
    EXPECT_EQ(f.camera.rotation(), Quat::identity());
}

// Unlike CamScene, this leaves the scene unstarted, so a test can fill the store or add components
// before it calls start.
struct PlayerScene {
    Engine engine;
    Scene& s = engine.newScene();
    SceneObject& stick = s.create("joystick");
    SceneObject& body = s.create("Player");
    SceneObject& anchor = s.create("anchor", &body);
    PlayerInventory* inv = nullptr;
    PlayerManager* pm = nullptr;
    MoveController* mc = nullptr;
    PlayerScene() {
        stick.add<Joystick>();
        inv = &body.add<PlayerInventory>();
        inv->isPlayer = true;
        inv->item = anchor;
        mc = &body.add<MoveController>();
        pm = &body.add<PlayerManager>();
    }
    // Puts the item straight into the inventory without asking canCarryMore, so a test can load
    // more than maxItem.
    ObjectType& carry(Types::Type t = Types::Type::BOX) {
        SceneObject& o = s.create("carried", &anchor);
        ObjectType& ot = o.add<ObjectType>();
        ot.type = t;
        ot.objectHeight = 0.3f;
        inv->items.put(ot);
        return ot;
    }
};

TEST(PlayerManager, ReadsTheCarryingLevelAndLimit) {
    PlayerScene f;
    // Must be stored before start, which splits the text into level 2 and limit 5.
    f.engine.store().setString("Player", "2_5");
    f.s.start();
    EXPECT_EQ(f.pm->level, 2);
    EXPECT_EQ(f.inv->maxItem, 5);
    EXPECT_EQ(f.pm->characterController.get(), f.mc);
    EXPECT_EQ(f.pm->characterMovement.get(), f.stick.get<Joystick>());
}

TEST(PlayerManager, CarryingConditionCountsTheBalanceOnlyWhenNotesAreCarried) {
    PlayerScene f;
    f.s.start();
    // Set after start, since starting can write maxItem itself.
    f.inv->maxItem = 3;
    for (int i = 0; i < 7; ++i) f.carry();
    f.pm->isMoneyStackable = true;
    f.inv->coin = 5;
    EXPECT_TRUE(f.pm->canCarryMore()) << "7 < 3 + 5";
    f.carry();
    EXPECT_FALSE(f.pm->canCarryMore()) << "8 is not below 3 + 5";
    // Back to seven items, a count that passed with the balance included, so the refusal below
    // comes from the flag alone: 7 is not below 3.
    f.inv->items.takeTop();
    f.pm->isMoneyStackable = false;
    EXPECT_FALSE(f.pm->canCarryMore());
}

TEST(PlayerManager, StandingStillMeansAMoveDirectionOfLengthExactlyZero) {
    PlayerScene f;
    f.s.start();
    f.engine.step(1.0 / 60);
    EXPECT_TRUE(f.pm->isStandingStill());
    f.engine.input().stickHeld = true;
    // Even a deflection this slight counts as moving.
    f.engine.input().stick = {0.01f, 0};
    f.engine.step(1.0 / 60);
    EXPECT_FALSE(f.pm->isStandingStill());
    f.engine.input().stickHeld = false;
    f.engine.step(1.0 / 60);
    EXPECT_TRUE(f.pm->isStandingStill());
    // The game taking control forces a standstill even with the stick held.
    f.engine.input().stickHeld = true;
    f.engine.input().stick = {1, 1};
    f.mc->gameEnded = true;
    f.engine.step(1.0 / 60);
    EXPECT_TRUE(f.pm->isStandingStill());
}

TEST(MoveController, InputIsClampedAndTurnedByTheCameraYaw) {
    PlayerScene f;
    Animator& a = f.body.add<Animator>();
    f.mc->animator = a;
    f.s.start();
    f.engine.input().stickHeld = true;
    f.engine.input().stick = {0, 1};
    f.engine.step(1.0 / 60);
    // Up on the stick walks along a yaw of 120 degrees.
    const Vec3 want = Quat::euler(0, 120, 0) * Vec3{0, 0, 1};
    // The expected direction is about (0.866, 0, -0.5), whose length of 1 is also the Speed given
    // to the animator.
    EXPECT_NEAR(f.mc->moveDirection.x, want.x, 1e-4f);
    EXPECT_NEAR(f.mc->moveDirection.z, want.z, 1e-4f);
    EXPECT_NEAR(a.getFloat("Speed"), 1, 1e-4f);
}

TEST(PlayerControl, LaysTheStackOutWhenItsCountChangesAtPhysicsRate) {
    Engine engine;
    Scene& s = engine.newScene();
    SceneObject& body = s.create("Player");
    SceneObject& anchor = s.create("anchor", &body);
    PlayerInventory& inv = body.add<PlayerInventory>();
    inv.item = anchor;
    body.add<PlayerControl>();
    s.start();
    SceneObject& o = s.create("box", &anchor);
    ObjectType& box = o.add<ObjectType>();
    box.objectHeight = 0.3f;
    inv.items.put(box);
    // The box joined after start, so this step sees the count change and begins a tween instead of
    // placing the box at once.
    engine.step(0.02);
    EXPECT_TRUE(tween::isTweening(o));
    for (int i = 0; i < 10; ++i) engine.step(1.0 / 60);
    // The first item rests one objectHeight above the anchor.
    EXPECT_NEAR(o.localPosition().y, 0.3f, 1e-4f);
}

TEST(PlayerManager, AdvancesThePlayersBoxTimer) {
    PlayerScene f;
    f.s.start();
    for (int i = 0; i < 60; ++i) f.engine.step(1.0 / 60);
    // Sixty frames add up to one second; the tolerance leaves room for about one frame of 0.0167
    // s.
    EXPECT_NEAR(f.inv->boxPickupTimer, 1.0f, 0.02f);
}

}  // namespace
}  // namespace fp
