// The ice-cream stand: walk-in customers, the note stack in layers of six, the full pop-up and the
// player taking one note per physics step.
#include <gtest/gtest.h>

#include <algorithm>

#include "customers/IceCreamConsumer.h"
#include "customers/IceCreamStand.h"
#include "events/CustomEventManager.h"
#include "park.h"
#include "player/PlayerInventory.h"
#include "purchases/BuyIceCream.h"
#include "purchases/Purchase.h"

namespace fp {
namespace {

using namespace fp::test;

// Takes one note per physics step while standing at the stand, as the player's zone dispatch.
struct StandVisitor : Component {
    Handle<IceCreamStand> stand;
    Handle<PlayerInventory> player;
    bool inside = false;
    int steps = 0;
    void onPhysicsStep() override {
        if (!inside || !stand || !player) return;
        ++steps;
        stand->GetItem(*player);
    }
};

struct StandPark : Park {
    IceCreamStand* stand = nullptr;
    StandVisitor* visitor = nullptr;
    PlayerInventory* player = nullptr;

    StandPark(int maxMoney, int maxActive, int moneyAmount = 3) : Park(0, 0) {
        SceneObject& body = s.createTemplate("iceBody");
        body.add<Animator>();
        SceneObject& figure = s.createTemplate("iceCustomer");
        figure.add<WalkAgent>().speed = 5;
        IceCreamConsumer& c = figure.add<IceCreamConsumer>();
        c.bodys = {&body};
        c.iceCreamBuyDuration = 1;
        c.moneyAmount = moneyAmount;
        pool->objects[Pool::IceCreamCustomer] = &figure;
        pool->amountPool[Pool::IceCreamCustomer] = 4;
        gm->object().child(0)->setPosition({20, 0, -10});  // where walk-ins come in

        SceneObject& o = s.create("stand");
        o.setPosition({20, 0, 0});
        for (const char* n : {"a", "b", "counter"}) s.create(n, &o).setPosition({20, 0, 2});
        stand = &o.add<IceCreamStand>();
        stand->maxMoney = maxMoney;
        stand->maxActiveCustomer = maxActive;
        stand->moneySpawnPos = &s.create("notes", &o);
        stand->moneySpawnPos->setPosition({21, 1, 0});
        stand->buyIceCreamPos = &s.create("buyHere");
        stand->buyIceCreamPos->setPosition({20, 0, -3});
        stand->stackFullPopUp = &s.create("popup", &o);
        stand->stackFullPopUp->setLocalScale({2, 2, 2});

        SceneObject& p = s.create("Player");
        p.tag = "Player";
        p.setPosition({25, 0, 0});
        player = &p.add<PlayerInventory>();
        visitor = &p.add<StandVisitor>();
        visitor->stand = stand;
        visitor->player = player;
    }
    int walkIns() const {
        int n = 0;
        for (const auto& h : pool->lists[Pool::IceCreamCustomer])
            if (h && h->activeSelf()) ++n;
        return n;
    }
};

TEST(IceCreamStand, SendsWalkInsOneDelayApartUpToTheLimit) {
    StandPark park(0, 2);
    // Locked until bought.
    park.stand->object().setActive(false);
    BuyIceCream& buy = park.s.create("standZone").add<BuyIceCream>();
    buy.resultObj = &park.stand->object();
    park.start();
    park.run(1);
    EXPECT_EQ(park.walkIns(), 0);
    buy.Result();
    park.run(kFrame);
    EXPECT_EQ(park.stand->activeCustomerCount, 1);  // the first comes on the first frame
    EXPECT_EQ(park.walkIns(), 1);
    park.run(1.9);
    EXPECT_EQ(park.stand->activeCustomerCount, 1);
    park.run(0.2);
    EXPECT_EQ(park.stand->activeCustomerCount, 2);
    park.run(4);
    EXPECT_LE(park.stand->activeCustomerCount, 2);
    // With no stack limit they keep coming and pay nothing.
    park.run(20);
    EXPECT_EQ(park.stand->moneys.count(), 0);
    EXPECT_GE(park.stand->activeCustomerCount, 1);
}

// Bought once, the stand is back after every restart, out of its zone and popped up, with its
// walk-ins; only the purchase itself is reported.
TEST(IceCreamStand, ABoughtStandIsRestoredAtEveryStart) {
    for (bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "restart" : "purchase");
        StandPark park(0, 1);
        if (restart) park.ownStore->setInt("IceCreamStandSold", 1);
        park.s.create("events").add<CustomEventManager>();
        SceneObject& zone = park.s.create("standZone");
        zone.add<Purchase>().price = 10;
        BuyIceCream& buy = zone.add<BuyIceCream>();
        SceneObject& standObj = park.stand->object();
        standObj.setParent(&zone);
        standObj.setActive(false);
        SceneObject& body = park.s.create("standBody", &standObj);
        body.setLocalScale({1.5f, 1.5f, 1.5f});
        buy.resultObj = &standObj;
        buy.body = &body;
        park.start();
        EXPECT_EQ(standObj.activeSelf(), restart);
        if (!restart) buy.Result();
        EXPECT_TRUE(standObj.activeSelf());
        EXPECT_EQ(standObj.parent(), nullptr) << "the stand stays when its zone goes";
        EXPECT_FALSE(zone.activeSelf());
        park.run(2.1);
        EXPECT_NEAR(distance(body.localScale(), Vec3{1.5f, 1.5f, 1.5f}), 0, 1e-3f) << "popped up to its own scale";
        EXPECT_EQ(park.stand->activeCustomerCount, 1);
        EXPECT_EQ(park.ownStore->getInt("IceCreamStandSold", 0), 1);
        const auto names = static_cast<MemoryAnalytics&>(park.engine.analytics()).customNames();
        EXPECT_EQ(std::count(names.begin(), names.end(), "level1-UnlockIceCreamStand"), restart ? 0 : 1);
    }
}

// At the counter a walk-in takes its serve time (the designer's whole seconds), then pays its
// notes onto the stand's stack one every 0.05 s and walks out.
TEST(IceCreamStand, AWalkInIsServedInItsServeTimeThenPays) {
    for (int serve : {1, 2}) {
        SCOPED_TRACE(testing::Message() << serve << " s to serve");
        StandPark park(10, 1, 3);
        park.pool->objects[Pool::IceCreamCustomer]->get<IceCreamConsumer>()->iceCreamBuyDuration = serve;
        park.start();
        IceCreamConsumer* walkIn = nullptr;
        ASSERT_TRUE(park.runUntil(10, [&] {
            for (const auto& h : park.pool->lists[Pool::IceCreamCustomer])
                if (h && h->activeSelf()) walkIn = h->get<IceCreamConsumer>();
            return walkIn && walkIn->isBuyingNow;
        }));
        const double served = park.now();
        std::vector<double> paid;
        ASSERT_TRUE(park.runUntil(serve + 1, [&] {
            while (static_cast<int>(paid.size()) < park.stand->moneys.count()) paid.push_back(park.now());
            return paid.size() == 3;
        }));
        EXPECT_NEAR(paid[0] - served, serve, 0.04);
        EXPECT_NEAR(paid[1] - paid[0], 0.05, 0.02);
        EXPECT_NEAR(paid[2] - paid[1], 0.05, 0.02);
        park.run(0.1);
        EXPECT_EQ(walkIn->ConsumerState, IceCreamConsumer::state::GOINGOUTSIDE);
    }
}

TEST(IceCreamStand, FullStackStopsCustomersAndShowsThePopUp) {
    StandPark park(7, 1, 3);
    park.start();
    SceneObject& popup = *park.stand->stackFullPopUp;
    EXPECT_FALSE(popup.activeSelf());  // nothing on the stack
    ASSERT_TRUE(park.runUntil(40, [&] { return park.stand->moneys.count() >= 7; }));
    // The third customer stopped at the limit: 3 + 3 + 1.
    EXPECT_EQ(park.stand->moneys.count(), 7);
    park.run(0.3);
    EXPECT_TRUE(popup.activeSelf());
    EXPECT_TRUE(park.stand->popOpOpen);
    EXPECT_NEAR(distance(popup.localScale(), Vec3{2, 2, 2}), 0, 1e-3f);
    // Notes lie in layers of six: the seventh directly above the first, 0.17 higher.
    const Vec3 first = park.stand->moneys[0]->object().position();
    const Vec3 seventh = park.stand->moneys[6]->object().position();
    EXPECT_NEAR(distance(seventh, first + Vec3{0, 0.17f, 0}), 0, 1e-3f);
    EXPECT_NEAR(distance(park.stand->moneys[5]->object().position(),
                         park.stand->moneySpawnPos->position() - Vec3{0, 0, 0.85f} - Vec3{0.9f, 0, 0}),
                0, 1e-3f);
    // No new customer while full, once the last one has gone.
    ASSERT_TRUE(park.runUntil(20, [&] { return park.stand->activeCustomerCount == 0; }));
    park.run(5);
    EXPECT_EQ(park.stand->activeCustomerCount, 0);

    // The player takes one note per physics step; after the first the pop-up shrinks away.
    park.visitor->inside = true;
    park.run(kFrame * 2);  // a frame of 1/60 s holds no or one 0.02 s step
    park.visitor->inside = false;
    EXPECT_EQ(park.stand->moneys.count(), 7 - park.visitor->steps);
    EXPECT_FALSE(park.stand->popOpOpen);
    park.run(0.3);
    EXPECT_FALSE(popup.activeSelf());
    // A customer comes again, and the notes taken home in on the player.
    park.run(0.1);
    EXPECT_EQ(park.stand->activeCustomerCount, 1);
    park.visitor->inside = true;
    park.run(0.2);
    park.visitor->inside = false;
    EXPECT_EQ(park.stand->moneys.count(), 0);
    EXPECT_FALSE(popup.activeSelf());
    park.run(1);
    for (const auto& h : park.pool->lists[Pool::RegisterNote]) {
        if (!h || !h->activeSelf()) continue;
        const MoneyMover* note = h->get<MoneyMover>();
        if (note->object().parent() == park.stand->moneySpawnPos.get()) continue;  // paid since
        EXPECT_TRUE(note->hasTarget);
        EXPECT_EQ(note->playerTransform.get(), &park.player->object());
    }
}

// The full pop-up rises to (stack base height + layers of six) x 0.17 + the stand's height + 2.
TEST(IceCreamStand, FullPopUpHeightFollowsTheStack) {
    const struct {
        int maxMoney;
        float base, standY;
        float height;
    } cases[] = {{3, 1, 0, 2.17f}, {7, 1, 0, 2.34f}, {13, 0.5f, 2, 4.425f}, {18, 0, 1, 3.51f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.maxMoney << " notes, base " << c.base << ", stand " << c.standY);
        StandPark park(c.maxMoney, 0);
        park.pool->amountPool[Pool::RegisterNote] = c.maxMoney;
        park.stand->object().setPosition({20, c.standY, 0});
        park.stand->moneySpawnPos->setPosition({21, c.base, 0});
        park.start();
        for (int i = 0; i < c.maxMoney; ++i) {
            SceneObject* note = park.pool->GetPooledObject(Pool::RegisterNote);
            ASSERT_NE(note, nullptr);
            note->setActive(true);
            park.stand->AddMoneyToStack(*note->get<MoneyMover>());
        }
        park.run(0.3);
        SceneObject& popup = *park.stand->stackFullPopUp;
        ASSERT_TRUE(popup.activeSelf());
        EXPECT_NEAR(popup.position().y, c.height, 1e-4f);
    }
}

}  // namespace
}  // namespace fp
