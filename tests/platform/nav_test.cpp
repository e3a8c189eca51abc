// Walking agents on the navigation mesh: paths around obstacles, stopping, giving way, geometry
// switched on later, disabled agents, destinations off the mesh, teleports and repeatability.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "platform/engine.h"
#include "platform/nav.h"
#include "platform/visuals.h"
#include "support/frames.h"

namespace fp {
namespace {

using test::kFrame;


struct NavScene {
    Engine engine;
    Scene& scene = engine.newScene("nav");
    NavScene() { scene.setNav(makeNavWorld()); }

    // A walkable slab whose top face is at height `top`.
    SceneObject& floor(Vec3 centre, float sx, float sz, float top = 0) {
        auto& o = scene.create("floor");
        o.setPosition({centre.x, top - 0.5f, centre.z});
        auto& v = o.add<Visual>();
        v.size = {sx, 1, sz};
        v.walkable = true;
        return o;
    }
    SceneObject& wall(Vec3 centre, Vec3 size) {
        auto& o = scene.create("wall");
        o.setPosition(centre);
        auto& v = o.add<Visual>();
        v.size = size;
        v.solid = true;
        return o;
    }
    WalkAgent& agent(Vec3 at, float stop = 0, int priority = 50) {
        auto& o = scene.create("agent");
        o.setPosition(at);
        auto& a = o.add<WalkAgent>();
        a.stoppingDistance = stop;
        a.avoidancePriority = priority;
        return a;
    }
    void run(double seconds) { test::run(engine, seconds); }
    // Steps until `done` holds (true) or the time is up (false).
    template <class F>
    bool runUntil(double seconds, F done) {
        return test::runUntil(engine, seconds, done);
    }
};

float flatDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

TEST(Nav, WalksAroundAnObstacleAndStopsAtItsStoppingDistance) {
    for (float stop : {0.0f, 0.75f, 2.25f}) {
        SCOPED_TRACE(stop);
        NavScene t;
        t.floor({0, 0, 0}, 20, 20);
        t.wall({0, 1, 0}, {8, 2, 1});
        WalkAgent& a = t.agent({0, 0, -5}, stop);
        t.scene.start();
        ASSERT_TRUE(t.scene.nav()->hasMesh());
        const Vec3 goal{0, 0, 5};
        a.setDestination(goal);
        EXPECT_GT(a.remainingDistance(), 12.0f) << "the path around the wall, not the straight line";
        float walked = 0;
        Vec3 last = a.object().position();
        bool crossedWall = false;
        for (int i = 0; i < 60 * 15; ++i) {
            t.engine.step(kFrame);
            Vec3 p = a.object().position();
            walked += distance(p, last);
            last = p;
            if (std::fabs(p.x) < 4 && std::fabs(p.z) < 0.5f) crossedWall = true;
        }
        Vec3 p = a.object().position();
        EXPECT_FALSE(crossedWall);
        EXPECT_GT(walked, 10 - stop + 2) << "went through the wall instead of around it";
        EXPECT_LE(distance(p, a.destination()), stop + 0.01f);
        EXPECT_GE(distance(p, a.destination()), stop - 0.05f) << "walked past its stopping distance";
        EXPECT_NEAR(a.remainingDistance(), stop, 0.01f);
        EXPECT_EQ(a.velocity(), Vec3{});
        if (stop == 0) {
            EXPECT_LE(distance(p, goal), 0.01f);
        }
    }
}

TEST(Nav, ClimbsARampOntoAPlatform) {
    NavScene t;
    t.floor({0, 0, 0}, 12, 12);
    t.floor({0, 0, 10}, 4, 4, 1.5f);  // a platform 1.5 up, reached only by the ramp
    auto& ramp = t.scene.create("ramp");
    ramp.setPosition({0, 0.75f, 7});  // rises along +z from the floor's edge to the platform
    auto& v = ramp.add<Visual>();
    v.shape = Visual::Shape::Ramp;
    v.size = {2, 1.5f, 2};
    v.walkable = true;
    WalkAgent& a = t.agent({0, 0, -3});
    t.scene.start();
    const Vec3 goal{0, 1.5f, 10.5f};
    a.setDestination(goal);
    EXPECT_LE(distance(a.destination(), goal), 0.02f);
    EXPECT_TRUE(t.runUntil(8, [&] { return distance(a.object().position(), goal) <= 0.01f; }));
}

TEST(Nav, MembersSentToOnePointGatherAroundItAtTheirOwnStoppingDistances) {
    NavScene t;
    t.floor({0, 0, 0}, 30, 30);
    std::vector<WalkAgent*> members;
    for (int i = 0; i < 8; ++i) members.push_back(&t.agent({-8, 0, -8}, 0.75f + 0.5f * static_cast<float>(i), 55 + i));
    t.scene.start();
    const Vec3 point{6, 0, 6};
    for (WalkAgent* m : members) m->setDestination(point);
    auto allThere = [&] {
        for (WalkAgent* m : members)
            if (distance(m->object().position(), point) > m->stoppingDistance + 0.1f) return false;
        return true;
    };
    EXPECT_TRUE(t.runUntil(10, allThere));
    t.run(2);
    EXPECT_TRUE(allThere()) << "they settle instead of jostling each other out";
    for (size_t i = 0; i < members.size(); ++i)
        for (size_t j = i + 1; j < members.size(); ++j)
            EXPECT_GT(flatDistance(members[i]->object().position(), members[j]->object().position()), 0.7f) << i << " and " << j;
}

TEST(Nav, TurnsWithTheWalkUnlessToldNotTo) {
    for (bool turn : {true, false}) {
        NavScene t;
        t.floor({0, 0, 0}, 20, 20);
        WalkAgent& a = t.agent({0, 0, 0});
        a.updateRotation = turn;
        t.scene.start();
        a.setDestination({5, 0, 0});  // along +x: a quarter turn to the right
        t.run(0.5);
        float yaw = a.object().eulerAngles().y;
        EXPECT_NEAR(yaw, turn ? 90 : 0, turn ? 1 : 1e-3);
    }
}

TEST(Nav, PlatformActivatedAfterLoadBecomesReachable) {
    NavScene t;
    t.floor({0, 0, 0}, 10, 10);
    SceneObject& island = t.floor({0, 0, 9}, 4, 8);  // touches the far edge of the floor
    island.setActive(false);
    WalkAgent& a = t.agent({0, 0, -3});
    t.scene.start();
    const Vec3 goal{0, 0, 10};
    a.setDestination(goal);
    EXPECT_LT(a.destination().z, 5.0f) << "the inactive island is not part of the mesh";
    t.run(4);
    EXPECT_LT(a.object().position().z, 5.0f);

    island.setActive(true);
    t.run(0.1);  // the mesh is rebuilt before the next step
    EXPECT_LE(distance(a.destination(), goal), 0.01f);
    EXPECT_TRUE(t.runUntil(5, [&] { return distance(a.object().position(), goal) <= 0.01f; }));

    // Switched off again, the agent cannot stay on it: it is put back on the floor.
    island.setActive(false);
    t.run(0.2);
    EXPECT_LT(a.object().position().z, 5.0f);
}

TEST(Nav, AnObstacleThatPopsUpWithATweenIsWalkedAround) {
    NavScene t;
    t.floor({0, 0, 0}, 20, 20);
    SceneObject& block = t.wall({0, 1, 0}, {8, 2, 1});
    block.setActive(false);
    WalkAgent& a = t.agent({0, 0, -5});
    t.scene.start();
    t.run(0.5);
    block.setLocalScale({0, 0, 0});
    block.setActive(true);
    tween::scale(block, {1, 1, 1}, 1.0f);
    t.run(1.5);
    a.setDestination({0, 0, 5});
    bool crossed = false;
    for (int i = 0; i < 60 * 8; ++i) {
        t.engine.step(kFrame);
        Vec3 p = a.object().position();
        if (std::fabs(p.x) < 4 && std::fabs(p.z) < 0.5f) crossed = true;
    }
    EXPECT_FALSE(crossed);
    EXPECT_LE(distance(a.object().position(), {0, 0, 5}), 0.01f);
}

// A park larger than one tile of the mesh: agents walk across tile edges, and a wall switched on
// inside the park later (only the tiles under it are traced again) is walked around.
TEST(Nav, LargeParkIsWalkedAcrossAndAWallSwitchedOnInsideItIsWalkedAround) {
    NavScene t;
    t.floor({0, 0, 0}, 80, 80);
    SceneObject& wall = t.wall({0, 1, 10}, {50, 2, 1});
    wall.setActive(false);
    WalkAgent& a = t.agent({-30, 0, -30});
    t.scene.start();
    const Vec3 far{30, 0, 30};
    a.setDestination(far);
    EXPECT_NEAR(a.remainingDistance(), distance({-30, 0, -30}, far), 0.5f);
    EXPECT_TRUE(t.runUntil(30, [&] { return distance(a.object().position(), far) <= 0.01f; }));

    wall.setActive(true);
    t.run(0.5);
    const Vec3 back{0, 0, 0};
    a.setDestination(back);
    EXPECT_GT(a.remainingDistance(), distance(far, back) + 3.0f) << "around the wall";
    bool crossed = false;
    EXPECT_TRUE(t.runUntil(30, [&] {
        Vec3 p = a.object().position();
        crossed = crossed || (std::fabs(p.x) < 25 && std::fabs(p.z - 10) < 0.5f);
        return distance(p, back) <= 0.01f;
    }));
    EXPECT_FALSE(crossed);
}

// The mesh is made of tiles some ten metres across. Destinations every 0.35 m along a line of
// twelve metres fall on and beside tile edges and corners: each is reached from a metre or two
// away on the other side, as the game checks it (distance to the destination within the stopping
// distance), both onto the point and to a stopping distance short of it.
TEST(Nav, DestinationsOnAndBesideTileEdgesAreReached) {
    NavScene t;
    t.floor({0, 0, 0}, 40, 40);
    WalkAgent& a = t.agent({0, 0, 0});
    t.scene.start();
    for (float stop : {0.0f, 0.75f}) {
        a.stoppingDistance = stop;
        for (int i = 0; i <= 34; ++i) {
            const float x = -6 + 0.35f * static_cast<float>(i);
            const Vec3 goal{x, 0, x * 0.5f};
            SCOPED_TRACE(testing::Message() << "stop " << stop << " goal " << goal.x << "," << goal.z);
            a.warp(goal - Vec3{1.5f, 0, 1.0f});
            a.setDestination(goal);
            ASSERT_LE(distance(a.destination(), goal), 0.01f);
            ASSERT_TRUE(t.runUntil(3, [&] { return a.remainingDistance() <= stop + 0.01f && a.velocity() == Vec3{}; }));
            EXPECT_LE(distance(a.object().position(), a.destination()), stop + 0.02f);
        }
    }
}

// Worlds one after another over the same floor, each with its own settings: each mesh keeps its
// own distance from the edges (none takes the tiles another world traced with other settings).
TEST(Nav, EachWorldTracesTheSameFloorWithItsOwnSettings) {
    struct Case {
        float radius, cell;
    };
    for (Case c : {Case{0.3f, 0.15f}, Case{1.0f, 0.15f}, Case{0.3f, 0.15f}, Case{1.0f, 0.25f}, Case{0.3f, 0.15f}}) {
        SCOPED_TRACE(testing::Message() << "radius " << c.radius << " cell " << c.cell);
        NavScene t;
        t.scene.nav()->settings.agentRadius = c.radius;
        t.scene.nav()->settings.cellSize = c.cell;
        t.floor({0, 0, 0}, 30, 30);
        t.scene.start();
        EXPECT_NEAR(t.scene.nav()->nearestPoint({20, 0, 1}).x, 15 - c.radius, 0.3f);  // edges fall on the grid
        EXPECT_NEAR(t.scene.nav()->nearestPoint({1, 0, -20}).z, -15 + c.radius, 0.3f);
    }
}

// A point far off the mesh (a designer's typo, a figure thrown away) finds the mesh's nearest
// edge at once: the search never walks the empty tiles between.
TEST(Nav, APointFarOffTheMeshFindsItsEdgeAtOnce) {
    NavScene t;
    t.floor({0, 0, 0}, 30, 30);
    WalkAgent& a = t.agent({0, 0, 0});
    t.scene.start();
    const auto started = std::chrono::steady_clock::now();
    for (const Vec3 far : {Vec3{1e7f, 0, 1e7f}, Vec3{-1e7f, 0, 3}, Vec3{2, 0, 1e6f}}) {
        SCOPED_TRACE(testing::Message() << far.x << "," << far.z);
        const Vec3 p = t.scene.nav()->nearestPoint(far);
        EXPECT_LE(std::max(std::fabs(p.x), std::fabs(p.z)), 15.0f);
        EXPECT_NEAR(std::max(std::fabs(p.x), std::fabs(p.z)), 15.0f, 1.0f);  // on the edge facing it
        a.setDestination(far);
        EXPECT_LE(distance(a.destination(), p), 1.0f);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
}

// Switching geometry on and off again traces only the tiles it reaches, and the mesh comes out as
// a mesh traced afresh from the same geometry: the same polygons and the same paths.
TEST(Nav, MeshAfterGeometrySwitchedOnAndOffIsTheMeshTracedAfresh) {
    struct Park {
        NavScene t;
        SceneObject* wall = nullptr;
        SceneObject* island = nullptr;
        explicit Park(bool wallOn, bool islandOn) {
            t.floor({0, 0, 0}, 60, 40);
            t.wall({-12, 1, 5}, {3, 2, 3});
            wall = &t.wall({4, 1, 2}, {20, 2, 1});
            island = &t.floor({0, 0, 26}, 6, 12);  // beyond the far edge, joined to the floor
            wall->setActive(wallOn);
            island->setActive(islandOn);
            t.scene.start();
        }
        std::pair<int, std::vector<std::vector<Vec3>>> mesh() {
            std::vector<std::vector<Vec3>> paths;
            const Vec3 points[] = {{-25, 0, -15}, {25, 0, 15}, {0, 0, 8}, {6, 0, -4}, {0, 0, 30}, {-14, 0, 5}};
            for (Vec3 from : points)
                for (Vec3 to : points) paths.push_back(t.scene.nav()->findPath(from, to));
            return {t.scene.nav()->polygonCount(), paths};
        }
    };
    Park changing(false, false);
    const auto before = changing.mesh();
    changing.wall->setActive(true);
    changing.island->setActive(true);
    changing.t.run(0.5);
    EXPECT_EQ(changing.mesh(), Park(true, true).mesh());
    EXPECT_NE(changing.mesh(), before);
    changing.wall->setActive(false);
    changing.t.run(0.5);
    EXPECT_EQ(changing.mesh(), Park(false, true).mesh());
    changing.island->setActive(false);
    changing.t.run(0.5);
    EXPECT_EQ(changing.mesh(), before);
}

// An agent on a long walk over many tiles keeps walking, without a stop or a jump, while the tile
// it stands on and the tiles ahead are traced again (a block switched on and off beside its way).
TEST(Nav, AgentsKeepOnTheirWayWhileTheTilesUnderThemAreTracedAgain) {
    NavScene t;
    t.floor({0, 0, 0}, 80, 20);
    SceneObject& block = t.wall({0, 1, 4}, {2, 2, 2});
    block.setActive(false);
    WalkAgent& a = t.agent({-35, 0, 0});
    t.scene.start();
    a.setDestination({35, 0, 0});
    Vec3 last = a.object().position();
    int frame = 0;
    EXPECT_TRUE(t.runUntil(30, [&] {
        ++frame;
        if (frame % 30 == 0) {
            block.setPosition(a.object().position() + Vec3{frame % 60 ? 3.0f : 0.0f, 1, 4});
            block.setActive(!block.activeSelf());
        }
        Vec3 p = a.object().position();
        const float step = distance(p, last);
        last = p;
        if (frame > 30 && distance(p, {35, 0, 0}) > 0.5f) {
            EXPECT_GT(step, 0.5f * a.speed * kFrame) << "at frame " << frame;
        }
        EXPECT_LE(step, 1.01f * a.speed * kFrame) << "at frame " << frame;
        return distance(p, {35, 0, 0}) <= 0.01f;
    }));
    EXPECT_LT(frame * kFrame, 70 / a.speed + 1.5) << "about the time of the straight walk";
}

TEST(Nav, LowerPriorityNumberPassesFirstThroughACorridor) {
    struct Case {
        int west, east;
    };
    for (Case c : {Case{10, 60}, Case{60, 10}}) {
        SCOPED_TRACE(testing::Message() << c.west << " vs " << c.east);
        NavScene t;
        t.floor({0, 0, 0}, 24, 12);
        // A corridor along x, wide enough for one agent only.
        t.wall({0, 1, 1.1f}, {8, 2, 1});
        t.wall({0, 1, -1.1f}, {8, 2, 1});
        WalkAgent& west = t.agent({-7, 0, 0}, 0, c.west);
        WalkAgent& east = t.agent({7, 0, 0}, 0, c.east);
        t.scene.start();
        west.setDestination({7, 0, 0});
        east.setDestination({-7, 0, 0});
        double westAt = -1, eastAt = -1;
        for (int i = 0; i < 60 * 30 && (westAt < 0 || eastAt < 0); ++i) {
            t.engine.step(kFrame);
            if (westAt < 0 && west.remainingDistance() <= 0.01f) westAt = t.scene.time();
            if (eastAt < 0 && east.remainingDistance() <= 0.01f) eastAt = t.scene.time();
        }
        ASSERT_GE(westAt, 0);
        ASSERT_GE(eastAt, 0);
        if (c.west < c.east) EXPECT_LT(westAt, eastAt);
        else EXPECT_LT(eastAt, westAt);
        // The one with precedence is not held up: straight through at walking speed, about 4 s.
        EXPECT_LT(std::min(westAt, eastAt), 5.0);
    }
}

TEST(Nav, DisabledAgentStaysPutKeepsItsDestinationAndReturnsToTheMeshWhenEnabled) {
    for (bool byObject : {false, true}) {
        SCOPED_TRACE(byObject ? "object deactivated" : "agent disabled");
        NavScene t;
        t.floor({0, 0, 0}, 20, 20);
        WalkAgent& a = t.agent({-5, 0, 0});
        WalkAgent& other = t.agent({0, 0, 8});
        auto enable = [&](bool on) {
            if (byObject) a.object().setActive(on);
            else a.setEnabled(on);
        };
        t.scene.start();
        const Vec3 goal{5, 0, 0};
        a.setDestination(goal);
        t.run(0.5);
        enable(false);
        Vec3 held = a.object().position();
        // Another agent walks straight through where the disabled one stands.
        other.warp({held.x, 0, 3});
        other.setDestination({held.x, 0, -3});
        t.run(3);
        EXPECT_EQ(a.object().position(), held);
        EXPECT_LE(distance(a.destination(), goal), 0.01f);
        EXPECT_EQ(a.velocity(), Vec3{});
        EXPECT_LE(distance(other.object().position(), {held.x, 0, -3}), 0.01f) << "a disabled agent is no obstacle";

        // Moved while disabled (as a tween would), it stays where it was put.
        a.object().setPosition({0, 3, 4});
        t.run(0.5);
        EXPECT_EQ(a.object().position(), (Vec3{0, 3, 4}));

        enable(true);
        EXPECT_NEAR(a.object().position().y, 0, 0.01f) << "enabling puts it on the mesh";
        EXPECT_NEAR(flatDistance(a.object().position(), {0, 0, 4}), 0, 0.01f);
        EXPECT_TRUE(t.runUntil(5, [&] { return distance(a.object().position(), goal) <= 0.01f; }));
    }
}

TEST(Nav, DestinationOffTheMeshIsReplacedByTheNearestPointOnIt) {
    struct Case {
        Vec3 asked;
        Vec3 expected;
    };
    // The floor spans -5..5; the mesh keeps 0.3 from its edges.
    for (Case c : {Case{{12, 0, 0}, {4.7f, 0, 0}}, Case{{0, 4, 2}, {0, 0, 2}}, Case{{-9, -1, -2}, {-4.7f, 0, -2}}}) {
        SCOPED_TRACE(testing::Message() << c.asked.x << "," << c.asked.y << "," << c.asked.z);
        NavScene t;
        t.floor({0, 0, 0}, 10, 10);
        WalkAgent& a = t.agent({0, 0, -2});
        t.scene.start();
        a.setDestination(c.asked);
        EXPECT_LE(distance(a.destination(), c.expected), 0.2f);  // edges fall on the grid of the mesh
        EXPECT_TRUE(t.scene.nav()->isOnMesh(a.destination(), 0.01f));
        EXPECT_TRUE(t.runUntil(6, [&] { return distance(a.object().position(), a.destination()) <= 0.01f; }));
    }
}

TEST(Nav, SetPositionOfAWalkingAgentIsATeleport) {
    NavScene t;
    t.floor({0, 0, 0}, 20, 20);
    WalkAgent& a = t.agent({-5, 0, 0});
    t.scene.start();
    a.setDestination({5, 0, 0});
    t.run(0.5);
    a.object().setPosition({2, 0, 6});
    t.engine.step(kFrame);
    Vec3 p = a.object().position();
    EXPECT_LT(distance(p, {2, 0, 6}), 0.1f) << "walks on from where it was put";
    EXPECT_TRUE(t.runUntil(5, [&] { return distance(a.object().position(), {5, 0, 0}) <= 0.01f; }));
}

TEST(Nav, TheSameSceneWalksTheSameWay) {
    auto walk = [] {
        NavScene t;
        t.floor({0, 0, 0}, 16, 16);
        t.wall({0, 1, 0}, {3, 2, 3});
        std::vector<WalkAgent*> agents;
        for (int i = 0; i < 12; ++i) {
            float a = static_cast<float>(i) * 30 * kDegToRad;
            WalkAgent& w = t.agent({6 * std::sin(a), 0, 6 * std::cos(a)}, 0.5f * static_cast<float>(i % 3), 50 + i % 4);
            agents.push_back(&w);
        }
        t.scene.start();
        for (int i = 0; i < 12; ++i) agents[i]->setDestination(-1.0f * agents[i]->object().position());
        t.run(6);
        std::vector<Vec3> out;
        for (WalkAgent* w : agents) out.push_back(w->object().position());
        return out;
    };
    EXPECT_EQ(walk(), walk());
}

TEST(Nav, WithoutWalkableGeometryAgentsWalkStraight) {
    NavScene t;
    WalkAgent& a = t.agent({0, 0, 0}, 1);
    t.scene.start();
    EXPECT_FALSE(t.scene.nav()->hasMesh());
    a.setDestination({0, 0, 6});
    t.run(3);
    EXPECT_NEAR(a.object().position().z, 5, 0.01f);
    EXPECT_NEAR(a.object().position().x, 0, 1e-4f);
}

}  // namespace
}  // namespace fp
