// The pump stroke, the belt and the ring rig the pump inflates.
#include <gtest/gtest.h>

#include "production/ObjectRigController.h"
#include "production/PumpObject.h"
#include "production/RawManager.h"
#include "production/world.h"
#include "support/frames.h"

namespace fp::test {
namespace {

// The stroke takes 0.45 s down and 0.45 s back, while the belt's pause runs on its own clock of
// 0.5 s. The belt is therefore moving again during the upward half, before the stroke is over.
TEST(PumpAnimation, StrokeLastsTwiceTheSpeedAndPausesTheBeltHalfASecond) {
    Engine engine;
    Scene& s = engine.newScene();
    SceneObject& pumpObj = s.create("pump");
    PumpObject& pump = pumpObj.add<PumpObject>();
    pump.conveyer = s.create("belt", &pumpObj).add<Visual>();
    pump.pumpRing = s.create("ring", &pumpObj);
    pump.pumpHandle = s.create("handle", &pumpObj);
    pump.pumpHandle->setLocalPosition({0, 2, 0});
    s.start();
    pump.isMoving = true;
    for (int i = 0; i < 60; ++i) engine.step(1.0 / 60);
    // While isMoving is set the belt's texture shifts by 2 per second, so 60 frames give an offset
    // of 2.
    EXPECT_NEAR(pump.conveyer->textureOffset.x, 2.0f, 0.05f);

    pump.StartPumping();
    EXPECT_FALSE(pump.isMoving);
    auto frames = [&](int n) { test::frames(engine, n); };
    frames(27);  // 0.45 s: the bottom of the stroke
    EXPECT_NEAR(pump.pumpHandle->localPosition().y, 1.0f, 0.05f);
    EXPECT_NEAR(pump.pumpRing->localScale().y, 0.22f, 0.05f);
    // 31 frames since the start are about 0.52 s, just past the pause. The next 24 make 55 frames,
    // about 0.92 s, just past the 0.9 s stroke.
    frames(4);
    EXPECT_TRUE(pump.isMoving) << "the belt runs again after 0.5 s";
    frames(24);  // 0.92 s
    EXPECT_NEAR(pump.pumpHandle->localPosition().y, 2.0f, 1e-3);
    EXPECT_NEAR(pump.pumpRing->localScale().y, 1.0f, 1e-3);
    // The handle being back at 2 is not enough: a tween still running could move it again.
    EXPECT_FALSE(tween::isTweening(*pump.pumpHandle));
}

struct Rig {
    Engine engine;
    Scene& s = engine.newScene();
    SceneObject& ring = s.create("ring");
    ObjectRigController* rig = nullptr;
    Visual* mesh = nullptr;
    // The bones are placed at x = 1 and listed before start(), since the rig crumples them from
    // that rest position. The tests measure how far they were pulled in against this 1.
    explicit Rig(int bones, bool isDouble = false) {
        mesh = &s.create("mesh", &ring).add<Visual>();
        rig = &ring.add<ObjectRigController>();
        rig->isDouble = isDouble;
        rig->originalColor = Color{1, 0, 0, 1};
        for (int i = 0; i < bones; ++i) {
            SceneObject& b = s.create("bone", &ring);
            b.setLocalPosition({1, 0, 0});
            rig->bones.push_back(b);
        }
        s.start();
    }
    void frames(int n) { test::frames(engine, n); }
};

// A new bone is squashed to a height of 0.1 to 0.5 and pulled in by 0.1 to 0.35, so ranges are
// checked instead of exact values. Inflating with a duration of 0 puts bones and ring at their
// final scale by the next frame, but the colour keeps its own timing.
TEST(RingRig, CreatedCrumpledThenInflatedAtOnce) {
    Rig r(4);
    r.frames(1);
    for (auto& b : r.rig->bones) {
        EXPECT_GE(b->localScale().y, 0.1f - 1e-5f);
        EXPECT_LE(b->localScale().y, 0.5f + 1e-5f);
        float pulled = 1 - b->localPosition().x;
        EXPECT_GE(pulled, 0.1f - 1e-4f);
        EXPECT_LE(pulled, 0.35f + 1e-4f);
    }
    r.rig->ChangeRigScale(1, 0, false);
    r.frames(1);
    for (auto& b : r.rig->bones) {
        EXPECT_FLOAT_EQ(b->localScale().y, 1);
        EXPECT_NEAR(b->localPosition().x, 1, 1e-5);
    }
    EXPECT_NEAR(r.ring.localScale().x, 0.57f, 1e-5);
    EXPECT_NE(r.mesh->color, (Color{1, 0, 0, 1})) << "the colour still takes 0.5 s";
    // With the frame before, these make 32 frames, about 0.53 s, so the 0.5 s colour change has
    // finished.
    r.frames(31);
    EXPECT_EQ(r.mesh->color, (Color{1, 0, 0, 1}));
    EXPECT_NEAR(r.mesh->colorOf("_SpecColor").r, 128.0f / 255, 1e-3);
}

TEST(RingRig, DoubleInflatesToItsOwnScaleAndNoBonesDoesNothing) {
    Rig twin(2, true);
    twin.rig->ChangeRigScale(1, 0, false);
    twin.frames(1);
    EXPECT_NEAR(twin.ring.localScale().x, 0.2f, 1e-5);

    Rig bare(0);
    bare.rig->ChangeRigScale(1, 0, false);
    // 40 frames are about 0.67 s, longer than the colour change, so an untouched colour shows that
    // none was started.
    bare.frames(40);
    EXPECT_EQ(bare.ring.localScale(), (Vec3{1, 1, 1}));
    EXPECT_EQ(bare.mesh->color, Color::white());
}

// The pile keeps 5 of the 8 rings. A hand-over takes the last one in the list and makes the pile
// busy, so the second call in the same step is refused; the ten frames after it let the hand-over
// end.
TEST(RawPile, KeepsOnlyWhatFitsAndHandsOverTheTop) {
    World w;
    SceneObject& pileObj = w.scene.create("pile");
    RawManager& pile = pileObj.add<RawManager>();
    pile.inputCapacity = 5;
    pile.singleDeflatedRing = w.makeTemplate("rawRing", Types::Type::DEFLATED_pink, 0.2f);
    w.start();
    EXPECT_EQ(pile.rawList.size(), 5u) << "five of the eight rings made at start";
    Handle<ObjectType> top = pile.rawList.back();
    pile.GetItem(*w.inv);
    pile.GetItem(*w.inv);  // busy: nothing more
    ASSERT_EQ(w.inv->items.size(), 1u);
    EXPECT_EQ(w.inv->items[0], top);
    EXPECT_EQ(pile.rawList.size(), 4u);
    w.frames(10);
    pile.SpawnMultipleRing();
    // The capacity grows by 8, from 5 to 13, even though no rings are added because their template
    // is unset.
    EXPECT_EQ(pile.inputCapacity, 13);
    EXPECT_EQ(pile.rawList.size(), 4u) << "no multiple-ring template set";
}

}  // namespace
}  // namespace fp::test
