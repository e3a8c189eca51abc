// Boxes and capsules are told apart from each other without the general convex test where the
// answer is certain: the quick answer must never differ from that test's, whatever the poses.
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/physics.h"

namespace fp {
namespace {

struct Shape {
    Volume::Shape kind;
    Vec3 size;  // box: whole size; capsule: x the radius, y the whole height
    Vec3 pos;
    Vec3 euler;
};

std::unique_ptr<btCollisionShape> makeReference(const Shape& s) {
    if (s.kind == Volume::Shape::Box)
        return std::make_unique<btBoxShape>(btVector3(s.size.x * 0.5f, s.size.y * 0.5f, s.size.z * 0.5f));
    return std::make_unique<btCapsuleShape>(s.size.x, std::max(s.size.y - 2 * s.size.x, 0.0f));
}

// The general convex test on the two shapes built on their own: do they touch as triggers do?
// The world is made once (the objects leave it after each test): making its configuration's pools
// for every pair was most of this test's time under the sanitizers.
bool referenceTouches(const Shape& a, const Shape& b) {
    static btDefaultCollisionConfiguration config;
    static btCollisionDispatcher dispatcher(&config);
    static btDbvtBroadphase broadphase;
    static btCollisionWorld world(&dispatcher, &broadphase, &config);
    std::unique_ptr<btCollisionShape> shapes[2] = {makeReference(a), makeReference(b)};
    btCollisionObject objects[2];
    const Shape* both[2] = {&a, &b};
    for (int i = 0; i < 2; ++i) {
        Quat q = Quat::euler(both[i]->euler).normalized();
        objects[i].setCollisionShape(shapes[i].get());
        objects[i].setWorldTransform(
            btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(both[i]->pos.x, both[i]->pos.y, both[i]->pos.z)));
        world.addCollisionObject(&objects[i]);
    }
    struct Closest : btCollisionWorld::ContactResultCallback {
        float best = FLT_MAX;
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int, const btCollisionObjectWrapper*,
                                 int, int) override {
            best = std::min(best, static_cast<float>(cp.getDistance()));
            return 0;
        }
    } cb;
    cb.m_closestDistanceThreshold = 0.02f;
    world.contactPairTest(&objects[0], &objects[1], cb);
    for (auto& o : objects) world.removeCollisionObject(&o);
    return cb.best < 1e-4f;
}

// Both shapes as trigger volumes of a scene: does the world find them overlapping?
bool worldTouches(const Shape& a, const Shape& b) {
    Engine engine;
    Scene& scene = engine.newScene("pairs");
    Volume* volumes[2];
    const Shape* both[2] = {&a, &b};
    for (int i = 0; i < 2; ++i) {
        auto& o = scene.create(i == 0 ? "a" : "b");
        o.setPosition(both[i]->pos);
        o.setRotation(Quat::euler(both[i]->euler));
        Volume& v = o.add<Volume>();
        v.shape = both[i]->kind;
        v.isTrigger = true;
        if (v.shape == Volume::Shape::Box) {
            v.size = both[i]->size;
        } else {
            v.radius = both[i]->size.x;
            v.height = both[i]->size.y;
        }
        volumes[i] = &v;
    }
    scene.start();
    std::vector<Volume*> found = scene.physics()->overlapping(*volumes[0]);
    return found.size() == 1 && found[0] == volumes[1];
}

std::string describe(const Shape& s) {
    auto v = [](Vec3 x) { return "(" + std::to_string(x.x) + ", " + std::to_string(x.y) + ", " + std::to_string(x.z) + ")"; };
    return std::string(s.kind == Volume::Shape::Box ? "box " : "capsule ") + v(s.size) + " at " + v(s.pos) + " turned " +
           v(s.euler);
}

TEST(PhysicsPairs, BoxesAndCapsulesTouchExactlyWhenTheGeneralTestSaysSo) {
    const Volume::Shape box = Volume::Shape::Box, capsule = Volume::Shape::Capsule;
    const Shape unit{box, {2, 2, 2}, {}, {}};
    struct Case {
        const char* name;
        Shape other;
        bool touches;
    };
    // Against a box of 2 at the origin. Its edges and corners are rounded by its margin (0.04),
    // as the general test has them.
    const std::vector<Case> cases{
        {"box resting on its face", {box, {1, 1, 1}, {0, 1.5f, 0}, {}}, true},
        {"box a millimetre above", {box, {1, 1, 1}, {0, 1.501f, 0}, {}}, false},
        {"box inside", {box, {0.5f, 0.5f, 0.5f}, {0.2f, 0, 0}, {0, 30, 0}}, true},
        {"box turned onto an edge, crossing", {box, {1, 1, 1}, {1.6f, 0, 0}, {0, 45, 0}}, true},
        {"box turned onto an edge, apart", {box, {1, 1, 1}, {1.72f, 0, 0}, {0, 45, 0}}, false},
        {"box corner into the rounded corner", {box, {1, 1, 1}, {1.5f, 1.5f, 1.5f}, {}}, false},
        {"capsule standing on the top face", {capsule, {0.4f, 2, 0}, {0, 2, 0}, {}}, true},
        {"capsule lying across the top face", {capsule, {0.4f, 3, 0}, {0, 1.39f, 0}, {0, 0, 90}}, true},
        {"capsule through the box", {capsule, {0.3f, 4, 0}, {0.5f, 0, 0.5f}, {}}, true},
        {"capsule beside a side face", {capsule, {0.4f, 2, 0}, {1.41f, 0, 0}, {}}, false},
        // Grazes the sharp edge by 5 mm, yet misses the rounded one.
        {"capsule at a vertical edge", {capsule, {0.4f, 2, 0}, {1 + 0.395f / 1.41421356f, 0, 1 + 0.395f / 1.41421356f}, {}}, false},
        {"capsule deep in the edge", {capsule, {0.4f, 2, 0}, {1.2f, 0, 1.2f}, {}}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(referenceTouches(unit, c.other), c.touches) << c.name << " (the case itself is wrong)";
        EXPECT_EQ(worldTouches(unit, c.other), c.touches) << c.name;
    }

    // Poses all around, many of them just touching or just apart.
    Random rng(7);
    int touching = 0, apart = 0;
    for (int i = 0; i < 800; ++i) {
        auto shape = [&](Volume::Shape kind) {
            Shape s{kind, {}, {rng.range(-1.5f, 1.5f), rng.range(-1.5f, 1.5f), rng.range(-1.5f, 1.5f)}, {}};
            if (rng.range(0, 1) < 0.7f) s.euler = {rng.range(-180, 180), rng.range(-180, 180), rng.range(-180, 180)};
            s.size = kind == box ? Vec3{rng.range(0.1f, 3), rng.range(0.05f, 3), rng.range(0.1f, 3)}
                                 : Vec3{rng.range(0.1f, 0.6f), rng.range(0.2f, 3), 0};
            return s;
        };
        Shape a = shape(box), b = shape(i % 2 ? box : capsule);
        bool expected = referenceTouches(a, b);
        (expected ? touching : apart)++;
        ASSERT_EQ(worldTouches(a, b), expected) << describe(a) << " against " << describe(b);
    }
    EXPECT_GT(touching, 150);
    EXPECT_GT(apart, 150);
}

}  // namespace
}  // namespace fp
