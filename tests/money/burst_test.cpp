// Money bursts: the start money and "willMoneySpawn", the limit of live thrown notes.
#include <gtest/gtest.h>

#include <algorithm>

#include "money_world.h"
#include "platform/physics.h"

namespace fp::test {
namespace {

// The first two values go into the store before the start, and the third is the number of notes
// expected.
struct BurstCase {
    int willMoneySpawn;
    int coins;
    int thrown;
};

// The start money is held back only when willMoneySpawn is 1 and the player has coins. A flag of 0
// throws all 50 notes even to a player with 30 coins.
TEST(MoneyBurst, StartMoneyIsThrownAgainOnlyToAPlayerWithoutCoins) {
    for (BurstCase c : {BurstCase{1, 30, 0}, BurstCase{1, 0, 50}, BurstCase{0, 30, 50}}) {
        // 60 pooled notes are more than the 50 thrown, so the pool's size does not limit the
        // result.
        MoneyWorld w(60, 0);
        w.engine.store().setInt("willMoneySpawn", c.willMoneySpawn);
        w.engine.store().setInt("playerMoney", c.coins);
        Money& burst = w.scene.create("startMoney").add<Money>();
        burst.isStartMoney = true;
        w.start();
        SCOPED_TRACE(testing::Message() << c.willMoneySpawn << " / " << c.coins);
        EXPECT_EQ(w.activeNotes(Pool::ThrownNote), c.thrown) << "all at once";
        EXPECT_EQ(w.pool->activeMoneyCount, c.thrown);
        EXPECT_EQ(static_cast<int>(burst.moneys.size()), c.thrown);
        // A burst switches its own object off after throwing, and one that throws nothing stays
        // active.
        EXPECT_EQ(burst.object().activeSelf(), c.thrown == 0);
    }
}

// Five notes worth 1 fill the limit, then a burst of 3 raises three of them to 2. The total is 2 +
// 2 + 2 + 1 + 1 = 8, still on five notes.
TEST(MoneyBurst, PastTheLimitCoinsAreFoldedIntoTheOldestNotes) {
    MoneyWorld w(5, 0);
    w.pool->maxVisibleMoney = 5;
    SceneObject& firstObj = w.scene.create("burst");
    Money& first = firstObj.add<Money>();
    first.money = 5;
    w.start();
    EXPECT_EQ(w.activeNotes(Pool::ThrownNote), 1) << "one note every 0.1 s";
    // The first note comes at the start and the fifth 0.4 s later, so 0.6 s leaves some margin.
    w.seconds(0.6);
    ASSERT_EQ(w.pool->activeMoneyCount, 5);
    EXPECT_FALSE(firstObj.activeSelf());

    SceneObject& secondObj = w.scene.create("burst2");
    secondObj.setPosition({3, 0, 0});
    Money& second = secondObj.add<Money>();
    // Set before the next frame runs, so the burst begins with 3 coins.
    second.money = 3;
    w.seconds(0.5);
    EXPECT_EQ(w.pool->lists[Pool::ThrownNote].size(), 5u) << "no new notes";
    EXPECT_EQ(w.pool->activeMoneyCount, 5);
    int worth = 0, doubled = 0;
    for (auto& h : w.pool->lists[Pool::ThrownNote]) {
        int v = h->get<MoneyMover>()->moneyValue;
        worth += v;
        if (v == 2) ++doubled;
    }
    EXPECT_EQ(worth, 8) << "each throw adds exactly its coins";
    // The sum alone would also be 8 if one note had taken all three coins. Three notes worth 2
    // show that the coins went to different notes.
    EXPECT_EQ(doubled, 3);
    for (auto& h : second.moneys) EXPECT_LT(distance(h->position(), secondObj.position()), 2.0f) << "moved to the new burst";
}

// The first throw gives 3 notes and SpawnMoney gives 3 more, making 6. A double throw, once for
// the activation and once for the call, would give 9.
TEST(MoneyBurst, ReEnablingThrowsAgainOnceAndCollectPullsNotesIn) {
    MoneyWorld w(20, 0);
    SceneObject& obj = w.scene.create("burst");
    Money& burst = obj.add<Money>();
    burst.money = 3;
    w.start();
    w.seconds(0.5);
    ASSERT_FALSE(obj.activeSelf());
    burst.SpawnMoney(false);  // activates itself: must not throw twice
    w.seconds(0.5);
    EXPECT_EQ(w.activeNotes(Pool::ThrownNote), 6);
    EXPECT_EQ(burst.moneys.size(), 6u);

    burst.CollectMoney(*w.playerObj);
    w.seconds(0.6);
    // Both counts must drop to zero: the notes still active and the pool's own counter.
    EXPECT_EQ(w.activeNotes(Pool::ThrownNote), 0);
    EXPECT_EQ(w.pool->activeMoneyCount, 0);
}

// Every thrown note gets one ordinary push and one spin: sideways up to 0.6 of 175 (of 75 for
// the spin) either way, upwards 1 to 1.5 of it, spread over the whole of those ranges.
TEST(MoneyNote, ThrownNotesGetOnePushAndOneSpinWithinTheirRanges) {
    // If the values are spread evenly, the chance that 400 notes all miss a given 5% end of a
    // range is 0.95^400, about one in a billion, so the end checks below practically never fail by
    // luck.
    constexpr int kNotes = 400;
    MoneyWorld w(kNotes, 0);
    // Added to the template before the start, so that the notes handed out have a Body to take the
    // push.
    w.pool->objects[Pool::ThrownNote]->add<Body>();
    w.start();
    struct Range {
        // The low bound starts above the high one, so the first value sets both.
        float lo = 1e9f, hi = -1e9f;
        void add(float v) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    };
    Range force[3], torque[3];
    // No frame is stepped in this loop, so the pending forces still hold exactly what the
    // activation added. The notes stay active, so each pass gets a different one.
    for (int i = 0; i < kNotes; ++i) {
        SceneObject* note = w.pool->GetPooledObject(Pool::ThrownNote);
        ASSERT_NE(note, nullptr);
        note->setActive(true);
        const Body& body = *note->get<Body>();
        EXPECT_EQ(body.pendingImpulse, Vec3{}) << "a force, not an impulse";
        EXPECT_EQ(body.pendingAngularImpulse, Vec3{});
        EXPECT_FALSE(body.isKinematic);
        EXPECT_EQ(note->layer, MoneyMover::kThrownLayer);
        const Vec3 f = body.pendingForce, t = body.pendingTorque;
        force[0].add(f.x), force[1].add(f.y), force[2].add(f.z);
        torque[0].add(t.x), torque[1].add(t.y), torque[2].add(t.z);
    }
    // The limits come from the two strengths: 0.6 × 175 = 105 and 1.5 × 175 = 262.5 for the push,
    // 0.6 × 75 = 45 and 1.5 × 75 = 112.5 for the spin.
    const struct {
        const char* what;
        const Range& r;
        float lo, hi;
    } axes[] = {{"push x", force[0], -105, 105}, {"push y", force[1], 175, 262.5f}, {"push z", force[2], -105, 105},
                {"spin x", torque[0], -45, 45},  {"spin y", torque[1], 75, 112.5f}, {"spin z", torque[2], -45, 45}};
    for (const auto& a : axes) {
        // For push x the range is 210 wide and the slack 10.5, so the lowest value seen must be
        // under -94.5 and the highest over 94.5.
        const float slack = (a.hi - a.lo) * 0.05f;
        EXPECT_GE(a.r.lo, a.lo - 1e-3f) << a.what;
        EXPECT_LE(a.r.hi, a.hi + 1e-3f) << a.what;
        EXPECT_LT(a.r.lo, a.lo + slack) << a.what << ": the range is used to its lower end";
        EXPECT_GT(a.r.hi, a.hi - slack) << a.what << ": the range is used to its upper end";
    }
}

}  // namespace
}  // namespace fp::test
