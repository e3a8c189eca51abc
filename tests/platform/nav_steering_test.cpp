// How walking agents make way for each other: the pairs of neighbours, steering around the one
// given way to, and pushing apart agents that overlap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <tuple>
#include <vector>

#include "platform/engine.h"
#include "platform/nav.h"
#include "platform/nav_steering.h"

namespace fp::nav {
namespace {

// Walkers with agents of their own (radius, height, priority), in registration order.
struct Crowd {
    Engine engine;
    Scene& scene = engine.newScene("crowd");
    // A deque keeps its elements in place as it grows, so the references add() returns and the
    // pointers in live stay valid.
    std::deque<Walker> walkers;
    std::vector<Walker*> live;
    Walker& add(Vec3 pos, int priority = 50, float radius = 0.4f) {
        auto& a = scene.create("agent").add<WalkAgent>();
        a.avoidancePriority = priority;
        a.radius = radius;
        Walker& w = walkers.emplace_back();
        w.agent = &a;
        // The new walker is already in the deque but not yet in live, so serial and rank both come
        // out as its index, from 0.
        w.serial = walkers.size() - 1;
        w.rank = live.size();
        w.pos = pos;
        live.push_back(&w);
        return w;
    }
};

// Every pair close enough, the slow way, in order.
std::vector<std::pair<size_t, size_t>> pairsByHand(const Crowd& c) {
    float maxR = 0;
    for (const Walker* w : c.live) maxR = std::max(maxR, w->agent->radius);
    // The reach is taken from the largest radius in the crowd, so it is the same for all pairs. It
    // bounds x and z separately, a square rather than a circle, and find() must return exactly
    // these pairs.
    const float range = 2 * maxR + kLookAhead + 0.1f;
    std::vector<std::pair<size_t, size_t>> out;
    for (size_t i = 0; i < c.live.size(); ++i)
        for (size_t j = i + 1; j < c.live.size(); ++j) {
            const Walker& a = *c.live[i];
            const Walker& b = *c.live[j];
            if (std::fabs(a.pos.x - b.pos.x) <= range && std::fabs(a.pos.z - b.pos.z) <= range &&
                std::fabs(a.pos.y - b.pos.y) <= std::max(a.agent->height, b.agent->height))
                out.emplace_back(a.serial, b.serial);
        }
    return out;
}

TEST(NavSteering, NeighboursAreEveryClosePairInRegistrationOrderFoundAfreshOrMended) {
    Crowd c;
    Random rng(3);
    // Every seventh walker stands up to 4 high instead of 0.5, so that the height test has pairs
    // to tell apart. The braces draw x, y and z in that order, which keeps the crowd the same on
    // each run.
    for (int i = 0; i < 120; ++i) c.add({rng.range(-8, 8), rng.range(0, 0.5f) * (i % 7 == 0 ? 8 : 1), rng.range(-8, 8)});
    Neighbours n;
    for (int frame = 0; frame < 30; ++frame) {
        SCOPED_TRACE(frame);
        // The first frame has no earlier pairs to start from; later frames let find() mend those
        // of the frame before.
        n.find(c.live, frame > 0);
        std::vector<std::pair<size_t, size_t>> found;
        for (const WalkerPair& p : n.pairs()) found.emplace_back(p.a->serial, p.b->serial);
        ASSERT_EQ(found, pairsByHand(c));
        // Moving after the comparison makes the kept pairs out of date for the next find(): each
        // walker shifts by up to 0.3 along x and z.
        for (Walker& w : c.walkers) w.pos += Vec3{rng.range(-0.3f, 0.3f), 0, rng.range(-0.3f, 0.3f)};
    }
}

TEST(NavSteering, OverlappingAgentsArePushedApartByPriority) {
    struct Case {
        const char* what;
        int pa, pb;
        float ax, bx;        // both on the x axis
        float wantA, wantB;  // their pushes along x
    };
    // Two radii of 0.4 touch at 0.8. At 0.5 apart the overlap is 0.3, split into 0.15 each or
    // given whole to the higher number; at 0.001 it is 0.799, cut to the radius of 0.4.
    const Case cases[] = {
        {"the same number share the push", 50, 50, 0, 0.5f, -0.15f, 0.15f},
        {"the lower number is not pushed", 40, 50, 0, 0.5f, 0, 0.3f},
        {"nor when registered second", 50, 40, 0, 0.5f, -0.3f, 0},
        {"apart already", 50, 50, 0, 0.81f, 0, 0},
        {"a push is at most the radius", 40, 50, 0, 1e-3f, 0, 0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Crowd crowd;
        Walker& a = crowd.add({c.ax, 0, 0}, c.pa);
        Walker& b = crowd.add({c.bx, 0, 0}, c.pb);
        Neighbours n;
        n.find(crowd.live, false);
        // The result tells whether anyone was pushed, so it is false only for the pair already
        // apart.
        EXPECT_EQ(separate(crowd.live, n.pairs()), c.wantA != 0 || c.wantB != 0);
        EXPECT_NEAR(a.push.x, c.wantA, 1e-5f);
        EXPECT_NEAR(b.push.x, c.wantB, 1e-5f);
        EXPECT_EQ(a.push.z, 0);
    }
    // On the very same spot they part along a direction fixed by the pair.
    Crowd crowd;
    // With no distance between them there is no line to part along. The overlap is the full 0.8,
    // so each takes half, 0.4, in opposite directions.
    Walker& a = crowd.add({1, 0, 1});
    Walker& b = crowd.add({1, 0, 1});
    Neighbours n;
    n.find(crowd.live, false);
    ASSERT_TRUE(separate(crowd.live, n.pairs()));
    EXPECT_NEAR(a.push.length(), 0.4f, 1e-5f);
    EXPECT_NEAR(distance(a.push, -b.push), 0, 1e-6f);
}

TEST(NavSteering, AnAgentSteersAroundTheOneAheadItGivesWayTo) {
    struct Case {
        const char* what;
        Vec3 other;
        int selfPriority, otherPriority;
        bool bends;
    };
    // At 0.9 the two are 0.1 short of touching, so the bend comes before any overlap.
    const Case cases[] = {
        {"head on, given way to", {0, 0, 0.9f}, 50, 40, true},       {"head on, sharing the way", {0, 0, 0.9f}, 50, 50, true},
        {"head on, having precedence", {0, 0, 0.9f}, 40, 50, false}, {"behind", {0, 0, -0.9f}, 50, 40, false},
        {"beyond the look-ahead", {0, 0, 1.3f}, 50, 40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Crowd crowd;
        Walker& self = crowd.add({0, 0, 0}, c.selfPriority);
        Walker& other = crowd.add(c.other, c.otherPriority);
        self.dir = {0, 0, 1};
        // Only this walker is set to move; the other keeps its defaults, which is why it must not
        // be turned aside below.
        self.wantsMove = true;
        Neighbours n;
        n.find(crowd.live, false);
        avoid(n.pairs());
        EXPECT_EQ(self.avoided, c.bends);
        if (!c.bends) {
            // Compared exactly: a walker that need not give way keeps its direction untouched.
            EXPECT_EQ(self.dir, (Vec3{0, 0, 1}));
            continue;
        }
        // Facing +z, +x is the right-hand side; 0.2 of a unit direction is a turn of about 11.5
        // degrees.
        EXPECT_GT(self.dir.x, 0.2f) << "aside to the right, the same way every time";
        EXPECT_NEAR(self.dir.length(), 1, 1e-5f);
        EXPECT_FALSE(other.avoided) << "it does not want to move";
    }
}

}  // namespace
}  // namespace fp::nav
