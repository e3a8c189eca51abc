// The box area's delay, its saved value and its cooldown display.
#include <gtest/gtest.h>

#include "production/world.h"

namespace fp::test {
namespace {

// Checks how a box area reads its saved level and delay, when it hands out a box and when its
// cooldown image is shown. GetItem is called directly instead of through contacts, so the tests
// set the inventory's boxPickupTimer by hand to get past the delay and then step frames to watch
// the display. A saved value has to be stored before the world starts.
TEST(BoxArea, SavedValueGivesLevelAndDelay) {
    struct Case {
        const char* text;
        // The part after the underscore is hundredths of a second, so "2_80" gives level 2 and 0.8
        // s. Text that does not fit gives both defaults; "2" does not even keep its level.
        int level;
        float delay;
    } cases[] = {{nullptr, 0, 1.5f}, {"2_80", 2, 0.8f}, {"2", 0, 1.5f}, {"two_80", 0, 1.5f}};
    for (const Case& c : cases) {
        World w;
        if (c.text) w.engine.store().setString("BoxesArea", c.text);
        w.start();
        SCOPED_TRACE(c.text ? c.text : "(absent)");
        EXPECT_EQ(w.boxArea->level, c.level);
        EXPECT_FLOAT_EQ(w.boxArea->gettinObjectDelay, c.delay);
    }
}

struct CooldownWorld : World {
    Image* image;
    CooldownWorld() {
        image = &scene.create("cooldown").add<Image>();
        image->setEnabled(false);
        boxArea->coolDownImage = image;
        // Started only after the image is attached; the timer is set afterwards, so that starting
        // cannot change it.
        start();
        inv->boxPickupTimer = 25;  // has not taken a box for a long time: the first comes at once
    }
};

TEST(BoxArea, CooldownShowsOnlyWhileRoomRemainsAfterTheBox) {
    CooldownWorld w;
    w.give(*w.ringTemplate);  // 1 of 3: room after this box
    w.boxArea->GetItem(*w.inv);
    EXPECT_EQ(w.inv->items.size(), 2u);
    EXPECT_FLOAT_EQ(w.inv->boxPickupTimer, 0);
    // Thirty frames are 0.5 s of the default 1.5 s delay, hence a fill of about one third.
    w.frames(30);
    EXPECT_TRUE(w.image->enabled());
    EXPECT_NEAR(w.image->fillAmount, 0.5f / 1.5f, 0.02f);
    // Brings the time since the first box to 1.6 s, which also lets the next GetItem succeed.
    w.seconds(1.1);
    EXPECT_FALSE(w.image->enabled()) << "hidden once the delay has passed";
    EXPECT_FALSE(w.boxArea->gettingItem);

    w.boxArea->GetItem(*w.inv);  // 2 of 3: the last box, no display (2 < 2 fails)
    EXPECT_EQ(w.inv->items.size(), 3u);
    EXPECT_FALSE(w.boxArea->gettingItem);
    w.frames(10);
    EXPECT_FALSE(w.image->enabled());
}

TEST(BoxArea, WorkersNeverShowTheCooldownAndAttemptsWithinTheDelayGiveNothing) {
    CooldownWorld w;
    SceneObject& bot = w.scene.create("worker");
    PlayerInventory& worker = bot.add<PlayerInventory>();
    worker.item = w.scene.create("anchor", &bot);
    // There is plenty of room after the box, so the image stays hidden because this is a worker
    // and not because the stack is full.
    worker.maxItem = 5;
    worker.boxPickupTimer = 21;
    w.boxArea->GetItem(worker);
    w.boxArea->GetItem(worker);  // same step: the timer was just reset
    EXPECT_EQ(worker.items.size(), 1u);
    w.frames(20);
    EXPECT_FALSE(w.image->enabled());
    EXPECT_FALSE(w.boxArea->gettingItem);
}

TEST(BoxArea, PoolGrowsWhenEveryBoxIsInUse) {
    // Only one box is prepared, so the second request finds none free.
    World w(1);
    w.start();
    w.inv->maxItem = 5;
    w.inv->boxPickupTimer = 5;
    w.boxArea->GetItem(*w.inv);
    // The first box reset the timer; without setting it again the second call would fall within
    // the delay and give nothing.
    w.inv->boxPickupTimer = 5;
    w.boxArea->GetItem(*w.inv);
    ASSERT_EQ(w.inv->items.size(), 2u);
    EXPECT_NE(w.inv->items[0].get(), w.inv->items[1].get());
    EXPECT_EQ(w.pool->lists[Pool::Box].size(), 2u);
}

}  // namespace
}  // namespace fp::test
