// The object pool: free copies, growth, recycling, effects, taking copies out for good.
#include <gtest/gtest.h>

#include "core/ObjectPool.h"
#include "platform/engine.h"
#include "support/frames.h"

namespace fp {
namespace {

// Checks a pool that keeps one list of copies per template index, through a fixture that fills
// four of its 14 slots and then starts the scene. The tests ask for copies by index, switch them
// on or off themselves, and read the lists back, since a copy's active flag is what marks it as in
// use. The scene and pool pointers lead into the fixture's engine, so they are good only while the
// fixture lives.
struct PoolScene {
    Engine engine;
    Scene& s = engine.newScene();
    ObjectPool* pool;
    explicit PoolScene(int amount) {
        pool = &s.create("pool").add<ObjectPool>();
        pool->objects.resize(14);
        pool->amountPool.assign(14, amount);
        // Every slot gets an amount but only these four get a template, which leaves index 1 to
        // show that an amount alone makes no copies.
        for (int i : {0, 2, 9, 13}) pool->objects[static_cast<size_t>(i)] = s.createTemplate("t" + std::to_string(i));
        s.start();
    }
    void frames(int n) { test::frames(engine, n); }
};

TEST(ObjectPool, MakesInactiveCopiesUnderItselfAndRegistersItself) {
    PoolScene p(5);
    EXPECT_EQ(p.s.single<ObjectPool>(), p.pool);
    ASSERT_EQ(p.pool->lists.size(), 14u);
    EXPECT_EQ(p.pool->lists[9].size(), 5u);
    EXPECT_TRUE(p.pool->lists[1].empty()) << "no template: no copies";
    for (auto& h : p.pool->lists[9]) {
        EXPECT_FALSE(h->activeSelf());
        EXPECT_EQ(h->parent(), &p.pool->object());
    }
    EXPECT_EQ(p.pool->activeMoneyCount, 0);
}

TEST(ObjectPool, FreeCopyIsParkedAndAFullTemplateGrowsByOneActiveCopy) {
    PoolScene p(5);
    SceneObject* first = p.pool->GetPooledObject(9);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(first->position(), (Vec3{100, 100, 100}));
    EXPECT_EQ(p.pool->GetPooledObject(9), first) << "still free until activated";
    // Each pass activates the free copy it was given, so five passes use up all five and the next
    // request has to grow the list.
    for (int i = 0; i < 5; ++i) p.pool->GetPooledObject(9)->setActive(true);
    SceneObject* sixth = p.pool->GetPooledObject(9);
    ASSERT_NE(sixth, nullptr);
    EXPECT_TRUE(sixth->activeSelf());
    EXPECT_EQ(p.pool->lists[9].size(), 6u);
    // Index 4 is within the 14 slots but has no template, while 99 lies past the end; both give
    // null.
    EXPECT_EQ(p.pool->GetPooledObject(4), nullptr);
    EXPECT_EQ(p.pool->GetPooledObject(99), nullptr);
}

TEST(ObjectPool, ActiveCopiesAreRecycledOldestFirst) {
    PoolScene p(3);
    EXPECT_EQ(p.pool->GetPooledActiveObject(9), nullptr) << "nothing in use";
    std::vector<SceneObject*> inUse;
    for (int i = 0; i < 3; ++i) {
        inUse.push_back(p.pool->GetPooledObject(9));
        inUse.back()->setActive(true);
    }
    SceneObject* a = p.pool->GetPooledActiveObject(9);
    EXPECT_EQ(a, inUse[0]);
    EXPECT_FALSE(a->activeSelf());
    // Recycling moves the copy to the back, so the next request takes inUse[1] even though this
    // one is active again.
    EXPECT_EQ(p.pool->lists[9].back().get(), a);
    a->setActive(true);
    EXPECT_EQ(p.pool->GetPooledActiveObject(9), inUse[1]);
}

TEST(ObjectPool, EffectsShowForTheirDelayAndTemplatesZeroAndThirteenNeverGrow) {
    PoolScene p(1);
    SceneObject* fx = p.pool->GetPooledEffect(2, 2);
    ASSERT_NE(fx, nullptr);
    EXPECT_TRUE(fx->activeSelf());
    SceneObject* grown = p.pool->GetPooledEffect(2, 2);
    ASSERT_NE(grown, nullptr);
    EXPECT_NE(grown, fx);
    // A delay of 2 seconds is 120 frames at 60 a second: after 119 the effect still shows, after
    // 121 it is gone.
    p.frames(119);
    EXPECT_TRUE(fx->activeSelf());
    p.frames(2);
    EXPECT_FALSE(fx->activeSelf());

    for (int index : {0, 13}) {
        ASSERT_NE(p.pool->GetPooledEffect(index, 1), nullptr);
        EXPECT_EQ(p.pool->GetPooledEffect(index, 1), nullptr) << index;
        EXPECT_EQ(p.pool->lists[static_cast<size_t>(index)].size(), 1u);
    }
}

TEST(ObjectPool, TakingACopyOutForGood) {
    PoolScene p(1);
    SceneObject* only = p.pool->lists[9][0].get();
    // The list held one copy, so handing it out empties the list and the next request must make a
    // new one.
    EXPECT_EQ(p.pool->GetPooledObject2(9), only);
    EXPECT_TRUE(p.pool->lists[9].empty());
    SceneObject* fresh = p.pool->GetPooledObject2(9);
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->activeSelf());
    EXPECT_TRUE(p.pool->lists[9].empty()) << "not added to the list";
}

}  // namespace
}  // namespace fp
