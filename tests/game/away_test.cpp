// The time away: how long counts, and the shipped levels bought out playing it with nobody at the
// controls — what they earn with and without a cashier, the same park for the same seed, the
// catch-up cut short where the park has settled against every frame played, and collecting.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/SaveKeys.h"
#include "game/Away.h"
#include "money/CashRegister.h"
#include "platform/engine.h"
#include "platform/loader.h"
#include "player/PlayerInventory.h"
#include "support/frames.h"

namespace fp {
namespace {

using away::CatchUp;
using away::Shortcut;
using away::Tally;

TEST(TimeAway, CountsFromTheMomentLastPlayedWithinItsLimits) {
    const int64_t now = 1799000000;
    struct Case {
        const char* name;
        std::optional<int64_t> last;
        double cap;
        double expected;
    };
    const Case cases[] = {
        {"a file from before the moment was kept", std::nullopt, 7200, 0},
        {"0 s", now, 7200, 0},
        {"30 s", now - 30, 7200, 0},
        {"1 min", now - 60, 7200, 60},
        {"1 h", now - 3600, 7200, 3600},
        {"3 h, capped", now - 3 * 3600, 7200, 7200},
        {"3 h under a level's own cap", now - 3 * 3600, 4 * 3600, 3 * 3600},
        {"the clock went back", now + 3600, 7200, 0},
        {"a cap of 0", now - 3600, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(away::timeAway(c.last, now, c.cap), c.expected) << c.name;
}

// A shipped level with everything of it bought (its tutorial at the final door), started as the
// game starts it, with nobody at the controls.
struct Park {
    std::unique_ptr<Store> store = makeMemoryStore();
    MemoryAnalytics analytics;
    Log log;
    Engine engine{EngineServices{store.get(), &analytics, &log, nullptr}, FP_ASSETS_DIR};

    Park(int level, uint64_t seed, bool cashier = true) {
        installSceneLoader(engine);
        engine.loadSceneList();
        engine.random().seed(seed);
        engine.wallClock = [] { return int64_t{1799000000}; };
        Store& s = *store;
        s.setInt("PlayerLevel", level);
        s.setInt("willMoneySpawn", 1);
        const char* tutorial[] = {"Tutorial", "Level2", "Level3", "Level4", "Level5"};
        const int finalStep[] = {16, 13, 8, 6, 3};
        if (level <= 5) s.setInt(tutorial[level - 1], finalStep[level - 1]);
        for (int id = 1; id <= 5; ++id) s.setInt(std::to_string(id) + "SlideisSold", 1);
        for (const char* k :
             {"SinglePumpisSold", "MultiplePumpisSold", "WatermelonPumpisSold", "BananaPumpisSold", "IceCreamStandSold"})
            s.setInt(k, 1);
        if (cashier) s.setInt("CashierSold", 1);
        s.setString("PumperisSold", "1_2");
        s.setString("CarrierisSold", "1_2");
        engine.loadSceneNow(0);
        engine.step(test::kFrame);  // the intro hands over to the level
    }

    Tally playAway(double seconds, Shortcut shortcut = {}) {
        CatchUp c(engine, seconds, shortcut);
        c.play();
        settledAt = c.settledAt();
        return c.tally();
    }
    std::optional<double> settledAt;

    // Where everything in the park stands, bit for bit.
    std::vector<uint32_t> fingerprint() const {
        std::vector<uint32_t> out;
        for (const SceneObject* o : engine.scene()->objects()) {
            if (!o->activeInHierarchy()) continue;
            const Vec3 p = o->position();
            for (float f : {p.x, p.y, p.z}) out.push_back(std::bit_cast<uint32_t>(f));
        }
        return out;
    }
};

// Only what was bought works: the sixth level's pumpers and carriers fill the slides either way,
// but without a cashier nobody serves the register, so no group pays.
TEST(CatchUp, OnlyACashierMakesTheParkEarnWhileAway) {
    for (const bool cashier : {true, false}) {
        Park park(6, 1, cashier);
        const Tally t = park.playAway(240);
        EXPECT_GT(t.rings, 0) << "cashier " << cashier;
        if (cashier) {
            EXPECT_GT(t.groups, 0);
            EXPECT_GT(t.coins, 0);
        } else {
            EXPECT_EQ(t.groups, 0);
            EXPECT_EQ(t.coins, 0);
        }
    }
}

// What a catch-up leaves: its tally, where everything stands, and the frames it took. A level's
// single instances register themselves, so one park is played to its end before the next is made.
struct Outcome {
    Tally tally;
    std::optional<double> settledAt;
    std::vector<uint32_t> fingerprint;
    uint64_t frames = 0;
};
Outcome playAway(int level, uint64_t seed, double seconds, Shortcut shortcut = {}) {
    Park park(level, seed);
    Outcome o;
    o.tally = park.playAway(seconds, shortcut);
    o.settledAt = park.settledAt;
    o.fingerprint = park.fingerprint();
    o.frames = park.engine.frameCount();
    return o;
}

TEST(CatchUp, TheSameSeedAndTimeAwayGiveTheSamePark) {
    const Outcome a = playAway(6, 7, 240), b = playAway(6, 7, 240);
    EXPECT_EQ(a.tally.coins, b.tally.coins);
    EXPECT_EQ(a.tally.groups, b.tally.groups);
    EXPECT_EQ(a.tally.rings, b.tally.rings);
    EXPECT_GT(a.tally.rings, 0);
    EXPECT_EQ(a.fingerprint, b.fingerprint);
    EXPECT_EQ(a.frames, b.frames);
}

// Cut short once the park has settled, the catch-up still earns what every frame of the time away
// earns; the table holds every level, and at least one of them must settle within the time away
// (so the shortcut is really taken).
TEST(CatchUp, CutShortItEarnsWhatEveryFramePlayedEarns) {
    const double seconds = 480;  // the sixth level settles after 303 s with this seed
    int settled = 0;
    for (int level = 1; level <= 6; ++level) {
        const Outcome quick = playAway(level, 3, seconds);
        const Tally q = quick.tally, f = playAway(level, 3, seconds, Shortcut::none()).tally;
        if (quick.settledAt && *quick.settledAt < seconds) ++settled;
        EXPECT_NEAR(static_cast<double>(q.coins), static_cast<double>(f.coins), 0.05 * static_cast<double>(f.coins) + 0.5)
            << "level " << level;
        EXPECT_NEAR(static_cast<double>(q.groups), static_cast<double>(f.groups), 0.05 * static_cast<double>(f.groups) + 0.5)
            << "level " << level;
        EXPECT_NEAR(static_cast<double>(q.rings), static_cast<double>(f.rings), 0.05 * static_cast<double>(f.rings) + 0.5)
            << "level " << level;
    }
    EXPECT_GE(settled, 1);
}

// A park still busy after the leading stretch has the rest carried over at the pace of that
// stretch's second half.
TEST(CatchUp, ABusyParkHasTheRestCarriedOverAtItsPace) {
    // What the fifth level bought out does in its first two minutes and in its first four, every
    // frame played (it is still busy then).
    const Tally two = playAway(5, 1, 120, Shortcut::none()).tally, four = playAway(5, 1, 240, Shortcut::none()).tally;
    Park park(5, 1);
    CatchUp c(park.engine, 1200, Shortcut{240, 0});
    c.play();
    ASSERT_TRUE(c.done());
    EXPECT_FALSE(c.settledAt());
    EXPECT_NEAR(park.engine.frameCount(), 1 + test::framesIn(240), 1);
    const Tally t = c.tally();
    EXPECT_EQ(t.seconds, 1200);
    // The 960 s not played go at the pace of the last two minutes played: eight more of them.
    ASSERT_GT(four.coins - two.coins, 0) << "the park still earns";
    EXPECT_EQ(t.rings, four.rings + 8 * (four.rings - two.rings));
    EXPECT_EQ(t.groups, four.groups + 8 * (four.groups - two.groups));
    EXPECT_EQ(t.coins, four.coins + 8 * (four.coins - two.coins));
}

TEST(CatchUp, CollectingPaysTheBalanceAndKeepsThePlayTime) {
    Park park(6, 1);
    GameManager* gm = park.engine.scene()->findFirst<GameManager>();
    ASSERT_TRUE(gm);
    gm->time = 40;
    SceneObject* player = park.engine.scene()->findByTag("Player");
    ASSERT_TRUE(player);
    PlayerInventory* inventory = player->get<PlayerInventory>();
    ASSERT_TRUE(inventory);
    CatchUp c(park.engine, 3600, Shortcut{300, 0});
    EXPECT_FALSE(c.done());
    c.play();
    // (The start money, thrown again to a player without coins, is picked up while away.)
    const int before = inventory->GetCoin();
    const Tally t = c.collect();
    EXPECT_GT(t.coins, 0);
    EXPECT_EQ(inventory->GetCoin(), before + t.coins);
    EXPECT_EQ(park.store->getInt("playerMoney", 0), before + t.coins);
    CashRegister* reg = park.engine.scene()->findFirst<CashRegister>();
    ASSERT_TRUE(reg);
    EXPECT_TRUE(reg->moneys.empty());
    EXPECT_EQ(reg->moneys.count(), 0);
    EXPECT_EQ(gm->time, 40.0f) << "time away is not play time";
    EXPECT_EQ(park.store->getFloat("Time", 0), 40.0f);
    EXPECT_EQ(park.store->getString("LastPlayed", ""), "1799000000");
    ASSERT_FALSE(park.analytics.reports.empty());
    const AnalyticsReport& r = park.analytics.reports.back();
    EXPECT_EQ(r.name, "level6-TimeAway");
    EXPECT_EQ(r.properties.at("seconds"), "3600");
    EXPECT_EQ(r.properties.at("coins"), std::to_string(t.coins));
    EXPECT_EQ(r.properties.at("groups"), std::to_string(t.groups));
    EXPECT_EQ(r.properties.at("rings"), std::to_string(t.rings));
    // A second press pays nothing more.
    EXPECT_FALSE(c.collect().anything());
    EXPECT_EQ(inventory->GetCoin(), before + t.coins);
}

}  // namespace
}  // namespace fp
