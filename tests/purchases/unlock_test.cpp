// Unlock actions: the pump chain, slides restored once, hiring workers and handing the worker
// upgrade back to the hire zone, and the purchase checker.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/SaveKeys.h"
#include "customers/ConsumerManager.h"
#include "customers/SlideController.h"
#include "customers/SlideManager.h"
#include "fixture.h"
#include "platform/nav.h"
#include "production/Producer.h"
#include "money/CashRegister.h"
#include "purchases/BuyCarrierServer.h"
#include "purchases/BuyCashier.h"
#include "purchases/BuyPumperServer.h"
#include "purchases/BuyMultiplePump.h"
#include "purchases/BuySinglePump.h"
#include "purchases/BuySlide.h"
#include "purchases/BuyWatermelonPump.h"
#include "purchases/PumpManager.h"
#include "purchases/ServerUpgrade.h"
#include "workers/CarrierServer.h"
#include "workers/CashierServer.h"
#include "workers/PumperServer.h"
#include "workers/ServerStats.h"

namespace fp::test {
namespace {

// Compares through get(), so a list of handles can be searched with a raw pointer. A duplicate
// entry still gives true, which is why the slide test counts entries instead.
template <class T>
bool listed(const std::vector<Handle<T>>& list, const T* x) {
    return std::count_if(list.begin(), list.end(), [&](const Handle<T>& h) { return h.get() == x; }) > 0;
}

// Three pump zones in a locked chain, each with its machine waiting inactive under it.
struct PumpLevel : Level {
    ConsumerManager* spawner;
    PumpManager* chain;
    // Pointers into the scene for one link of the chain; the machine begins as a child of its
    // zone.
    struct Pump {
        Purchase* zone;
        SceneObject* machine;
        Producer* producer;
    };
    std::vector<Pump> pumps;

    // Builds one link: the zone, the machine beneath it with its producer and body, and the action
    // that ties them together. The action type decides which kind of pump the purchase unlocks.
    template <class Action>
    Pump pump(const char* name, int id) {
        Purchase& z = zone(std::string(name) + "Zone", 10);
        SceneObject& machine = s.create(name, &z.object());
        Producer& producer = machine.add<Producer>();
        SceneObject& body = s.create("body", &machine);
        Action& a = z.object().template add<Action>();
        a.id = id;
        a.body = &body;
        // BuyMultiplePump calls its machine field resultObj, the other two call it result. A plain
        // if would not compile, since both branches would have to be valid for every action type.
        if constexpr (std::is_same_v<Action, BuyMultiplePump>) a.resultObj = &machine;
        else a.result = &machine;
        // Inactive before the scene starts, so a machine found active later was switched on by a
        // purchase or by a restored sale.
        machine.setActive(false);
        return {&z, &machine, &producer};
    }

