#include <gtest/gtest.h>

#include "platform/engine.h"
#include "support/frames.h"

namespace fp {
namespace {

class TweenTest : public ::testing::Test {
protected:
    Engine engine;
    Scene& scene = engine.newScene("t");
    SceneObject& obj = scene.create("o");
    void SetUp() override { scene.start(); }
    void frames(int n) { test::frames(engine, n); }
};

TEST_F(TweenTest, MoveLandsAndCompletesOnce) {
    int done = 0;
    tween::move(obj, {6, 0, 0}, 1.0f).onComplete([&] { ++done; });
    frames(30);
    EXPECT_NEAR(obj.position().x, 3, 1e-3);
    frames(31);
    EXPECT_NEAR(obj.position().x, 6, 1e-5);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(tween::running(scene), 0u);
    EXPECT_FALSE(tween::isTweening(obj));
}

TEST_F(TweenTest, PingPongLoopIsThereAndBack) {
    int done = 0;
    tween::moveLocalY(obj, 1, 0.5f).pingPong(1).onComplete([&] { ++done; });
    frames(30);
    EXPECT_NEAR(obj.localPosition().y, 1, 1e-3);
    EXPECT_EQ(done, 0);
    frames(29);
    EXPECT_EQ(done, 0);
    frames(2);
    EXPECT_EQ(done, 1);
    EXPECT_NEAR(obj.localPosition().y, 0, 1e-5);
}

// Cancelling between passes frees the slot at once: a stack laid out again and again within one
// frame must not grow the table until ids wrap onto other tweens.
TEST_F(TweenTest, CancelAndRestartBetweenPassesReusesSlots) {
    SceneObject& other = scene.create("other");
    tween::moveX(other, 5, 10);
    for (int i = 0; i < (1 << 20) + 8; ++i) {
        tween::moveLocal(obj, {1, 0, 0}, 0.1f);
        tween::cancel(obj);
    }
    TweenRef last = tween::moveLocal(obj, {2, 0, 0}, 0.1f);
    EXPECT_TRUE(last.running());
    EXPECT_TRUE(tween::isTweening(other));
    EXPECT_EQ(tween::running(scene), 2u);
    frames(1);
    EXPECT_GT(other.position().x, 0);
}

TEST_F(TweenTest, CancelFiresNoCompletionAndLeavesOthers) {
    auto& other = scene.create("other");
    int done = 0, otherDone = 0;
    tween::scale(obj, {2, 2, 2}, 0.5f).onComplete([&] { ++done; });
    tween::value(obj, 0, 1, 0.5f).onComplete([&] { ++done; });
    tween::move(other, {1, 1, 1}, 0.5f).onComplete([&] { ++otherDone; });
    frames(5);
    tween::cancel(obj);
    EXPECT_EQ(tween::running(scene), 1u);
    frames(60);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(otherDone, 1);
}

TEST_F(TweenTest, ZeroLengthAndDelay) {
    float seen = -1;
    tween::value(obj, 0, 128, 0).onUpdate([&](float v) { seen = v; });
    tween::moveX(obj, 5, 0.1f).delay(0.5f);
    frames(1);
    EXPECT_EQ(seen, 128);
    frames(20);
    EXPECT_EQ(obj.position().x, 0);
    frames(20);
    EXPECT_NEAR(obj.position().x, 5, 1e-5);
}

TEST_F(TweenTest, DroppedWithDestroyedObject) {
    int done = 0;
    tween::move(obj, {1, 0, 0}, 1).onComplete([&] { ++done; });
    scene.destroy(obj);
    frames(70);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(tween::running(scene), 0u);
}

// A step callback that ends its own tween, or starts so many others that the table moves, runs to
// its end on a callable still alive (its captures are read after the cancel: under the sanitizer
// build a freed one is caught), is not called again, and fires no completion.
TEST_F(TweenTest, AStepCallbackMayCancelItsOwnTweenOrStartOthers) {
    enum class How { CancelById, CancelTheObject, StartManyThenCancel, StartManyAndGoOn };
    for (How how : {How::CancelById, How::CancelTheObject, How::StartManyThenCancel, How::StartManyAndGoOn}) {
        for (bool vec : {false, true}) {
            SceneObject& o = scene.create("stepper");
            SceneObject& other = scene.create("other");
            int steps = 0, done = 0;
            TweenRef self;
            // Captures too large for the callable's inline buffer: they live on the heap.
            const std::string tag(64, vec ? 'v' : 'f');
            auto step = [&, tag] {
                ++steps;
                if (how == How::StartManyThenCancel || how == How::StartManyAndGoOn)
                    for (int i = 0; i < 200; ++i) tween::moveX(other, 1.0f, 0.1f);
                if (how == How::CancelById || how == How::StartManyThenCancel) self.cancel();
                if (how == How::CancelTheObject) tween::cancel(o);
                EXPECT_EQ(tag.size(), 64u);  // read after the cancel
            };
            self = vec ? tween::valueVec(o, {}, {1, 1, 1}, 1.0f).onUpdateVec([step](Vec3) { step(); })
                       : tween::value(o, 0, 1, 1.0f).onUpdate([step](float) { step(); });
            self.onComplete([&] { ++done; });
            frames(70);
            if (how == How::StartManyAndGoOn) {
                EXPECT_GE(steps, 59) << static_cast<int>(how) << vec;
                EXPECT_EQ(done, 1);
            } else {
                EXPECT_EQ(steps, 1) << static_cast<int>(how) << vec;
                EXPECT_EQ(done, 0);
                EXPECT_FALSE(self.running());
            }
            tween::cancel(other);
        }
    }
}

TEST(Ease, EndpointsAndOvershoot) {
    for (Ease e : {Ease::Linear, Ease::InSine, Ease::OutSine, Ease::InBack, Ease::OutBack, Ease::OutElastic}) {
        EXPECT_NEAR(applyEase(e, 0), 0, 1e-5);
        EXPECT_NEAR(applyEase(e, 1), 1, 1e-5);
    }
    EXPECT_GT(applyEase(Ease::OutBack, 0.7f), 1.0f);
    EXPECT_LT(applyEase(Ease::InBack, 0.2f), 0.0f);
}

}  // namespace
}  // namespace fp
