// Purchase zones, through the player's own contacts: coin steps that speed up, the bulk payment
// after three seconds of standing, one sale per visit, and what moving or leaving does.
#include <gtest/gtest.h>

#include "fixture.h"

namespace fp::test {
namespace {

// A level with one zone and a counter of its sales. The zone is handed to the walker, so enter()
// places the player on it.
struct ZoneLevel : Level {
    Purchase* z;
    CountingAction* action;
    explicit ZoneLevel(int price) {
        z = &zone("zone", price);
        action = &z->object().add<CountingAction>();
        driver->zones = {z};
    }
};

// The looks fall at 0.5, 2.0, 2.5, 2.9 and 3.2 s of one unbroken stay, so the two half seconds
// compared are an early and a late one.
TEST(Purchase, PaysCoinByCoinFasterAndFasterThenTheRestAtOnceAfterThreeSeconds) {
    ZoneLevel l(250);
    l.start(1000);
    l.driver->enter();
    l.run(0.5);
    const int firstHalfSecond = 1000 - l.coins();
    l.run(1.5);
    const int before = l.coins();
    l.run(0.5);
    const int laterHalfSecond = before - l.coins();
    EXPECT_GT(firstHalfSecond, 0);
    EXPECT_GT(laterHalfSecond, firstHalfSecond) << "coin steps speed up while the player stands";
    EXPECT_GT(l.z->price, 0);

    l.run(0.4);  // 2.9 s: still coin by coin
    EXPECT_EQ(l.action->results, 0);
    // With more than 100 still to pay at 2.9 s, a sale by 3.2 s can only be the bulk payment, not
    // the coin steps catching up.
    EXPECT_GT(l.z->price, 100);
    // What left the wallet equals what came off the price: with 30 coins paid, the price would
    // read 220.
    EXPECT_EQ(l.z->price, 250 - (1000 - l.coins()));
    EXPECT_EQ(l.z->priceText->text, std::to_string(l.z->price));

    l.run(0.3);  // a little over 3 s: the rest at once
    EXPECT_EQ(l.action->results, 1);
    // 1000 - 250 = 750, so the bulk payment takes exactly what was left and no coin twice.
    EXPECT_EQ(l.coins(), 750);
    EXPECT_LE(l.z->price, 0);
    EXPECT_EQ(l.engine.log().count("Sold"), 1u);
    EXPECT_FLOAT_EQ(l.z->buyDelay, 0.05f);
}

TEST(Purchase, WithTooFewCoinsPaysWhatThereIsAndStopsWithoutSelling) {
    ZoneLevel l(250);
    l.start(100);
    l.driver->enter();
    // Fifteen seconds runs well past the three-second mark, so the bulk payment has its chance and
    // still must not sell with 100 coins against a price of 250.
    l.run(15);
    EXPECT_EQ(l.coins(), 0);
    EXPECT_EQ(l.z->price, 150);
    EXPECT_EQ(l.z->priceText->text, "150");
    EXPECT_EQ(l.action->results, 0);
    EXPECT_FALSE(l.engine.log().contains("Sold"));
}

TEST(Purchase, MovingInsidePaysNothingButTheZoneReacts) {
    ZoneLevel l(50);
    SceneObject& bubble = l.s.create("bubble", &l.z->object());
    l.z->bubbleText = &bubble;
    l.start(1000);
    // Must be set before enter(), which copies it to the stick and the move direction. The walk
    // speed of 0 keeps the player inside.
    l.driver->moving = true;
    l.driver->enter();
    l.run(5);
    EXPECT_EQ(l.coins(), 1000);
    EXPECT_EQ(l.z->price, 50);
    EXPECT_EQ(l.z->object().localScale(), (Vec3{1.3f, 1.3f, 1}));
    EXPECT_EQ(bubble.localScale(), Vec3::zero());

    l.driver->leave();
    l.run(1);
    EXPECT_EQ(l.z->object().localScale(), Vec3::one());
    EXPECT_EQ(bubble.localScale(), Vec3::one());
}

TEST(Purchase, LeavingRestartsTheBulkCountButKeepsThePace) {
    ZoneLevel l(250);
    l.start(1000);
    l.driver->enter();
    l.run(2);
    l.driver->leave();
    l.run(1);
    EXPECT_FLOAT_EQ(l.z->buyDelay, 0.05f);
    l.driver->enter();
    l.run(2.5);  // 4.5 s of standing in all, but only 2.5 s since coming back
    EXPECT_EQ(l.action->results, 0);
    // Together with the 2.5 s above this makes 3.2 s since coming back, just past the three-second
    // mark.
    l.run(0.7);
    EXPECT_EQ(l.action->results, 1);
    EXPECT_EQ(l.coins(), 750);
}

TEST(Purchase, SellsOncePerVisitUntilThePlayerStepsOutAndBackIn) {
    ZoneLevel l(20);
    // The sale sets the price again, so the zone could sell at once; six seconds is time enough
    // for a second bulk payment if the cooldown did not hold it back.
    l.action->nextPrice = 20;  // a new rung after each sale
    Image& cooldown = l.s.create("cooldown", &l.z->object()).add<Image>();
    l.start(1000);
    l.driver->enter();
    l.run(6);
    EXPECT_EQ(l.action->results, 1);
    EXPECT_EQ(l.coins(), 980);
    EXPECT_TRUE(l.z->onCoolDown);
    EXPECT_FLOAT_EQ(cooldown.fillAmount, 0);
    EXPECT_EQ(l.engine.log().count("Sold"), 1u);
    ASSERT_EQ(l.pool->lists[Pool::SoldEffect].size(), 1u);
    SceneObject* effect = l.pool->lists[Pool::SoldEffect][0].get();
    EXPECT_TRUE(effect->activeSelf());
    EXPECT_EQ(effect->position(), l.z->object().position());
    for (auto& note : l.pool->lists[Pool::PurchaseNote]) EXPECT_FALSE(note->activeSelf()) << "notes land and go";

    l.driver->leave();
    // A short wait outside lets the exit contact be handled, which ends the cooldown.
    l.run(0.1);
    EXPECT_FALSE(l.z->onCoolDown);
    l.driver->enter();
    l.run(6);
    EXPECT_EQ(l.action->results, 2);
    EXPECT_EQ(l.coins(), 960);
    EXPECT_EQ(l.engine.log().count("Sold"), 2u);
    l.run(5);
    for (auto& fx : l.pool->lists[Pool::SoldEffect]) EXPECT_FALSE(fx->activeSelf()) << "the sold effect goes after 5 s";
}

TEST(Purchase, ThePlayerUpgradeBubbleShowsAndBobsOnlyWhileThePlayerStays) {
    ZoneLevel l(500);
    SceneObject& bubble = l.s.create("bubble", &l.z->object());
    bubble.setLocalPosition({0, 2, 0});
    l.z->bubbleText = &bubble;
    l.z->isPlayerUpgradeArea = true;
    // No coins are given: the bubble depends on the player being there, not on paying.
    l.start();
    EXPECT_EQ(bubble.localScale(), Vec3::zero()) << "hidden until the player steps in";
    l.driver->enter();
    l.run(0.7);
    EXPECT_EQ(bubble.localScale(), Vec3::one());
    EXPECT_GT(bubble.localPosition().y, 2.05f) << "bobbing up";
    l.driver->leave();
    l.run(0.4);
    EXPECT_EQ(bubble.localScale(), Vec3::zero());
    // The height returns to exactly the starting 2, so repeated visits do not make the bubble
    // drift.
    EXPECT_FLOAT_EQ(bubble.localPosition().y, 2);
}

TEST(Purchase, FinishedZoneIgnoresThePlayer) {
    ZoneLevel l(20);
    l.z->isFinish = true;
    l.start(1000);
    l.driver->enter();
    // Four seconds and 1000 coins would be enough to buy at a price of 20, so the finished mark is
    // what prevents it.
    l.run(4);
    EXPECT_EQ(l.coins(), 1000);
    EXPECT_EQ(l.action->results, 0);
}

}  // namespace
}  // namespace fp::test
