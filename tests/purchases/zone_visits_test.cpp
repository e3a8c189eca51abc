// What a visit to a purchase zone gives the player: the coin pace whatever the frame rate, a
// zone that a neighbour put on cooldown while the player stood elsewhere, and a price ladder
// replaced by the tutorial whichever of the two became active first.
#include <gtest/gtest.h>

#include "fixture.h"
#include "guidance/Tutorial.h"
#include "production/BoxzoneManager.h"
#include "purchases/BoxesAreaUpgrade.h"
#include "purchases/BuyCarrierServer.h"
#include "purchases/ServerUpgrade.h"
#include "workers/CarrierServer.h"
#include "workers/ServerStats.h"

namespace fp::test {
namespace {

// Coins a player standing still pays over `seconds`, after `warm` seconds of standing, at
// frames of `frame` seconds. The price is out of reach, so no bulk payment cuts in.
int coinsPaid(double frame, double warm, double seconds) {
    Level l;
    Purchase& z = l.zone("zone", 100000);
    z.object().add<CountingAction>();
    l.driver->zones = {&z};
    l.start(50000);
    l.driver->enter();
    auto run = [&](double s) {
        for (int i = 0, n = static_cast<int>(s / frame + 0.5); i < n; ++i) l.engine.step(frame);
    };
    run(warm);
    const int before = l.coins();
    run(seconds);
    EXPECT_EQ(z.price, 100000 - (50000 - l.coins())) << "every coin taken lowers the price";
    return before - l.coins();
}

TEST(ZonePace, TwentyCoinsASecondAtTheFastestStepWhateverTheFrameRate) {
    struct Case {
        const char* what;
        double frame;
    };
    for (const Case& c :
         {Case{"60 fps", 1.0 / 60}, Case{"30 fps", 1.0 / 30}, Case{"144 fps", 1.0 / 144}, Case{"20 fps", 1.0 / 20}}) {
        SCOPED_TRACE(c.what);
        // After a second of standing the step is at its floor of 0.05 s.
        const int paid = coinsPaid(c.frame, 1.0, 2.0);
        EXPECT_GE(paid, 39);
        EXPECT_LE(paid, 41);
    }
}

TEST(ZonePace, TheFirstSecondSpeedsUpFromFiveCoinsASecond) {
    // Steps of 0.2, 0.15, 0.1, then 0.05 s from 0.3 s on: about 17 coins in the first second,
    // far more than the 5 a second of the starting step, far fewer than 20.
    const int paid = coinsPaid(1.0 / 60, 0, 1.0);
    EXPECT_GE(paid, 14);
    EXPECT_LE(paid, 18);
}

// A carrier hire zone and its upgrade zone on two pads apart, as in the shipped parks.
struct ApartLevel : Level {
    Purchase* hire;
    Purchase* upgradeZone;
    ServerUpgrade* upgrade;

