// The exact distances of the common contact pairs: the simple pairs against their known answers,
// and the certain answers for boxes never on another side of a contact threshold than Bullet's
// general convex test.
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <memory>

#include "platform/engine.h"
#include "platform/physics_shapes.h"

namespace fp::phys {
namespace {

// Checks two quick distance functions for pairs of Bullet shapes. simpleDistance is held against
// distances worked out by hand, and boundedDistance, which may decline a pair, against Bullet's
// own contact test on random poses. Placed puts one shape at a pose as a collision object, and
// both tests hand such objects to the functions.
struct Placed {
    // Owns the shape, to which the object holds only a plain pointer. Declared first, it is
    // destroyed after the object.
    std::unique_ptr<btCollisionShape> shape;
    btCollisionObject object;
    // Takes over s, so each Placed needs a shape of its own made with new.
    Placed(btCollisionShape* s, btVector3 at, btQuaternion turn = btQuaternion::getIdentity()) : shape(s) {
        object.setCollisionShape(shape.get());
        object.setWorldTransform(btTransform(turn, at));
    }
};

TEST(PhysicsShapes, SpheresCapsulesAndBoxesAreTheirKnownDistancesApart) {
    struct Case {
        const char* what;
        btCollisionShape* (*a)();
        btVector3 atA;
        btCollisionShape* (*b)();
        btVector3 atB;
        float want;
    };
    // These lambdas capture nothing, so they convert to the plain function pointers in Case. The
    // casts give them the exact return type, and each call makes a fresh shape for a Placed to
    // own.
    auto sphere = [] { return static_cast<btCollisionShape*>(new btSphereShape(0.5f)); };
    auto capsule = [] { return static_cast<btCollisionShape*>(new btCapsuleShape(0.25f, 1.0f)); };  // 1.5 tall
    auto box = [] { return static_cast<btCollisionShape*>(new btBoxShape({1, 1, 1})); };
    // Distances run from surface to surface and are negative in overlap. Sphere over the cap: 2 -
    // 0.5 - 0.25 - 0.5 = 0.75. At the box's corner the nearest point is (1, 1, 1), so it is the
    // square root of 2 less the radius. Inside the box the centre is 0.2 below the face: -0.2 -
    // 0.5 = -0.7.
    const Case cases[] = {
        {"spheres apart", sphere, {0, 0, 0}, sphere, {3, 0, 0}, 2},
        {"spheres overlapping", sphere, {0, 0, 0}, sphere, {0.6f, 0, 0}, -0.4f},
        {"capsule beside a sphere", capsule, {0, 0, 0}, sphere, {1.75f, 0.4f, 0}, 1},
        {"sphere over a capsule's cap", sphere, {0, 2, 0}, capsule, {0, 0, 0}, 0.75f},
        {"parallel capsules", capsule, {0, 0, 0}, capsule, {0, 0, 2}, 1.5f},
        {"sphere beside a box", sphere, {3, 0, 0}, box, {0, 0, 0}, 1.5f},
        {"sphere at a box's corner", box, {0, 0, 0}, sphere, {2, 2, 1}, 1.41421356f - 0.5f},
        {"sphere inside a box", sphere, {0.8f, 0, 0}, box, {0, 0, 0}, -0.7f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Placed a(c.a(), c.atA), b(c.b(), c.atB);
        float d = FLT_MAX;
        ASSERT_TRUE(simpleDistance(a.object, b.object, d));
        EXPECT_NEAR(d, c.want, 1e-5f);
        ASSERT_TRUE(simpleDistance(b.object, a.object, d)) << "either way round";
        EXPECT_NEAR(d, c.want, 1e-5f);
    }
    Placed b1(box(), {0, 0, 0}), b2(box(), {3, 0, 0}), cap(capsule(), {0, 3, 0});
    float d;
    EXPECT_FALSE(simpleDistance(b1.object, b2.object, d)) << "boxes are not simple";
    EXPECT_FALSE(simpleDistance(b1.object, cap.object, d)) << "nor capsules against boxes";
}

// Bullet's own answer: the closest distance within kSolidEnd, else none. The world is made once:
// a pair test keeps nothing in it, and making its configuration's pools for each of thousands of
// pairs cost the sanitizer build minutes.
float generalDistance(btCollisionObject& a, btCollisionObject& b) {
    static btDefaultCollisionConfiguration config;
    static btCollisionDispatcher dispatcher(&config);
    static btDbvtBroadphase broadphase;
    static btCollisionWorld world(&dispatcher, &broadphase, &config);
    struct Closest : btCollisionWorld::ContactResultCallback {
        // Stays at FLT_MAX when Bullet reports no point, which then counts as beyond every
        // threshold.
        float best = FLT_MAX;
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int, const btCollisionObjectWrapper*,
                                 int, int) override {
            // A pair may report several contact points; the deepest or nearest one decides.
            best = std::min(best, static_cast<float>(cp.getDistance()));
            return 0;
        }
    } cb;
    // Points farther apart than this need not be reported, so the answer can only be compared with
    // thresholds up to kSolidEnd.
    cb.m_closestDistanceThreshold = kSolidEnd;
    world.contactPairTest(&a, &b, cb);
    return cb.best;
}

TEST(PhysicsShapes, CertainBoxAnswersFallOnTheGeneralTestsSideOfEveryThreshold) {
    // The fixed seed lets a failing pair be met again by its number.
    Random rng(5);
    int certain = 0, left = 0;
    for (int i = 0; i < 3000; ++i) {
        auto turn = [&] {
            Quat q = rng.rotation();
            return btQuaternion(q.x, q.y, q.z, q.w);
        };
        btVector3 half(rng.range(0.05f, 1.5f), rng.range(0.05f, 1.5f), rng.range(0.05f, 1.5f));
        Placed a(new btBoxShape(half), {0, 0, 0}, turn());
        // Near the first shape, so that many pairs come within the thresholds.
        const float spread = half.length() + 1.5f;
        btVector3 at(rng.range(-spread, spread), rng.range(-spread, spread), rng.range(-spread, spread));
        // Odd rounds put a capsule against the box, even ones another box: the two kinds of pair
        // that simpleDistance declines.
        btCollisionShape* other =
            i % 2 ? static_cast<btCollisionShape*>(new btCapsuleShape(rng.range(0.05f, 0.6f), rng.range(0, 1.5f)))
                  : new btBoxShape({rng.range(0.05f, 1.5f), rng.range(0.05f, 1.5f), rng.range(0.05f, 1.5f)});
        Placed b(other, at, turn());
        float quick = 0;
        // False means the answer is too close to call, and quick is not used.
        if (!boundedDistance(a.object, b.object, quick)) {
            ++left;
            continue;
        }
        ++certain;
        const float general = generalDistance(a.object, b.object);
        // Only the side of each threshold has to agree, not the distance: a quick answer well
        // beyond kSolidEnd matches a general one of FLT_MAX.
        for (float threshold : {kTriggerTouch, kSolidBegin, kSolidEnd})
            ASSERT_EQ(quick < threshold, general < threshold) << "pair " << i << " at " << threshold;
    }
    // Without this the test would pass with nothing compared if boundedDistance declined every
    // pair.
    EXPECT_GT(certain, 1000);
    EXPECT_GT(left, 0) << "pairs near a threshold are left to the general test";
}

}  // namespace
}  // namespace fp::phys
