// A player pool that cannot give a ride never keeps the character frozen: bumping into it
// leaves the joystick and the movement controller as they were.
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/visuals.h"
#include "player/PlayerInventory.h"
#include "player/PlayerManager.h"
#include "player/PlayerPool.h"

namespace fp {
namespace {

// Each test builds a scene in its own Engine, starts it, steps one frame and then calls
// PlayerManager::onCollided directly with the entrance's Volume, so no physics contact has to be
// produced. After one more step the result is read from the joystick's enabled flag, the movement
// controller's gameEnded and the pool's riding(), which must agree. The first test goes through
// four incomplete pools, and the second uses a complete one that holds control until its ride
// ends.
TEST(BrokenPool, ABumpIntoAPoolThatRefusesTheRideGivesControlBack) {
    struct Case {
        const char* what;
        int waypoints;
        bool pivot;
        bool pool;
    };
    for (const Case& c : {Case{"no waypoints", 0, true, true}, Case{"one waypoint", 1, true, true},
                          Case{"no pivot", 3, false, true}, Case{"no pool above the entrance", 3, true, false}}) {
        SCOPED_TRACE(c.what);
        Engine engine;
        Scene& s = engine.newScene();
        SceneObject& stick = s.create("joystick");
        Joystick& joystick = stick.add<Joystick>();
        SceneObject& body = s.create("Player");
        SceneObject& anchor = s.create("anchor", &body);
        PlayerInventory& inv = body.add<PlayerInventory>();
        inv.isPlayer = true;
        inv.item = anchor;
        MoveController& mc = body.add<MoveController>();
        PlayerManager& pm = body.add<PlayerManager>();
        // Without a pivot, pm.child keeps its default while the pool still has three waypoints, so
        // each case lacks exactly one thing.
        if (c.pivot) pm.child = s.create("pivot", &body);
        SceneObject& poolObject = s.create("pool");
        if (c.pool) {
            PlayerPool& pool = poolObject.add<PlayerPool>();
            for (int i = 0; i < c.waypoints; ++i) pool.slidePos.emplace_back(s.create("p" + std::to_string(i)));
        }
        // The entrance hangs under poolObject in every case; the last case removes only the
        // PlayerPool component, not the parent.
        SceneObject& entrance = s.create("entrance", &poolObject);
        entrance.tag = "PlayerPool";
        Volume& wall = entrance.add<Volume>();
        s.start();
        engine.step(1.0 / 60);
        // Shows that the stick answered before the bump, so the checks below speak about the bump
        // alone.
        ASSERT_TRUE(joystick.enabled());

        pm.onCollided(wall);
        engine.step(1.0 / 60);
        EXPECT_TRUE(joystick.enabled()) << "the stick answers again";
        EXPECT_TRUE(stick.activeSelf());
        EXPECT_FALSE(mc.gameEnded) << "the character walks again";
        // get() gives null in the case without a pool, which therefore has no riding() to check.
        if (PlayerPool* pool = poolObject.get<PlayerPool>()) {
            EXPECT_FALSE(pool->riding());
        }
    }
}

TEST(BrokenPool, ABumpIntoASoundPoolKeepsControlUntilTheRideEnds) {
    Engine engine;
    Scene& s = engine.newScene();
    SceneObject& stick = s.create("joystick");
    Joystick& joystick = stick.add<Joystick>();
    SceneObject& body = s.create("Player");
    PlayerInventory& inv = body.add<PlayerInventory>();
    inv.isPlayer = true;
    inv.item = s.create("anchor", &body);
    MoveController& mc = body.add<MoveController>();
    PlayerManager& pm = body.add<PlayerManager>();
    pm.child = s.create("pivot", &body);
    SceneObject& poolObject = s.create("pool");
    PlayerPool& pool = poolObject.add<PlayerPool>();
    for (float z : {10.0f, 20.0f}) {
        SceneObject& p = s.create("p");
        p.setPosition({0, 0, z});
        pool.slidePos.emplace_back(p);
    }
    SceneObject& entrance = s.create("entrance", &poolObject);
    entrance.tag = "PlayerPool";
    Volume& wall = entrance.add<Volume>();
    s.start();
    engine.step(1.0 / 60);

    pm.onCollided(wall);
    engine.step(1.0 / 60);
    EXPECT_TRUE(pool.riding());
    EXPECT_FALSE(joystick.enabled());
    EXPECT_TRUE(mc.gameEnded);
    // The ride needs a little over 2 s for its two legs of 10 units. The limit of 240 steps, or 4
    // s, turns a ride that never ends into a failed check instead of an endless loop.
    for (int i = 0; i < 4 * 60 && pool.riding(); ++i) engine.step(1.0 / 60);
    EXPECT_FALSE(pool.riding());
    EXPECT_TRUE(joystick.enabled());
    EXPECT_FALSE(mc.gameEnded);
}

}  // namespace
}  // namespace fp
