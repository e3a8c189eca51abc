// The cashier walks to the register's serving zone and serves it; worker stats from the saved
// level.
#include <gtest/gtest.h>

#include <algorithm>

#include "money/CashRegister.h"
#include "purchases/BuyCashier.h"
#include "purchases/Purchase.h"
#include "world.h"
#include "workers/CashierServer.h"
#include "workers/PumperServer.h"

namespace fp::test {
namespace {

// Both cases walk from (-5, 0, -5) to the same point and differ just in how early the agent may
// stop. A stopping distance of 0 must end in WORKING; a distance of 1 must leave the register
// unserved, so coming near is not enough.
TEST(CashierServer, WalksToTheRegisterAndServesItOnlyWhenItArrives) {
    struct Case {
        float stoppingDistance;
        bool serves;
    } cases[] = {{0, true}, {1, false}};
    for (const Case& k : cases) {
        Yard y;
        SceneObject& reg = y.s.create("register");
        reg.setPosition({6, 0, 6});
        CashRegister& register_ = reg.add<CashRegister>();
        register_.playerArea = &y.s.create("playerArea", &reg);
        // The register stands unrotated at (6, 0, 6), so this local offset puts the serving zone
        // at (6, 0, 4), the point that the log, destination and position checks below expect.
        register_.playerArea->setLocalPosition({0, 0, -2});
        register_.queueLoc = &y.s.create("queue", &reg);
        register_.queueLoc->setLocalPosition({0, 0, 3});
        SceneObject& cashier = y.s.create("cashier");
        cashier.setPosition({-5, 0, -5});
        cashier.add<WalkAgent>().stoppingDistance = k.stoppingDistance;
        cashier.add<Animator>();
        CashierServer& server = cashier.add<CashierServer>();
        SceneObject& zone = y.s.create("cashierZone");
        zone.add<Purchase>().price = 10;
        BuyCashier& buy = zone.add<BuyCashier>();
        buy.server = &server;
        y.s.start();
        y.engine.step(kFrame);
        // Result is called directly, so the outcome of a purchase is tested without a player
        // paying the price of 10.
        buy.Result();
        EXPECT_FALSE(zone.activeSelf());
        EXPECT_FALSE(register_.playerArea->activeSelf()) << "the player's serving zone is hidden";
        EXPECT_EQ(y.engine.store().getInt("CashierSold", 0), 1);
        EXPECT_TRUE(y.engine.log().contains("(6, 0, 4)")) << "SetTarget logs the point";
        y.engine.step(kFrame);
        EXPECT_EQ(server.cashierState, CashierServer::State::GOINGZONE);
        EXPECT_LT(distance(cashier.get<WalkAgent>()->destination(), {6, 0, 4}), 1e-3f) << "the point it walks to";

        // With stopping distance 1 the predicate must stay false for the whole 20 simulated
        // seconds, so running out of time is the expected result there.
        const bool arrived = y.runUntil(20, [&] { return server.cashierState == CashierServer::State::WORKING; });
        EXPECT_EQ(arrived, k.serves) << "stopping distance " << k.stoppingDistance;
        EXPECT_EQ(register_.hasCashier, k.serves);
        EXPECT_EQ(register_.CanTakeMoney(), k.serves) << "groups pay with the player away";
        // An agent that stops early is meant to be off the point, so the tight 0.05 check applies
        // to the serving case alone.
        if (k.serves) {
            EXPECT_LT(distance(cashier.position(), {6, 0, 4}), 0.05f);
        }
    }
}

// Bought once, the cashier is back at its place after every restart: the zone and the player's
// serving zone stay hidden, the register is served, and only the purchase itself is reported.
TEST(CashierServer, ABoughtCashierIsRestoredAtEveryStart) {
    for (bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "restart" : "purchase");
        Yard y;
        // The flag has to be in the store before start(): the restart case skips Result and
        // depends on the saved value to hide the zone and send the cashier.
        if (restart) y.engine.store().setInt("CashierSold", 1);
        SceneObject& reg = y.s.create("register");
        reg.setPosition({6, 0, 6});
        CashRegister& register_ = reg.add<CashRegister>();
        register_.playerArea = &y.s.create("playerArea", &reg);
        register_.playerArea->setLocalPosition({0, 0, -2});
        SceneObject& cashier = y.s.create("cashier");
        cashier.setPosition({-5, 0, -5});
        cashier.add<WalkAgent>().stoppingDistance = 0;
        CashierServer& server = cashier.add<CashierServer>();
        SceneObject& zone = y.s.create("cashierZone");
        zone.add<Purchase>().price = 10;
        BuyCashier& buy = zone.add<BuyCashier>();
        buy.server = &server;
        y.s.start();
        y.engine.step(kFrame);
        // After one frame the cases must differ: a restart has hidden both zones by itself, while
        // before a purchase both are still visible. From the Result call on they share their
        // expectations, except for the event count.
        EXPECT_EQ(zone.activeSelf(), !restart);
        EXPECT_EQ(register_.playerArea->activeSelf(), !restart);
        if (!restart) buy.Result();
        EXPECT_FALSE(zone.activeSelf());
        EXPECT_FALSE(register_.playerArea->activeSelf());
        // The test never assigns cashRegister, so a match proves that the code under test found
        // the register itself.
        EXPECT_EQ(server.cashRegister.get(), &register_);
        ASSERT_TRUE(y.runUntil(20, [&] { return register_.hasCashier; }));
        EXPECT_LT(distance(cashier.position(), register_.playerArea->position()), 0.05f);
        // The downcast relies on the engine's analytics being a MemoryAnalytics, which can list
        // the event names to count.
        const auto names = static_cast<MemoryAnalytics&>(y.engine.analytics()).customNames();
        EXPECT_EQ(std::count(names.begin(), names.end(), "level1-CashierHired1"), restart ? 0 : 1);
    }
}

// The rows show how saved text maps to stats: "5_28_4" must give level 5, speed 2.8 and a stack
// limit of 4. With nothing saved, a pumper or carrier gets level 0, speed 2 and a limit of 1.
TEST(ServerStats, NewWorkersTakeTheSavedLevelOfTheirKind) {
    struct Case {
        const char* what;
        ServerStats::ServerType type;
        const char* saved;  // "ServerPumper" or "ServerCarrier" by type; null: nothing saved
        bool adScene;
        float speed;
        int maxItem;
        int level;
    } cases[] = {
        {"carrier, nothing saved", ServerStats::ServerType::carrier, nullptr, false, 2.0f, 1, 0},
        {"pumper, nothing saved", ServerStats::ServerType::pumper, nullptr, false, 2.0f, 1, 0},
        {"pumper level 5", ServerStats::ServerType::pumper, "5_28_4", false, 2.8f, 4, 5},
        {"carrier level 3", ServerStats::ServerType::carrier, "3_24_3", false, 2.4f, 3, 3},
        {"ad scene keeps the template", ServerStats::ServerType::pumper, "5_28_4", true, 3.5f, 7, 0},
        {"cashier has no level", ServerStats::ServerType::cashier, "5_28_4", false, 3.5f, 7, 0},
    };
    for (const Case& k : cases) {
        Yard y;
        y.boxArea({0, 0, 0});
        y.gm->isAdScene = k.adScene;
        // The cashier row is stored under "ServerPumper" too, which shows that a cashier ignores a
        // level that is present.
        if (k.saved)
            y.engine.store().setString(k.type == ServerStats::ServerType::carrier ? "ServerCarrier" : "ServerPumper", k.saved);
        // Carrier and cashier rows also use the PumperServer behaviour; the type given to
        // ServerStats is what varies.
        SceneObject& tmpl = y.workerTemplate<PumperServer>("Worker", k.type);
        // No level in the table yields 3.5 or 7, so finding them on the copy proves that its stats
        // were left alone.
        tmpl.get<WalkAgent>()->speed = 3.5f;
        tmpl.get<PlayerInventory>()->maxItem = 7;
        y.s.start();
        y.engine.step(kFrame);
        SceneObject& w = y.s.copy(tmpl, {2, 0, 2}, Quat::identity());
        y.engine.step(kFrame);
        EXPECT_FLOAT_EQ(w.get<WalkAgent>()->speed, k.speed) << k.what;
        EXPECT_EQ(w.get<PlayerInventory>()->maxItem, k.maxItem) << k.what;
        EXPECT_EQ(w.get<ServerStats>()->level, k.level) << k.what;
    }
}

}  // namespace
}  // namespace fp::test
