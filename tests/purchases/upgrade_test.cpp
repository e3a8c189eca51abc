// Upgrade ladders: prices and values per level, the top level, and levels restored at start.
#include <gtest/gtest.h>

#include "core/ObjectType.h"
#include "core/SaveKeys.h"
#include "customers/SlideController.h"
#include "fixture.h"
#include "production/BoxzoneManager.h"
#include "production/Producer.h"
#include "production/PumpObject.h"
#include "purchases/BoxesAreaUpgrade.h"
#include "purchases/PlayerUpgrade.h"
#include "purchases/ProducerUpgrade.h"
#include "purchases/SlideUpgrade.h"

namespace fp::test {
namespace {

// An upgrade zone with its labels.
template <class Action>
Action& upgradeZone(Level& l, const std::string& name, SceneObject* parent = nullptr) {
    // The price of 0 is only a placeholder: the action sets the real one from its ladder at start,
    // so prices are checked after start().
    Purchase& z = l.zone(name, 0, parent);
    z.isUpgrade = true;
    Action& a = z.object().add<Action>();
    a.levelText = &l.s.create("level", &z.object()).add<Label>();
    a.maxText = &l.s.create("max", &z.object());
    // Hidden from the outset, so a test that later finds it active knows the upgrade switched it
    // on.
    a.maxText->setActive(false);
    a.moneyImage = &l.s.create("coin", &z.object());
    return a;
}

// Result() is called directly, with no visit and no coins paid, so the test covers only what a
// finished purchase does. The ladder has one price per level: 100 leads to level 1, 150 to level 2
// and 200 to level 3.
TEST(PlayerUpgrade, ThreeLevelsThenTheMaxLabel) {
    Level l;
    PlayerUpgrade& up = upgradeZone<PlayerUpgrade>(l, "playerUpgrade");
    up.bubbleText = &l.s.create("bubble", &up.object());
    l.start();
    Purchase& z = *up.purchase;
    EXPECT_EQ(z.price, 100);
    EXPECT_EQ(up.levelText->text, "LV0");
    EXPECT_EQ(l.inventory->maxItem, 3);

    // These are the prices offered after the first and second purchases; the opening 100 is
    // checked above.
    const int prices[] = {150, 200};
    for (int i = 0; i < 2; ++i) {
        up.Result();
        EXPECT_EQ(z.price, prices[i]);
        EXPECT_EQ(up.levelText->text, "LV" + std::to_string(i + 1));
    }
    // The third purchase leaves no rung to sell, so the zone finishes and the max label replaces
    // the level, price, coin and bubble.
    up.Result();
    EXPECT_EQ(l.player->level, 3);
    EXPECT_EQ(l.inventory->maxItem, 6);
    EXPECT_TRUE(z.isFinish);
    EXPECT_TRUE(up.maxText->activeSelf());
    EXPECT_FALSE(up.moneyImage->activeSelf());
    EXPECT_FALSE(up.levelText->object().activeSelf());
    EXPECT_FALSE(z.priceText->object().activeSelf());
    EXPECT_FALSE(up.bubbleText->activeSelf());
    // The saved string is the level, then the carrying limit: level 3 with 6 items.
    EXPECT_EQ(l.storeRef->getString("Player", ""), "3_6");
    EXPECT_EQ(l.events("level1-UpgradePlayer"), 3u);
}

// The producer's own maxLevel of 12 lies above the ladder's end, so the finish at level 9 comes
// from the upgrade and not from that limit.
TEST(ProducerUpgrade, TopsOutAtLevelNineWithTheLastRung) {
    Level l;
    SceneObject& pump = l.s.create("PumpA");
    Producer& producer = pump.add<Producer>();
    producer.maxLevel = 12;
    PumpObject& anim = pump.add<PumpObject>();
    ProducerUpgrade& up = upgradeZone<ProducerUpgrade>(l, "pumpUpgrade");
    up.producer = &producer;
    up.id = 4;
    for (int i = 0; i < 3; ++i) up.renderers.push_back(&l.s.create("part", &pump));
    l.start();
    EXPECT_EQ(up.purchase->price, 100);
    // Without this wait the start pulse could still be scaling the parts, and the scale checks
    // below could not tell it from the purchase's pulse.
    l.run(0.5);  // the pulse of the restored level

    // The first purchase is the big step, from 3.5 to 2.5; each later one takes off 0.1.
    up.Result();
    EXPECT_FLOAT_EQ(producer.productionTime, 2.5f);
    EXPECT_NEAR(anim.speed, 0.405f, 1e-5);
    EXPECT_NEAR(producer.animSpeed, -1.1f, 1e-5);
    EXPECT_TRUE(l.engine.log().contains("3.5-----2----"));
    // Stops partway through the pulse, while the parts are still enlarged; the further 0.4 s below
    // brings them back to normal size.
    l.run(0.1);
    EXPECT_GT(up.renderers[0]->localScale().y, 1.0f);
    EXPECT_GT(up.renderers[2]->localScale().x, 1.0f);
    l.run(0.4);
    EXPECT_EQ(up.renderers[0]->localScale(), Vec3::one()) << "one pulse there and back";

    // Each purchase logs the production time it replaces.
    const float before[] = {2.5f, 2.4f, 2.3f, 2.2f, 2.1f, 2.0f, 1.9f, 1.8f};
    // At the top of the loop the producer is still at level i - 1. For i = 4 that is level 3, with
    // before[2] = 2.3, the same time the restore test below reads from its save.
    for (int i = 2; i <= 9; ++i) {
        EXPECT_FLOAT_EQ(producer.productionTime, before[i - 2]);
        up.Result();
        EXPECT_EQ(producer.level, i);
    }
    // Nine lines for nine purchases: the one before the loop and eight inside it.
    EXPECT_EQ(l.engine.log().count("-----2----"), 9u);
    EXPECT_TRUE(l.engine.log().contains("2.5-----2----"));
    EXPECT_TRUE(l.engine.log().contains("1.8-----2----"));
    EXPECT_EQ(producer.level, 9);
    EXPECT_FLOAT_EQ(producer.productionTime, 1.7f);
    EXPECT_EQ(producer.inputCapacity, 12);
    EXPECT_EQ(producer.outputCapacity, 12);
    EXPECT_TRUE(up.purchase->isFinish);
    // The fields are level, input capacity, output capacity and production time in tenths, so 17
    // stands for 1.7. The key is the pump object's name followed by "Prod".
    EXPECT_EQ(l.storeRef->getString("PumpAProd", ""), "9_12_12_17");
    EXPECT_EQ(l.events("level1-PumpUpgrade4"), 9u);
}

// A pump stops while its pile is full; an upgrade that makes room on the pile starts it again,
// though nobody has taken anything from the pile.
TEST(ProducerUpgrade, MoreRoomOnAFullPileStartsThePumpAgain) {
    Level l;
    SceneObject& pump = l.s.create("PumpA");
    Producer& producer = pump.add<Producer>();
    producer.maxLevel = 12;
    ProducerUpgrade& up = upgradeZone<ProducerUpgrade>(l, "pumpUpgrade");
    up.producer = &producer;
    SceneObject& made = l.s.create("ring");
    made.add<ObjectType>().type = Types::Type::SINGLERING;
    SceneObject& box = l.s.create("box");
    box.add<ObjectType>().type = Types::Type::BOX;
    l.start();
    // Set after start(), so that nothing start() does to the capacities can replace it. With room
    // for one, the single ring put in next fills the pile.
    producer.outputCapacity = 1;
    producer.outputObjects.put(made.get<ObjectType>());
    // The ring went straight into the pile, so the flag that marks it full is set by hand to
    // match.
    producer.isOutputCapacityFull = true;
    producer.inputObjects.put(box.get<ObjectType>());
    l.run(1);
    ASSERT_FALSE(producer.isMachineActive) << "a full pile keeps the box waiting";

    up.Result();
    ASSERT_GT(producer.outputCapacity, 1);
    // Kept far shorter than a production run, so the machine is still at work on the box when it
    // is checked.
    l.run(0.05);
    EXPECT_TRUE(producer.isMachineActive) << "the waiting box is opened";
    EXPECT_TRUE(producer.inputObjects.empty());
}

// The save starts the slide at level 11, past the ten colours but still inside the price and
// capacity lists.
TEST(SlideUpgrade, ColourPerLevelAndTheLastColourAboveNine) {
    // Declared before the level, so it is destroyed after it: the level is handed only a raw
    // pointer.
    auto store = makeMemoryStore();
    store->setString("Slide1Slide", "11_9");
    Level l(store.get());
    SceneObject& slideRoot = l.s.create("slideRoot");
    SlideController& slide = l.s.create("Slide1", &slideRoot).add<SlideController>();
    slide.maxLevel = 20;
    l.s.create("a", &slideRoot);
    // Creation order matters: this must be the third child of the root, since the upgrade finds
    // the Visual to paint by itself and the test never assigns it.
    SceneObject& third = l.s.create("b", &slideRoot);
    Visual& paint = l.s.create("paint", &third).add<Visual>();
    SlideUpgrade& up = upgradeZone<SlideUpgrade>(l, "slideUpgrade", &slideRoot);
    up.slide = &slide;
    up.cost = "1,2,3,4,5,6,7,8,9,10,11,12,13";
    up.capacity = "2,3,4,5,6,7,8,9,10,11,12,13,14,15";
    // Each colour has its own red value, so a match with colors[9] can only mean the last entry.
    for (int i = 0; i < 10; ++i) up.colors.push_back(Color{i / 10.0f, 0, 0, 1});
    l.start();
    l.run(0.6);
    EXPECT_EQ(up.myRenderer.get(), &paint);
    EXPECT_EQ(slide.level, 11);
    // Both lists are indexed by level from zero: level 11 reads cost[11] = 12, and after the
    // purchase level 12 reads capacity[12] = 14.
    EXPECT_EQ(up.purchase->price, 12);
    EXPECT_EQ(paint.color, up.colors[9]);
    EXPECT_EQ(paint.object().localScale(), Vec3::one());

    up.Result();
    l.run(0.1);
    EXPECT_GT(paint.object().localScale().y, 1.0f) << "the y pulse";
    EXPECT_EQ(slide.inputCapacity, 14);
    EXPECT_EQ(store->getString("Slide1Slide", ""), "12_14");
}

// Each upgrade restores its level and values from the saved string and takes its price from
// the ladder.
TEST(Upgrades, RestoreLevelsAndPricesFromTheLadders) {
    {
        auto store = makeMemoryStore();
        store->setString("Player", "2_5");
        Level l(store.get());
        PlayerUpgrade& up = upgradeZone<PlayerUpgrade>(l, "playerUpgrade");
        l.start();
        EXPECT_EQ(up.purchase->price, 200);
        EXPECT_EQ(up.levelText->text, "LV2");
        EXPECT_EQ(l.inventory->maxItem, 5);
        // Restoring a level is not a purchase, so no upgrade event is recorded.
        EXPECT_EQ(l.events("level1-UpgradePlayer"), 0u);
    }
    {
        auto store = makeMemoryStore();
        // Level 3, both capacities 6, production time 2.3.
        store->setString("PumpAProd", "3_6_6_23");
        Level l(store.get());
        Producer& producer = l.s.create("PumpA").add<Producer>();
        producer.maxLevel = 9;
        ProducerUpgrade& up = upgradeZone<ProducerUpgrade>(l, "pumpUpgrade");
        up.producer = &producer;
        l.start();
        EXPECT_EQ(up.purchase->price, 250);
        EXPECT_EQ(producer.level, 3);
        EXPECT_FLOAT_EQ(producer.productionTime, 2.3f);
        EXPECT_EQ(producer.inputCapacity, 6);
    }
    {
        auto store = makeMemoryStore();
        store->setString("Slide1Slide", "2_4");
        Level l(store.get());
        SlideController& slide = l.s.create("Slide1").add<SlideController>();
        slide.maxLevel = 9;
        SlideUpgrade& up = upgradeZone<SlideUpgrade>(l, "slideUpgrade");
        up.slide = &slide;
        l.start();
        EXPECT_EQ(slide.level, 2);
        EXPECT_EQ(up.purchase->price, 250);
        EXPECT_EQ(slide.inputCapacity, 4);
    }
    {
        auto store = makeMemoryStore();
        // The 150 disagrees on purpose with the ladder's delay for level 2, so the check below
        // shows which of the two is used.
        store->setString("BoxesArea", "2_150");
        Level l(store.get());
        BoxzoneManager& boxes = l.s.create("boxes").add<BoxzoneManager>();
        boxes.maxLevel = 4;
        BoxesAreaUpgrade& up = upgradeZone<BoxesAreaUpgrade>(l, "boxUpgrade");
        up.boxManager = &boxes;
        l.start();
        EXPECT_EQ(up.purchase->price, 200);
        EXPECT_FLOAT_EQ(boxes.gettinObjectDelay, 0.95f) << "only the level is restored; the delay follows the ladder";
        up.Result();
        // The delay is saved in hundredths, so 90 stands for 0.90, one step of 0.05 below level
        // 2's 0.95.
        EXPECT_EQ(store->getString("BoxesArea", ""), "3_90");
        EXPECT_EQ(l.events("level1-UpgradeSupply"), 1u);
    }
}

}  // namespace
}  // namespace fp::test
