// The road of one ring through the box area and a pump machine, and the machine's saved value.
#include <gtest/gtest.h>

#include <algorithm>

#include "production/world.h"

namespace fp::test {
namespace {

// The stages share one World and run in order: each swaps the function that the physics step
// calls, so the box area, the machine's input and its output act in turn on the same stack. A
// later stage starts from whatever the one before it left there.
TEST(ProducerRoad, BoxesComeEachDelayThenGoInTopMostFirstAndComeOutAsRings) {
    World w;
    w.start();
    // The numbers below rest on these two values: 1.5 s is the expected gap between boxes and 3 is
    // the full stack, so a changed default stops the test here.
    ASSERT_FLOAT_EQ(w.boxArea->gettinObjectDelay, 1.5f);
    ASSERT_EQ(w.inv->maxItem, 3);

    // Standing in the box area: one box every delay, until the stack is full.
    w.stay->fn = [&] {
        // The limit is tested in the callback, before the call, so GetItem is no longer asked once
        // three boxes are carried.
        if (static_cast<int>(w.inv->items.size()) < w.inv->maxItem) w.boxArea->GetItem(*w.inv);
    };
    std::vector<double> arrivals;
    // until() returns scene time, so the entries are moments, not gaps. The first is compared with
    // 1.5 directly, the later ones by difference.
    for (size_t n = 1; n <= 3; ++n) arrivals.push_back(w.until([&] { return w.inv->items.size() >= n; }));
    ASSERT_EQ(w.inv->items.size(), 3u);
    EXPECT_NEAR(arrivals[0], 1.5, 0.05);
    EXPECT_NEAR(arrivals[1] - arrivals[0], 1.5, 0.05);
    EXPECT_NEAR(arrivals[2] - arrivals[1], 1.5, 0.05);
    for (auto& h : w.inv->items) {
        EXPECT_EQ(h->type, Types::Type::BOX);
        EXPECT_EQ(h->object().parent(), w.inv->item.get());
    }
    w.seconds(3);
    EXPECT_EQ(w.inv->items.size(), 3u) << "a full stack takes no more boxes";

    // Two boxes and a ring on top of the middle one: the boxes go, top-most first.
    w.inv->items.take(1);
    // The handles are taken before the stack is reordered, because the checks below must tell the
    // two boxes apart.
    Handle<ObjectType> bottomBox = w.inv->items[0];
    Handle<ObjectType> topBox = w.inv->items[1];
    Handle<ObjectType> ring = w.give(*w.ringTemplate);
    // give() left box, box, ring. Taking index 1 lifts out the upper box, and putting it back lays
    // it above the ring.
    w.inv->items.put(w.inv->items.take(1));  // box, ring, box
    w.stay->fn = [&] {
        if (!w.inv->items.empty()) w.pump->AddObject(*w.inv, nullptr);
    };
    // One frame is enough to begin the hand-over; the box reaches inputObjects later, which is why
    // the next line waits.
    w.frames(1);
    ASSERT_EQ(w.pump->addingObject, true);
    w.until([&] { return !w.pump->inputObjects.empty(); });
    EXPECT_EQ(w.pump->inputObjects[0], topBox) << "top-most matching object first";
    // Both times are read at frame steps of 1/60 s, so the tolerance of 0.1 s below allows about
    // six frames.
    double opened = w.until([&] { return w.pump->isMachineActive; });
    double produced = w.until([&] { return !w.pump->outputObjects.empty(); });
    EXPECT_NEAR(produced - opened, 4.95, 0.1) << "box to product on the pile with the default timings";
    // The callback keeps offering the stack while the machine works, so the second box has left
    // before the first product is out.
    EXPECT_FALSE(std::count(w.inv->items.begin(), w.inv->items.end(), bottomBox)) << "second box went in too";
    ASSERT_EQ(w.inv->items.size(), 1u);
    EXPECT_EQ(w.inv->items[0], ring) << "the ring stays on the stack";

    // The product: the pump's kind, on the pile above the output point, the belt stopped.
    ObjectType* product = w.pump->outputObjects.back().get();
    EXPECT_EQ(product->type, Types::Type::SINGLERING);
    EXPECT_NEAR(product->object().position().y, w.pump->outputArea->position().y + 0.1f, 1e-3);
    EXPECT_FALSE(w.pumpAnim->isMoving);

    // In the output volume the product moves onto the stack.
    w.stay->fn = [&] {
        if (static_cast<int>(w.inv->items.size()) < w.inv->maxItem) w.pump->GetItem(*w.inv, 0);
    };
    // until() gives no sign of running out of time, so the size is asserted again on the next
    // line.
    w.until([&] { return w.inv->items.size() == 2; }, 1);
    ASSERT_EQ(w.inv->items.size(), 2u);
    EXPECT_EQ(w.inv->items[1].get(), product);
    EXPECT_EQ(product->object().parent(), w.inv->item.get());
}

TEST(ProducerRoad, RefusesInputForTheFirstSecond) {
    World w;
    w.start();
    w.give(*w.boxTemplate);
    w.stay->fn = [&] { w.pump->AddObject(*w.inv, nullptr); };
    // 0.9 s is 54 frames and the 0.3 s below adds 18, so the two looks fall at 0.9 s and 1.2 s, on
    // either side of the first second. The box is offered on every step, so it goes in without a
    // new call once the pump accepts.
    w.seconds(0.9);
    EXPECT_EQ(w.inv->items.size(), 1u);
    EXPECT_FALSE(w.pump->canProduce);
    w.seconds(0.3);
    EXPECT_TRUE(w.pump->canProduce);
    EXPECT_TRUE(w.inv->items.empty());
}

TEST(ProducerRoad, FullOutputPileStopsProductionUntilAProductIsTaken) {
    World w;
    // The string must be stored before start(), where the pump reads it. It gives level 0, input
    // capacity 3, output capacity 1 and a production time of 2.0.
    w.engine.store().setString("Pump1Prod", "0_3_1_20");
    w.start();
    ASSERT_EQ(w.pump->outputCapacity, 1);
    w.give(*w.boxTemplate);
    w.give(*w.boxTemplate);
    w.stay->fn = [&] { w.pump->AddObject(*w.inv, nullptr); };
    w.until([&] { return w.pump->outputObjects.size() == 1; });
    w.stay->fn = nullptr;
    EXPECT_TRUE(w.pump->isOutputCapacityFull);
    // Six seconds is longer than the 4.95 s from box to product with the default timings, and this
    // pump's saved time is shorter than the default, so a second product would have shown by now.
    w.seconds(6);
    EXPECT_EQ(w.pump->outputObjects.size(), 1u);
    EXPECT_EQ(w.pump->inputObjects.size(), 1u) << "the second box waits";
    EXPECT_FALSE(w.pump->isMachineActive);

    w.pump->GetItem(*w.inv, 0);
    EXPECT_EQ(w.inv->items.size(), 1u);
    w.seconds(0.15);  // the flag clears when the hand-over ends
    EXPECT_FALSE(w.pump->isOutputCapacityFull);
    EXPECT_TRUE(w.pump->isMachineActive) << "production resumes";
    w.until([&] { return w.pump->outputObjects.size() == 1; });
    EXPECT_TRUE(w.pump->inputObjects.empty());
}

TEST(ProducerRoad, HandOverHonoursTheLimitPlusCarriedBalance) {
    World w;
    w.start();
    for (int i = 0; i < 3; ++i) w.give(*w.ringTemplate);
    w.pump->outputObjects.put(&w.give(*w.ringTemplate));
    // give() also put the fourth ring on the stack. Taking it off leaves three carried and one
    // waiting in the output pile.
    w.inv->items.takeTop();
    w.pump->GetItem(*w.inv, 0);
    EXPECT_EQ(w.inv->items.size(), 3u) << "limit 3 and 3 carried: nothing";

    // With carried notes and a balance of 4 the limit is 7.
    for (int i = 0; i < 6; ++i) {
        SceneObject& o = w.scene.copy(*w.ringTemplate);
        w.pump->outputObjects.put(o.get<ObjectType>());
    }
    // The pile now holds 1 + 6 = 7 rings, so supply is not what stops the hand-over: four join the
    // three carried, and the limit of 3 + 4 is reached with rings left over.
    w.stay->fn = [&] { w.pump->GetItem(*w.inv, 4); };
    w.seconds(2);
    EXPECT_EQ(w.inv->items.size(), 7u);
}

TEST(ProducerRoad, UpgradePreFillsFourDeflatedRings) {
    World w;
    w.pump->singleRing = w.scene.createTemplate("pre");
    // The bare template needs an ObjectType of the pump's input type; its height of 0.2 gives the
    // offset checked at the end.
    World::carried(*w.pump->singleRing, Types::Type::DEFLATED_pink, 0.2f);
    w.pump->inputType = Types::Type::DEFLATED_pink;
    w.start();
    w.pump->Upgrade();
    ASSERT_EQ(w.pump->inputObjects.size(), 4u);
    // The fourth ring has index 3, and 3 x 0.2 = 0.6 below the input point.
    EXPECT_NEAR(w.pump->inputObjects[3]->object().position().y, w.pump->inputPos->position().y - 0.6f, 1e-4);
}

// One saved string and the values expected from it. The fields are level, input capacity, output
// capacity and time in tenths, so 24 reads as 2.4.
struct SavedPump {
    const char* text;  // nullptr: nothing saved
    int level, in, out;
    float time;
};

TEST(ProducerSaved, ReadsLevelCapacitiesAndTimeOrTheAbsentValue) {
    // A bad string is dropped as a whole: "1_x_3_35" gives level 0, not the readable 1. A fifth
    // field, as in "2_4_6_24_9", does no harm.
    const SavedPump cases[] = {
        {nullptr, 0, 3, 3, 3.5f},      {"0_5_5_20", 0, 5, 5, 2.0f},
        {"2_4_6_24_9", 2, 4, 6, 2.4f}, {"3_4", 0, 3, 3, 3.5f},  // too few fields
        {"1_x_3_35", 0, 3, 3, 3.5f},                            // not a number
        {"", 0, 3, 3, 3.5f},
    };
    for (const SavedPump& c : cases) {
        World w;
        if (c.text) w.engine.store().setString("Pump1Prod", c.text);
        w.start();
        SCOPED_TRACE(c.text ? c.text : "(absent)");
        EXPECT_EQ(w.pump->level, c.level);
        EXPECT_EQ(w.pump->inputCapacity, c.in);
        EXPECT_EQ(w.pump->outputCapacity, c.out);
        EXPECT_FLOAT_EQ(w.pump->productionTime, c.time);
    }
}

TEST(ProducerSaved, AdSceneKeepsTheSceneValues) {
    World w;
    w.engine.store().setString("Pump1Prod", "4_9_9_10");
    w.pump->inputCapacity = 2;
    // The registry is the first object World creates, so front() finds the GameManager. The flag
    // has to be set before start(), when the saved value would be read.
    w.scene.objects().front()->get<GameManager>()->isAdScene = true;
    w.start();
    // The 2 differs from both the default 3 and the saved 9, so it shows that neither replaced the
    // scene's value.
    EXPECT_EQ(w.pump->inputCapacity, 2);
    EXPECT_FLOAT_EQ(w.pump->productionTime, 3.5f);
}

}  // namespace
}  // namespace fp::test
