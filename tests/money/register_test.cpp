// The cash register's stack: grid, merging into a full stack, take-out, the debug key.
#include <gtest/gtest.h>

#include "money_world.h"

namespace fp::test {
namespace {

// Pays notes into a cash register, steps time, and reads the stack back from its moneys list. A
// full stack merges further notes into shown ones, so the count of notes and their worth part
// ways; the sum of moneyValue is what shows that no coin was lost. Paying changes the list at
// once, but notes take some frames to settle or to reach the player, so the position checks wait
// first.
int stackWorth(const CashRegister& reg) {
    int sum = 0;
    for (auto& m : reg.moneys) sum += m->moneyValue;
    return sum;
}

TEST(CashRegister, GridPlacesColumnsRowsThenLayers) {
    MoneyWorld w;
    w.start();
    for (int i = 0; i < 7; ++i) w.payNote();
    w.seconds(0.2);
    Vec3 p0 = w.reg->moneys[0]->object().position();
    Vec3 p = w.reg->moneySpawnPos->position();
    EXPECT_NEAR(distance(p0, p), 0, 1e-4);
    // A layer holds six notes. Index 5 is the last of the first layer, in the corner diagonal to
    // index 0.
    Vec3 d5 = w.reg->moneys[5]->object().position() - p0;
    EXPECT_NEAR(d5.z, -0.85f, 1e-4) << "behind";
    EXPECT_NEAR(d5.x, -0.9f, 1e-4) << "to the left";
    Vec3 d6 = w.reg->moneys[6]->object().position() - p0;
    // The length equals the rise, 0.17, so index 6 lies straight above index 0 with no shift
    // sideways.
    EXPECT_NEAR(d6.length(), 0.17f, 1e-4);
    EXPECT_NEAR(d6.y, 0.17f, 1e-4);
}

TEST(CashRegister, FullStackMergesNotesAndCollectingYieldsEveryCoin) {
    MoneyWorld w(0, 12);
    w.reg->maxVisibleMoney = 10;
    w.start();
    std::vector<Handle<SceneObject>> paid;
    for (int i = 0; i < 12; ++i) paid.push_back(w.payNote().object());
    EXPECT_EQ(w.reg->moneys.size(), 10u);
    EXPECT_EQ(w.reg->moneys.count(), 10);
    EXPECT_EQ(stackWorth(*w.reg), 12);
    // Two notes are paid beyond the limit of 10. Should both merge into the same note it is worth
    // 1 + 2 = 3, the most possible here.
    for (size_t i = 0; i < 10; ++i) EXPECT_LE(w.reg->moneys[i]->moneyValue, i < 9 ? 3 : 1) << "index 9 is never merged into";
    w.seconds(0.2);
    EXPECT_FALSE(paid[10]->activeSelf());
    EXPECT_FALSE(paid[11]->activeSelf());

    // One touch empties the stack, a note every 0.1 s, each homing on the player.
    w.reg->GetItem(*w.inv);
    // The first note leaves within the call itself, so 9 of the 10 remain before any time has
    // passed.
    EXPECT_EQ(w.reg->moneys.size(), 9u);
    std::vector<int> left;
    for (int i = 0; i < 10; ++i) {
        w.seconds(0.1);
        left.push_back(static_cast<int>(w.reg->moneys.size()));
    }
    EXPECT_EQ(left[0], 8);
    // One note goes per 0.1 s: 8 are left after the first wait and 9 - 5 = 4 after the fifth.
    EXPECT_EQ(left[4], 4);
    EXPECT_EQ(left.back(), 0);
    EXPECT_EQ(w.reg->moneys.count(), 0);
    w.seconds(2);
    int worth = 0;
    // Only the first ten notes are added up, because the worth of the last two was merged into
    // them: 10 + 2 = 12.
    for (int i = 0; i < 10; ++i) {
        MoneyMover* m = paid[static_cast<size_t>(i)]->get<MoneyMover>();
        EXPECT_TRUE(m->hasTarget);
        EXPECT_EQ(m->playerTransform.get(), w.playerObj);
        worth += m->moneyValue;
    }
    EXPECT_EQ(worth, 12);
    // Notes home on a point one unit above the player's position, not on the position itself.
    EXPECT_NEAR(distance(paid[0]->position(), w.playerObj->position() + Vec3::up()), 0, 1e-3);
}

// Many notes paid onto full stacks: every shown note but the last takes merged notes, about
// as many each, and the total worth is kept.
TEST(CashRegister, AFullStackMergesIntoAnyShownNoteButTheLast) {
    struct Case {
        int limit;
        int extra;  // notes paid beyond the limit
    } cases[] = {{1, 40}, {2, 60}, {3, 300}, {10, 900}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "limit " << c.limit);
        MoneyWorld w(0, c.limit + c.extra);
        w.reg->maxVisibleMoney = c.limit;
        w.start();
        for (int i = 0; i < c.limit + c.extra; ++i) w.payNote();
        ASSERT_EQ(static_cast<int>(w.reg->moneys.size()), c.limit);
        EXPECT_EQ(stackWorth(*w.reg), c.limit + c.extra);
        // A single shown note is also the last one, yet it must take the merges as there is no
        // other. With a limit of 10, nine notes share them.
        const int merging = c.limit == 1 ? 1 : c.limit - 1;  // shown notes that take merges
        if (c.limit > 1) {
            EXPECT_EQ(w.reg->moneys.back()->moneyValue, 1) << "the last note is never merged into";
        }
        const double share = static_cast<double>(c.extra) / merging;
        for (int i = 0; i < merging; ++i) {
            const int merged = w.reg->moneys[static_cast<size_t>(i)]->moneyValue - 1;
            // Shares need only be roughly equal. With limit 3 and 300 extra notes, two notes take
            // merges, 150 each on average, and anything between 90 and 210 passes.
            EXPECT_GT(merged, share * 0.6) << "note " << i;
            EXPECT_LT(merged, share * 1.4) << "note " << i;
        }
    }
}

TEST(CashRegister, ServedByThePlayerOrACashierAndTheDebugKeyAddsFifty) {
    MoneyWorld w;
    w.start();
    EXPECT_FALSE(w.reg->CanTakeMoney());
    w.reg->isPlayerNearby = true;
    EXPECT_TRUE(w.reg->CanTakeMoney());
    w.reg->isPlayerNearby = false;
    w.reg->hasCashier = true;
    EXPECT_TRUE(w.reg->CanTakeMoney());

    w.engine.input().keysDown.insert('K');
    w.frames(1);
    w.engine.input().keysDown.clear();
    w.frames(1);
    EXPECT_EQ(w.reg->moneys.size(), 50u) << "no limit";
    EXPECT_EQ(stackWorth(*w.reg), 50);
}

// The till's coins: one burst for a payment of many notes, another when the player collects,
// none at an empty stack.
TEST(CashRegister, CoinsPopOncePerPaymentAndPerCollection) {
    MoneyWorld w(0, 8);
    Effect& coins = w.scene.create("coins", &w.reg->object()).add<Effect>();
    coins.style = Effect::Style::Coins;
    coins.duration = 0.7f;
    coins.playOnEnable = false;
    w.reg->coinEffect = coins;
    w.start();
    w.frames(1);
    w.reg->GetItem(*w.inv);
    EXPECT_FALSE(coins.isPlaying()) << "nothing to collect";

    w.payNote();
    ASSERT_TRUE(coins.isPlaying());
    const double paidAt = coins.startedAt();
    for (int i = 0; i < 3; ++i) {
        w.frames(1);
        w.payNote();
    }
    EXPECT_EQ(coins.startedAt(), paidAt) << "the rest of the payment joins the burst";

    // The burst lasts 0.7 s, so after a second it is over and collecting has to start a new one,
    // with a later start time.
    w.seconds(1);
    EXPECT_FALSE(coins.isPlaying());
    w.reg->GetItem(*w.inv);
    EXPECT_TRUE(coins.isPlaying());
    EXPECT_GT(coins.startedAt(), paidAt);
}

TEST(MoneyNote, PassiveNoteComesBackFromThePoolAtScaleOneWorthOne) {
    MoneyWorld w;
    w.start();
    MoneyMover& m = w.takeNote(7);
    // Scale and target are both changed first, so that the checks below show that switching the
    // note off resets them.
    m.object().setLocalScale({0.3f, 0.3f, 0.3f});
    m.SetTarget(*w.playerObj);
    m.object().setActive(false);
    EXPECT_EQ(m.moneyValue, 1);
    EXPECT_FALSE(m.hasTarget);
    EXPECT_EQ(m.object().localScale(), (Vec3{1, 1, 1}));
    EXPECT_EQ(w.pool->GetPooledObject(Pool::RegisterNote), &m.object());
}

}  // namespace
}  // namespace fp::test
