// Money bursts: the start money and "willMoneySpawn", the limit of live thrown notes.
#include <gtest/gtest.h>

#include "money_world.h"

namespace fp::test {
namespace {

struct BurstCase {
    int willMoneySpawn;
    int coins;
    int thrown;
};

TEST(MoneyBurst, StartMoneyIsThrownAgainOnlyToAPlayerWithoutCoins) {
    for (BurstCase c : {BurstCase{1, 30, 0}, BurstCase{1, 0, 50}, BurstCase{0, 30, 50}}) {
        MoneyWorld w(60, 0);
        w.engine.store().setInt("willMoneySpawn", c.willMoneySpawn);
        w.engine.store().setInt("playerMoney", c.coins);
        Money& burst = w.scene.create("startMoney").add<Money>();
        burst.isStartMoney = true;
        w.start();
        SCOPED_TRACE(testing::Message() << c.willMoneySpawn << " / " << c.coins);
        EXPECT_EQ(w.activeNotes(ObjectPool::kThrownNote), c.thrown) << "all at once";
        EXPECT_EQ(w.pool->activeMoneyCount, c.thrown);
        EXPECT_EQ(static_cast<int>(burst.moneys.size()), c.thrown);
        EXPECT_EQ(burst.object().activeSelf(), c.thrown == 0);
    }
}

TEST(MoneyBurst, PastTheLimitCoinsAreFoldedIntoTheOldestNotes) {
    MoneyWorld w(5, 0);
    w.pool->maxVisibleMoney = 5;
    SceneObject& firstObj = w.scene.create("burst");
    Money& first = firstObj.add<Money>();
    first.money = 5;
    w.start();
    EXPECT_EQ(w.activeNotes(ObjectPool::kThrownNote), 1) << "one note every 0.1 s";
    w.seconds(0.6);
    ASSERT_EQ(w.pool->activeMoneyCount, 5);
    EXPECT_FALSE(firstObj.activeSelf());

    SceneObject& secondObj = w.scene.create("burst2");
    secondObj.setPosition({3, 0, 0});
    Money& second = secondObj.add<Money>();
    second.money = 3;
    w.seconds(0.5);
    EXPECT_EQ(w.pool->lists[ObjectPool::kThrownNote].size(), 5u) << "no new notes";
    EXPECT_EQ(w.pool->activeMoneyCount, 5);
    int worth = 0, doubled = 0;
    for (auto& h : w.pool->lists[ObjectPool::kThrownNote]) {
        int v = h->get<MoneyMover>()->moneyValue;
        worth += v;
        if (v == 2) ++doubled;
    }
    EXPECT_EQ(worth, 8) << "each throw adds exactly its coins";
    EXPECT_EQ(doubled, 3);
    for (auto& h : second.moneys) EXPECT_LT(distance(h->position(), secondObj.position()), 2.0f) << "moved to the new burst";
}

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
    EXPECT_EQ(w.activeNotes(ObjectPool::kThrownNote), 6);
    EXPECT_EQ(burst.moneys.size(), 6u);

    burst.CollectMoney(*w.playerObj);
    w.seconds(0.6);
    EXPECT_EQ(w.activeNotes(ObjectPool::kThrownNote), 0);
    EXPECT_EQ(w.pool->activeMoneyCount, 0);
}

}  // namespace
}  // namespace fp::test