    explicit ApartLevel(Store* shared = nullptr) : Level(shared) {
        SceneObject& carrier = s.createTemplate("Carrier");
        carrier.add<WalkAgent>();
        carrier.add<PlayerInventory>().maxItem = 1;
        carrier.add<CarrierServer>();
        carrier.add<ServerStats>().type = ServerStats::ServerType::carrier;
        hire = &zoneAt("hireZone", 50, {30, 0, 0});
        upgradeZone = &zoneAt("upgradeZone", 0, {30, 0, 4});
        upgradeZone->isUpgrade = true;
        upgrade = &upgradeZone->object().add<ServerUpgrade>();
        upgrade->type = ServerUpgrade::ServerType::carrier;
        upgrade->maxLevel = 10;
        upgrade->buyServerArea = hire;
        upgradeZone->object().setActive(false);
        BuyCarrierServer& buy = hire->object().add<BuyCarrierServer>();
        buy.serverPrefab = &carrier;
        buy.upgradeArea = &upgradeZone->object();
        buy.spawnPos = &s.create("spawn");
        buy.upgradeScript = upgradeZone;
    }
    // Walks over to `z` and stands still there for `seconds`; the coins it took.
    int visit(Purchase& z, double seconds) {
        driver->leave();
        run(0.1);
        driver->zones = {&z};
        driver->enter();
        const int before = coins();
        run(seconds);
        return before - coins();
    }
};

TEST(ZoneHandOver, AZoneHandedOverWhileThePlayerStoodElsewhereTakesCoinsAtTheFirstVisit) {
    ApartLevel l;
    l.start(5000);
    ASSERT_EQ(l.visit(*l.hire, 4), 50);
    ASSERT_EQ(l.gm->list<CarrierServer>().size(), 1u);
    ASSERT_TRUE(l.upgradeZone->object().activeSelf());
    EXPECT_FALSE(l.upgradeZone->onCoolDown) << "the player stands on the hire pad, not on this one";
    EXPECT_EQ(l.visit(*l.upgradeZone, 6), 100) << "the first visit to the upgrade pad buys its first rung";
    EXPECT_EQ(l.upgrade->level, 1);

    // The second rung hands back to the hire pad, which the player is not standing on.
    l.driver->leave();
    l.run(0.1);
    l.driver->enter();
    l.run(6);
    ASSERT_EQ(l.upgrade->level, 2);
    ASSERT_TRUE(l.hire->object().activeSelf());
    EXPECT_FALSE(l.hire->onCoolDown);
    EXPECT_EQ(l.visit(*l.hire, 6), 250) << "the re-armed hire pad sells the next worker at the first visit";
    EXPECT_EQ(l.gm->list<CarrierServer>().size(), 2u);

    // The upgrade pad was switched off on the cooldown of its last sale, with the player on it.
    ASSERT_TRUE(l.upgradeZone->object().activeSelf());
    EXPECT_FALSE(l.upgradeZone->onCoolDown);
    EXPECT_EQ(l.visit(*l.upgradeZone, 6), 150) << "back on, the upgrade pad sells its next rung at the first visit";
    EXPECT_EQ(l.upgrade->level, 3);
}

TEST(ZoneHandOver, AfterARestartTheOfferedHirePadTakesCoinsAtTheFirstVisit) {
    auto store = makeMemoryStore();
    store->setString("ServerCarrier", "2_20_2");
    store->setString("CarrierisSold", "1_1");
    store->setInt("CarrierJustBought", 0);
    ApartLevel l(store.get());
    l.start(5000);
    ASSERT_TRUE(l.hire->object().activeSelf());
    EXPECT_EQ(l.visit(*l.hire, 6), 250);
    EXPECT_EQ(store->getString("CarrierisSold", ""), "1_2");
}

// The tutorial's one-rung ladder for the box supply, with the upgrade zone made before or
// after the tutorial (the order of the objects in a scene file).
TEST(TutorialLadder, TheTutorialsPriceWinsWhateverTheOrderOfTheObjects) {
    for (bool zoneFirst : {true, false}) {
        SCOPED_TRACE(zoneFirst ? "zone first" : "tutorial first");
        Level l;
        SceneObject& box = l.s.create("boxArea");
        BoxzoneManager& boxes = box.add<BoxzoneManager>();
        BoxesAreaUpgrade* up = nullptr;
        auto makeZone = [&] {
            Purchase& z = l.zone("boxUpgrade", 0);
            z.isUpgrade = true;
            up = &z.object().add<BoxesAreaUpgrade>();
            up->cost = "100,150,200,250";
            up->boxManager = &boxes;
        };
        auto makeTutorial = [&] { return &l.s.create("tutorial").add<Tutorial>(); };
        Tutorial* t = nullptr;
        if (zoneFirst) {
            makeZone();
            t = makeTutorial();
        } else {
            t = makeTutorial();
            makeZone();
        }
        t->boxUpgrade = up;
        t->boxzoneManager = &boxes;
        l.start();
        // The tutorial hides every zone at its start and shows this one at its step.
        up->object().setActive(true);
        l.run(0.1);
        EXPECT_EQ(up->cost, " 50");
        EXPECT_EQ(up->get<Purchase>()->price, 50);
        EXPECT_EQ(up->get<Purchase>()->priceText->text, "50");
        EXPECT_FALSE(up->get<Purchase>()->isFinish);
    }
}

}  // namespace
}  // namespace fp::test