    PumpLevel(Store* shared = nullptr) : Level(shared) {
        // The spawner sits on the registry object; the tests read its ring flags to see which
        // pumps count as unlocked.
        spawner = &gm->object().add<ConsumerManager>();
        // A braced list is evaluated from left to right, so the zones stand at x = 0, 8 and 16,
        // far enough apart for the player to touch one at a time.
        pumps = {pump<BuySinglePump>("SinglePump", 1), pump<BuyMultiplePump>("MultiPump", 2),
                 pump<BuyWatermelonPump>("MelonPump", 3)};
        chain = &s.create("pumpChain").add<PumpManager>();
        // The order of this list is the order in which the chain offers the zones.
        for (auto& p : pumps) chain->lockedPump.push_back(p.zone);
        driver->zones = {pumps[0].zone};
    }
};

TEST(PumpChain, OffersTheFirstPumpThenTheNextOnePerPurchase) {
    PumpLevel l;
    l.start(100);
    EXPECT_TRUE(l.pumps[0].zone->object().activeSelf());
    EXPECT_FALSE(l.pumps[1].zone->object().activeSelf());
    EXPECT_FALSE(l.pumps[2].zone->object().activeSelf());

    l.driver->enter();
    ASSERT_TRUE(l.runUntil(5, [&] { return l.pumps[0].machine->activeSelf(); }));
    // The machine is active as soon as the sale is made; the two seconds give its body time to
    // reach full scale and the next zone time to open.
    l.run(2);
    // The machine has to leave its zone, because a child of an inactive object would be inactive
    // in the hierarchy too.
    EXPECT_EQ(l.pumps[0].machine->parent(), nullptr) << "the machine stays when its zone goes";
    EXPECT_FALSE(l.pumps[0].zone->object().activeSelf());
    EXPECT_EQ(l.pumps[0].machine->findChild("body")->localScale(), Vec3::one());
    EXPECT_TRUE(listed(l.gm->list<Producer>(), l.pumps[0].producer));
    EXPECT_TRUE(l.spawner->isSingleRing);
    // The restart test below begins from this same key and value.
    EXPECT_EQ(l.storeRef->getInt("SinglePumpisSold", 0), 1);
    EXPECT_EQ(l.events("level1-UnlockPump1"), 1u);
    EXPECT_TRUE(l.pumps[1].zone->object().activeSelf());
    // One purchase opens one link, so the third zone stays closed until the second pump is bought.
    EXPECT_FALSE(l.pumps[2].zone->object().activeSelf());
}

TEST(PumpChain, RestartAfterTheFirstPumpOffersTheNextOneSilently) {
    // The level keeps a plain pointer to the store, so the store is declared first and outlives
    // it.
    auto store = makeMemoryStore();
    // Writing the key stands for an earlier session in which the first pump was bought, so no
    // payment has to be played.
    store->setInt("SinglePumpisSold", 1);
    PumpLevel l(store.get());
    l.start();
    // activeInHierarchy also covers the parents: the restored machine must not be left under its
    // closed zone.
    EXPECT_TRUE(l.pumps[0].machine->activeInHierarchy());
    EXPECT_TRUE(listed(l.gm->list<Producer>(), l.pumps[0].producer));
    EXPECT_TRUE(l.spawner->isSingleRing);
    EXPECT_FALSE(l.spawner->isMultiRing);
    EXPECT_FALSE(l.pumps[0].zone->object().activeSelf());
    EXPECT_TRUE(l.pumps[1].zone->object().activeSelf());
    EXPECT_TRUE(listed(l.gm->list<Purchase>(), l.pumps[1].zone));
    EXPECT_FALSE(l.pumps[2].zone->object().activeSelf());
    // The closed third zone must also be missing from the registry's list of purchases, not just
    // be invisible.
    EXPECT_FALSE(listed(l.gm->list<Purchase>(), l.pumps[2].zone));
    // Restoring a sale is not a new unlock, so nothing is reported a second time.
    EXPECT_EQ(l.events("level1-UnlockPump1"), 0u);
}

TEST(BuySlide, ABoughtSlideIsRestoredOnceThoughTwoRestoresStart) {
    auto store = makeMemoryStore();
    store->setInt("1SlideisSold", 1);
    Level l(store.get());
    // The zone gets a parent here, because the restored slide is expected to move up from the zone
    // to this area.
    SceneObject& area = l.s.create("slideArea");
    SlideManager& manager = l.s.create("slideManager").add<SlideManager>();
    Purchase& z = l.zone("slideZone", 300, &area);
    SceneObject& slideObj = l.s.create("Slide1", &z.object());
    SlideController& controller = slideObj.add<SlideController>();
    slideObj.setActive(false);
    // A plain scene object that the purchase moves to newPoolTransform; it is not the ObjectPool
    // that Level sets up.
    SceneObject& pool = l.s.create("pool");
    SceneObject& poolTarget = l.s.create("poolTarget");
    poolTarget.setPosition({4, 0, 2});
    BuySlide& buy = z.object().add<BuySlide>();
    buy.id = 1;
    buy.slideObj = &slideObj;
    buy.slideController = &controller;
    buy.pool = &pool;
    buy.newPoolTransform = &poolTarget;
    l.start();
    l.run(2);
    EXPECT_TRUE(slideObj.activeInHierarchy());
    EXPECT_EQ(slideObj.parent(), &area);
    EXPECT_FALSE(z.object().activeSelf());
    // Counting shows a second registration, which a simple lookup would miss. The same count is
    // made for the manager's own list below.
    EXPECT_EQ(std::count(l.gm->list<SlideController>().begin(), l.gm->list<SlideController>().end(),
                         Handle<SlideController>(controller)),
              1);
    EXPECT_EQ(std::count(manager.slides.begin(), manager.slides.end(), Handle<SlideController>(controller)), 1);
    EXPECT_EQ(pool.position(), poolTarget.position());
    EXPECT_EQ(l.events("level1-UnlockSlide1"), 0u);
}

// The events the purchases report, each followed by the number it names.
TEST(UnlockEvents, PurchasesReportTheirNamesAndNumbers) {
    // A row builds what its purchase needs, starts the level, buys, and names the events it
    // expects. The buying calls Result() directly, so prices, coins and contacts play no part.
    const struct {
        const char* what;
        std::function<void(Level&)> buy;
        std::vector<std::string> events;
    } cases[] = {
        {"a slide reports its id",
         [](Level& l) {
             l.s.create("slideManager").add<SlideManager>();
             Purchase& z = l.zone("slideZone", 300);
             SceneObject& slide = l.s.create("Slide3", &z.object());
             BuySlide& buy = z.object().add<BuySlide>();
             buy.id = 3;
             buy.slideObj = &slide;
             buy.slideController = &slide.add<SlideController>();
             // Switched off after its controller is added and before the start, so the later check
             // shows that Result() turned it on.
             slide.setActive(false);
             l.start();
             buy.Result();
             l.run(0.1);
             EXPECT_TRUE(slide.activeInHierarchy());
             EXPECT_EQ(l.storeRef->getInt("3SlideisSold", 0), 1);
         },
         {"level1-UnlockSlide3"}},
        {"the cashier is always the first",
         [](Level& l) {
             // The register and its serving area are set up before the start, together with the
             // cashier that the purchase will hire.
             CashRegister& reg = l.s.create("register").add<CashRegister>();
             reg.playerArea = &l.s.create("servingZone", &reg.object());
             Purchase& z = l.zone("cashierZone", 100);
             BuyCashier& buy = z.object().add<BuyCashier>();
             buy.server = &l.s.create("cashier").add<CashierServer>();
             l.start();
             buy.Result();
             EXPECT_EQ(l.storeRef->getInt("CashierSold", 0), 1);
         },
         {"level1-CashierHired1"}},
        {"pumpers count up; their upgrade has its own name",
         [](Level& l) {
             SceneObject& pumper = l.s.createTemplate("Pumper");
             pumper.add<WalkAgent>();
             pumper.add<PlayerInventory>().maxItem = 1;
             pumper.add<PumperServer>();
             pumper.add<ServerStats>().type = ServerStats::ServerType::pumper;
             Purchase& hire = l.zone("hireZone", 50);
             Purchase& upgradeZone = l.zone("upgradeZone", 0);
             upgradeZone.isUpgrade = true;
             ServerUpgrade& upgrade = upgradeZone.object().add<ServerUpgrade>();
             upgrade.type = ServerUpgrade::ServerType::pumper;
             upgrade.maxLevel = 10;
             // The two zones refer to each other: the upgrade knows the hire zone here, and the
             // hire action gets the upgrade zone below. Both links must be in place before the
             // start.
             upgrade.buyServerArea = &hire;
             upgradeZone.object().setActive(false);
             BuyPumperServer& buy = hire.object().add<BuyPumperServer>();
             buy.serverPrefab = &pumper;
             buy.upgradeArea = &upgradeZone.object();
             buy.spawnPos = &l.s.create("spawn");
             buy.upgradeScript = &upgradeZone;
             l.start();
             // The sequence is hire, upgrade, hire, with a frame after each hire. The second hire
             // is reported as number 2, so the upgrade between them does not count as a worker.
             buy.Result();
             l.run(kFrame);
             upgrade.Result();
             buy.Result();
             l.run(kFrame);
             EXPECT_EQ(l.gm->list<PumperServer>().size(), 2u);
             // The last field is the number of pumpers, 2 after two hires. The upgrade level is
             // saved under its own key, where the first field is 1 after one upgrade.
             EXPECT_EQ(l.storeRef->getString("PumperisSold", ""), "1_2");
             EXPECT_TRUE(l.storeRef->getString("ServerPumper", "").starts_with("1_")) << "level 1 saved";
         },
         {"level1-UnloaderHired1", "level1-UnloaderUpgrade", "level1-UnloaderHired2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh level gives the row an empty store and an empty report list, so counts cannot
        // carry over from the row before.
        Level l;
        c.buy(l);
        std::vector<std::string> sent;
        // Other custom events are left out by these three words. The comparison below then covers
        // the order and the exact number of the remaining ones.
        for (const auto& name : l.reports().customNames())
            if (name.find("Unlock") != std::string::npos || name.find("Hired") != std::string::npos ||
                name.find("Upgrade") != std::string::npos)
                sent.push_back(name);
        EXPECT_EQ(sent, c.events);
    }
}

TEST(CheckBuying, ReopensUnfinishedZonesOnBalanceChangesUnlessToldNotTo) {
    Level l;
    Purchase& open = l.zone("open", 10);
    Purchase& done = l.zone("done", 10);
    l.start();
    // Marked after the start, so both zones begin the same way and differ in this flag alone.
    done.isFinish = true;
    l.checkBuying->CloseAll();
    EXPECT_FALSE(open.object().activeSelf());
    EXPECT_FALSE(done.object().activeSelf());

    l.checkBuying->dontCheck = true;
    // The balance change is what sets off the check; no zone is entered in this test.
    l.inventory->SetCoin(5);
    EXPECT_FALSE(open.object().activeSelf()) << "dontCheck keeps switched-off zones off";

    l.checkBuying->dontCheck = false;
    // Another amount, so the balance changes again, this time with the check allowed.
    l.inventory->SetCoin(6);
    EXPECT_TRUE(open.object().activeSelf());
    EXPECT_FALSE(done.object().activeSelf()) << "CheckBuy leaves finished zones off";

    l.checkBuying->OpenAll();
    EXPECT_TRUE(done.object().activeSelf()) << "OpenAll switches on finished zones still listed";
}

// A carrier hire zone and its upgrade zone on the same spot, the player standing on both.
struct HireLevel : Level {
    Purchase* hire;
    Purchase* upgradeZone;
    ServerUpgrade* upgrade;
    SceneObject* spawn;

    // Wires the two zones to each other before the start and leaves the upgrade zone off, so on an
    // empty store hiring is the one thing offered. Passing the same store to a second level plays
    // a restart.
    explicit HireLevel(Store* shared = nullptr) : Level(shared) {
        SceneObject& carrier = s.createTemplate("Carrier");
        carrier.add<WalkAgent>();
        carrier.add<PlayerInventory>().maxItem = 1;
        carrier.add<CarrierServer>();
        carrier.add<ServerStats>().type = ServerStats::ServerType::carrier;
        spawn = &s.create("spawn");
        spawn->setPosition({5, 0, 5});

        // The upgrade zone lies on the hire zone: the player standing there is in both.
        hire = &zoneAt("hireZone", 50, {30, 0, 0});
        upgradeZone = &zoneAt("upgradeZone", 0, {30, 0, 0});
        upgradeZone->isUpgrade = true;
        upgrade = &upgradeZone->object().add<ServerUpgrade>();
        upgrade->type = ServerUpgrade::ServerType::carrier;
        upgrade->maxLevel = 10;
        upgrade->buyServerArea = hire;
        upgrade->levelText = &s.create("level", &upgradeZone->object()).add<Label>();
        upgrade->bubbleText = &s.create("bubble", &upgradeZone->object()).add<Label>();
        upgradeZone->object().setActive(false);

        BuyCarrierServer& buy = hire->object().add<BuyCarrierServer>();
        buy.serverPrefab = &carrier;
        buy.upgradeArea = &upgradeZone->object();
        buy.spawnPos = spawn;
        buy.upgradeScript = upgradeZone;
        // enter() goes to the first zone in the list; the second is reached as well because it has
        // the same position.
        driver->zones = {hire, upgradeZone};
    }
    // The 0.1 s outside lets the exit contact be handled, which ends the cooldown. Without it the
    // player would still count as being on the same visit and could not buy.
    void stepOutAndIn() {
        driver->leave();
        run(0.1);
        driver->enter();
    }
    // Builds a new list on each call and skips handles that no longer hold a worker, so callers
    // can use the pointers without a null check.
    std::vector<CarrierServer*> carriers() {
        std::vector<CarrierServer*> out;
        for (auto& c : gm->list<CarrierServer>())
            if (c) out.push_back(c.get());
        return out;
    }
};

// Follows one player through hire, two upgrades and a second hire, then loads the result again.
// The 5000 coins cover the whole path, so any pause in buying comes from the cooldown and not from
// the price.
TEST(WorkerHire, HireUpgradeAndHandBackTakeTurnsOnePurchasePerVisit) {
    auto store = makeMemoryStore();
    {
        HireLevel l(store.get());
        l.start(5000);
        l.driver->enter();
        ASSERT_TRUE(l.runUntil(6, [&] { return l.carriers().size() == 1; }));
        l.run(0.1);
        // The last field counts the workers: "1_1" after the first hire, "1_2" after the second.
        EXPECT_EQ(store->getString("CarrierisSold", ""), "1_1");
        EXPECT_EQ(l.events("level1-CarrierHired1"), 1u);
        EXPECT_EQ(l.carriers()[0]->state, CarrierServer::State::WAIT);
        EXPECT_EQ(l.carriers()[0]->object().position(), l.spawn->position());
        EXPECT_FALSE(l.hire->object().activeSelf());
        ASSERT_TRUE(l.upgradeZone->object().activeSelf());
        // The zone was built with a price of 0, so the 100 was set when the hire opened it.
        EXPECT_EQ(l.upgradeZone->price, 100);
        // The label is one ahead of the stored level: level 0 shows LV1, and level 2 shows LV3
        // after the restart.
        EXPECT_EQ(l.upgrade->levelText->text, "LV1");
        const int afterHire = l.coins();
        // Four seconds is past the three-second bulk mark, so without the cooldown the upgrade
        // would have been paid for.
        l.run(4);
        EXPECT_EQ(l.coins(), afterHire) << "the upgrade zone starts on cooldown under the player";

        l.stepOutAndIn();
        l.run(6);
        EXPECT_EQ(l.upgrade->level, 1);
        // The fields are level, speed in tenths and load, so this is level 1, a speed of 2.0 and
        // two items. The load matches the maxItem checked on the next line.
        EXPECT_EQ(store->getString("ServerCarrier", ""), "1_20_2");
        EXPECT_EQ(l.carriers()[0]->get<PlayerInventory>()->maxItem, 2);
        EXPECT_EQ(l.events("level1-CarrierUpgrade"), 1u);
        EXPECT_EQ(l.upgrade->bubbleText->text, "速  ");
        EXPECT_FLOAT_EQ(l.upgrade->bubbleText->fontSize, 6);

        l.stepOutAndIn();
        l.run(6);
        EXPECT_EQ(l.upgrade->level, 2);
        EXPECT_FALSE(l.upgradeZone->object().activeSelf()) << "level 2 hands back to the hire zone";
        ASSERT_TRUE(l.hire->object().activeSelf());
        // The hire zone comes back dearer than the first 50 and with its finished mark cleared; a
        // zone still marked finished would ignore the player.
        EXPECT_EQ(l.hire->price, 250);
        EXPECT_FALSE(l.hire->isFinish);
        const int beforeRearmed = l.coins();
        l.run(5);
        EXPECT_EQ(l.coins(), beforeRearmed) << "a hire zone re-armed under the player waits for a new visit";
        // Reaching level 2 reopens the offer but hires nobody; the second carrier has to be
        // bought.
        EXPECT_EQ(l.carriers().size(), 1u);

        l.stepOutAndIn();
        ASSERT_TRUE(l.runUntil(8, [&] { return l.carriers().size() == 2; }));
        EXPECT_EQ(store->getString("CarrierisSold", ""), "1_2");
        EXPECT_EQ(l.events("level1-CarrierHired2"), 1u);
        EXPECT_TRUE(l.upgradeZone->object().activeSelf());
        EXPECT_TRUE(l.upgradeZone->onCoolDown);
        // The upgrade zone returns with the price for level 2, so hiring a worker does not set the
        // upgrades back.
        EXPECT_EQ(l.upgradeZone->price, 150);
        EXPECT_EQ(l.upgradeZone->priceText->text, "150");
        for (CarrierServer* c : l.carriers()) {
            // The new carrier's template has a load of 1, so the 2 and the speed of 2.4 come from
            // the upgrades already bought.
            EXPECT_EQ(c->get<PlayerInventory>()->maxItem, 2) << "a worker hired after an upgrade starts upgraded";
            EXPECT_FLOAT_EQ(c->get<WalkAgent>()->speed, 2.4f);
        }
    }
    {
        // The first level is gone when its block ends, and the store alone carries over. No coins
        // are given and the player stays outside, so what follows is restored, not bought.
        HireLevel l(store.get());
        l.start();
        ASSERT_EQ(l.carriers().size(), 2u) << "the hire string survives a restart";
        for (CarrierServer* c : l.carriers()) {
            EXPECT_EQ(c->object().position(), l.spawn->position());
            EXPECT_EQ(c->get<PlayerInventory>()->maxItem, 2);
        }
        // A worker was hired after the last upgrade, so the restart offers the upgrade and not
        // another hire.
        EXPECT_FALSE(l.hire->object().activeSelf());
        EXPECT_TRUE(l.upgradeZone->object().activeSelf());
        EXPECT_EQ(l.upgrade->level, 2);
        EXPECT_EQ(l.upgradeZone->price, 150);
        EXPECT_EQ(l.upgrade->levelText->text, "LV3");
        EXPECT_EQ(l.events("level1-CarrierHired2"), 0u);
    }
}

TEST(WorkerHire, RestartWhileTheHireZoneIsOfferedOffersItAgain) {
    auto store = makeMemoryStore();
    // Level 5 is one of the levels that bring the hire zone back, and the 0 stored below says that
    // nobody has been hired since, so the offer is still open.
    store->setString("ServerCarrier", "5_28_3");
    store->setString("CarrierisSold", "1_2");
    store->setInt("CarrierJustBought", 0);
    HireLevel l(store.get());
    l.start();
    EXPECT_EQ(l.carriers().size(), 2u);
    EXPECT_TRUE(l.hire->object().activeSelf());
    EXPECT_EQ(l.hire->price, 250);
    // The player starts outside, so the zone can sell on the first visit, unlike one that is
    // re-armed under the player's feet.
    EXPECT_FALSE(l.hire->onCoolDown);
    EXPECT_FALSE(l.upgradeZone->object().activeSelf());
    // The 28 in the saved string is the speed in tenths, 2.8.
    for (CarrierServer* c : l.carriers()) EXPECT_FLOAT_EQ(c->get<WalkAgent>()->speed, 2.8f);
}

// The hire zone comes back after worker levels 2, 5 and 8 (a second, third and fourth worker),
// at no other level, and not when a worker was hired since the last upgrade.
TEST(WorkerHire, TheHireZoneComesBackAfterLevelsTwoFiveAndEight) {
    // Nine rows walk through levels 1 to 9 with nobody hired since the upgrade. The last repeats
    // level 8 with a hire, to show that the flag alone withdraws the offer.
    const struct {
        int level;
        int justBought;
        bool offered;
    } cases[] = {{1, 0, false}, {2, 0, true},  {3, 0, false}, {4, 0, false}, {5, 0, true},
                 {6, 0, false}, {7, 0, false}, {8, 0, true},  {9, 0, false}, {8, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "worker level " << c.level << ", hired since: " << c.justBought);
        auto store = makeMemoryStore();
        // Speed and load are the same in every row, so the level and the flag are all that can
        // change the outcome.
        store->setString("ServerCarrier", std::to_string(c.level) + "_20_2");
        // One worker is saved in every row, even at levels 5 and 8, so the offer follows the level
        // and not the number of workers.
        store->setString("CarrierisSold", "1_1");
        store->setInt("CarrierJustBought", c.justBought);
        HireLevel l(store.get());
        l.start();
        EXPECT_EQ(l.hire->object().activeSelf(), c.offered);
        // One of the two zones is on and the other off; with both on, a player standing there
        // would be buying from two zones on the same spot.
        EXPECT_EQ(l.upgradeZone->object().activeSelf(), !c.offered);
        if (c.offered) {
            // The price is the same at levels 2, 5 and 8.
            EXPECT_EQ(l.hire->price, 250);
        }
    }
}

}  // namespace
}  // namespace fp::test
