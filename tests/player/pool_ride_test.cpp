// The player's own pool slide: the ride through the waypoints and handing control back.
#include <gtest/gtest.h>

#include "core/ObjectType.h"
#include "core/ObjectPool.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/visuals.h"
#include "player/PlayerInventory.h"
#include "player/PlayerManager.h"
#include "player/PlayerPool.h"

namespace fp {
namespace {

// Plays whole slide rides frame by frame and checks the path, the animator triggers, the hidden
// stack and the return of control. The fixture wires a character, a joystick, a pool with
// waypoints and one carried ring, then starts the scene; start() begins the ride and run() steps
// it while recording positions. The expected times come from a 0.2 s lead-in followed by legs at
// 10 units per second, so moving a waypoint means changing the run lengths as well.
struct RideScene {
    Engine engine;
    Scene& s = engine.newScene();
    SceneObject& stick = s.create("joystick");
    SceneObject& body = s.create("Player");
    SceneObject& anchor = s.create("anchor", &body);
    SceneObject& pivot = s.create("pivot", &body);
    SceneObject& poolObject = s.create("pool");
    SceneObject& effectTemplate = s.createTemplate("ringEffect");
    PlayerManager* pm = nullptr;
    PlayerPool* pool = nullptr;
    Animator* anim = nullptr;
    MoveController* mc = nullptr;
    std::vector<Vec3> points;

    explicit RideScene(std::vector<Vec3> waypoints) : points(std::move(waypoints)) {
        stick.add<Joystick>();
        PlayerInventory& inv = body.add<PlayerInventory>();
        inv.isPlayer = true;
        inv.item = anchor;
        mc = &body.add<MoveController>();
        anim = &body.add<Animator>();
        mc->animator = *anim;
        pm = &body.add<PlayerManager>();
        pm->child = pivot;
        pool = &poolObject.add<PlayerPool>();
        for (size_t i = 0; i < points.size(); ++i) {
            SceneObject& p = s.create("point" + std::to_string(i));
            p.setPosition(points[i]);
            // The order of this list is the order of the ride.
            pool->slidePos.emplace_back(p);
        }
        effectTemplate.add<Effect>();
        ObjectPool& op = s.create("pool-of-copies").add<ObjectPool>();
        // The effect sits at index 1 with one copy prepared; index 0 is an empty handle whose
        // amount is 0, so that both lists line up.
        op.objects = {Handle<SceneObject>(), Handle<SceneObject>(effectTemplate)};
        op.amountPool = {0, 1};
        SceneObject& carried = s.create("ring", &anchor);
        carried.add<ObjectType>().objectHeight = 0.3f;
        inv.items.put(carried.get<ObjectType>());
        // Comes last, so the components start with all their references and the waypoints in
        // place.
        s.start();
    }
    // Records where the character is at each frame.
    void run(double seconds, std::vector<Vec3>* trail = nullptr) {
        // Adding 0.5 rounds to the nearest frame; otherwise a sum such as 0.2 + 2.0 + 0.05 could
        // fall just under 135 frames and lose one.
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) {
            engine.step(1.0 / 60);
            if (trail) trail->push_back(body.position());
        }
    }
    void start() { pool->Slide(*pm, pm->child, pm->characterController->animator); }
    // The character covers about 0.17 units a frame, so a match within 0.001 generally means that
    // a leg ended on the point. The order is not checked here; the tests get it by looking after
    // each leg.
    bool visited(const std::vector<Vec3>& trail, Vec3 p) const {
        for (Vec3 q : trail)
            if (distance(q, p) < 1e-3f) return true;
        return false;
    }
};

TEST(PlayerPool, ThreeWaypointsAreVisitedInOrderAt10UnitsPerSecond) {
    RideScene f({{0, 0, 20}, {0, 0, 40}, {20, 0, 40}});
    f.start();
    EXPECT_TRUE(f.pool->riding());
    EXPECT_FALSE(f.stick.activeSelf());
    std::vector<Vec3> trail;
    // The lead-in, 20 units at 10 per second and three frames of slack.
    f.run(0.2 + 2.0 + 0.05, &trail);
    EXPECT_TRUE(f.visited(trail, f.points[0])) << "first leg ends at the first waypoint after 2 s";
    EXPECT_EQ(f.anim->triggerCount("isJump"), 1);
    // With three waypoints the leg after the first is not the last one, so the idle trigger must
    // not have fired yet.
    EXPECT_EQ(f.anim->triggerCount("isIdle"), 0);
    f.run(2.0, &trail);
    EXPECT_TRUE(f.visited(trail, f.points[1]));
    EXPECT_EQ(f.anim->triggerCount("isIdle"), 1) << "the last leg is made in the idle pose";
    f.run(2.0, &trail);
    EXPECT_TRUE(f.visited(trail, f.points[2]));
    EXPECT_FALSE(f.pool->riding());
    EXPECT_TRUE(f.stick.activeSelf());
    EXPECT_TRUE(f.stick.get<Joystick>()->enabled());
    EXPECT_FALSE(f.mc->gameEnded);
}

TEST(PlayerPool, TwoWaypointsSkipTheLegStep) {
    // Legs of 10 and 20 units take 1 s and 2 s. The second leg is already the last, so idle fires
    // at the first waypoint.
    RideScene f({{0, 0, 10}, {0, 0, 30}});
    f.start();
    std::vector<Vec3> trail;
    f.run(0.2 + 1.0 + 0.05, &trail);
    EXPECT_TRUE(f.visited(trail, f.points[0]));
    EXPECT_EQ(f.anim->triggerCount("isIdle"), 1);
    f.run(2.0, &trail);
    EXPECT_TRUE(f.visited(trail, f.points[1]));
    EXPECT_FALSE(f.pool->riding());
}

TEST(PlayerPool, TheStackVanishesForTheRideAndIsBackAtFullScaleAfterwards) {
    RideScene f({{0, 0, 10}, {0, 0, 20}});
    f.start();
    // Falls within the first leg, which lasts until about 1.2 s.
    f.run(0.5);
    EXPECT_NEAR(f.anchor.localScale().x, 0, 1e-4f);
    SceneObject* effect = f.body.findChild("ringEffect");
    ASSERT_NE(effect, nullptr) << "the ring effect rides with the character";
    EXPECT_TRUE(effect->activeSelf());
    f.pool->Slide(*f.pm, f.pm->child, f.anim);  // a call during the ride does nothing
    // Brings the total to 2.7 s, past the end of the ride at about 2.2 s.
    f.run(0.2 + 1.0 + 1.0);
    EXPECT_FALSE(f.pool->riding());
    EXPECT_FALSE(effect->activeSelf());
    // Leaves time for the stack to grow back before its scale is compared with 1.
    f.run(0.25);
    EXPECT_NEAR(f.anchor.localScale().x, 1, 1e-4f);
    // The stack is hidden through the anchor's scale only; the ring never leaves the list.
    EXPECT_EQ(f.pm->inventory->items.size(), 1u);
    // A single jump trigger shows that the second Slide call did not restart the ride.
    EXPECT_EQ(f.anim->triggerCount("isJump"), 1);
}

}  // namespace
}  // namespace fp
