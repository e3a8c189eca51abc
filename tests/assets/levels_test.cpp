// The shipped levels, played headless: each loads, runs without warnings or errors in the log,
// keeps its pools bounded, and the tutorials' milestones come in order under a scripted player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/shell/services.h"
#include "autoplay/AutoPlayer.h"
#include "core/registration.h"
#include "core/ObjectPool.h"
#include "platform/engine.h"
#include "platform/loader.h"
#include "platform/log.h"
#include "platform/visuals.h"
#include "sound/SettingScript.h"
#include "tests/assets/park_player.h"
#include "support/frames.h"

namespace fp {
namespace {

using test::kFrame;

struct LevelRun {
    std::unique_ptr<Store> own = makeMemoryStore();
    Store* store = own.get();
    MemoryAnalytics analytics;
    Log log;
    int index = -1;
    int loads = 0;
    Engine engine{EngineServices{store, &analytics, &log, nullptr}, FP_ASSETS_DIR};

    explicit LevelRun(int level, Store* shared = nullptr) : store(shared ? shared : own.get()) {
        registerGameComponents();
        installSceneLoader(engine);
        engine.onSceneLoaded = [this](int i) {
            index = i;
            ++loads;
        };
        engine.loadSceneList();
        if (!shared) store->setInt("PlayerLevel", level);
        engine.loadSceneNow(0);
        engine.step(kFrame);
    }
    int buildIndex() const { return index; }
    void run(double seconds, test::ParkPlayer* player = nullptr) {
        if (player) test::run(engine, seconds, [&] { player->frame(); });
        else test::run(engine, seconds);
    }
    std::vector<std::string> problems() const {
        std::vector<std::string> out;
        for (const auto& e : log.entries())
            // The level ending writes four diagnostic lines on purpose.
            if (e.level != LogLevel::Info && e.text.find("Dummy Error") == std::string::npos) out.push_back(e.text);
        return out;
    }
    std::vector<std::string> events() const {
        std::vector<std::string> out;
        for (const auto& name : analytics.customNames()) out.push_back(name);
        return out;
    }
};

// Every level scene starts from the intro, runs a minute untouched with nothing in the log but
// notes, and its pools stop growing.
TEST(Levels, EachLevelLoadsFromTheIntroAndRunsAMinuteQuietly) {
    for (int level = 1; level <= 7; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        LevelRun r(level);
        ASSERT_EQ(r.buildIndex(), std::min(level, 6));
        r.run(30);
        ObjectPool* pool = r.engine.scene()->findFirst<ObjectPool>();
        ASSERT_NE(pool, nullptr);
        std::vector<size_t> sizes;
        for (const auto& list : pool->lists) sizes.push_back(list.size());
        r.run(30);
        for (size_t i = 0; i < sizes.size(); ++i) EXPECT_EQ(pool->lists[i].size(), sizes[i]) << "pool list " << i;
        EXPECT_EQ(r.problems(), std::vector<std::string>{});
    }
}

// Every level has the sound button on screen: a press mutes the game, turns its face to "off"
// and stores the choice; a second press undoes all three.
TEST(Levels, EachLevelHasTheSoundButton) {
    for (int level = 1; level <= 6; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        LevelRun r(level);
        r.run(0.1);
        SettingScript* setting = r.engine.scene()->findFirst<SettingScript>();
        ASSERT_NE(setting, nullptr);
        Button* button = setting->object().get<Button>();
        ASSERT_TRUE(button && button->onPress);
        SceneObject* on = setting->soundOnSprite.get();
        SceneObject* off = setting->soundOffSprite.get();
        ASSERT_TRUE(on && off);
        for (int press = 0; press <= 2; ++press) {
            const bool soundOn = press != 1;
            EXPECT_EQ(on->activeInHierarchy(), soundOn) << "after " << press << " presses";
            EXPECT_EQ(off->activeInHierarchy(), !soundOn);
            EXPECT_EQ(r.engine.sound().volume, soundOn ? 1.0f : 0.0f);
            if (press > 0) {
                EXPECT_EQ(r.store->getInt("SoundOn", -1), soundOn ? 1 : 0);
            }
            if (press < 2) button->onPress();
        }
    }
}

// A level stopped halfway and started again resumes where it was: money, bought pumps and
// slides, hired workers and the tutorial's step.
TEST(Levels, AStoppedLevelResumesWithItsProgress) {
    std::unique_ptr<Store> saved = makeMemoryStore();
    saved->setInt("PlayerLevel", 3);
    struct Seen {
        int coins = 0;
        std::vector<std::string> active;
    };
    auto look = [](Scene& s) {
        Seen seen;
        seen.coins = s.findFirst<PlayerManager>()->inventory->GetCoin();
        for (const char* name : {"SinglePump", "DoublePump", "Slide1", "Slide2", "Pumper", "Carrier"})
            for (SceneObject* o : s.objects())
                if (o->name == name && o->activeInHierarchy() && !o->isTemplate()) seen.active.push_back(name);
        return seen;
    };
    Seen before;
    int step = 0;
    {
        LevelRun r(3, saved.get());
        test::ParkPlayer player(r.engine);
        r.run(240, &player);
        before = look(*r.engine.scene());
        step = saved->getInt("Level3", 0);
        r.engine.quit();
    }
    ASSERT_GE(step, 4) << "the scripted player got no further than step " << step;
    LevelRun again(3, saved.get());
    again.run(2);
    const Seen after = look(*again.engine.scene());
    EXPECT_EQ(after.coins, before.coins);
    EXPECT_EQ(after.active, before.active);
    EXPECT_EQ(saved->getInt("Level3", 0), step);
}

// A scripted player walks each tutorial level to its door: the level completes in the time a
// newcomer would need at most, and the tutorial's milestones are reported in their order.
struct Walkthrough {
    int level;
    double minutes;
    std::vector<std::string> milestones;
};
// A failing case names itself.
void PrintTo(const Walkthrough& w, std::ostream* os) { *os << "level " << w.level << ", " << w.minutes << " min"; }


void trace(LevelRun& r, const test::ParkPlayer& player) {
    Scene* s = r.engine.scene();
    if (!s) return;
    SceneObject* p = s->findByTag("Player");
    SceneObject* arrow = s->findByName("Arrow");
    PlayerManager* pm = p ? p->get<PlayerManager>() : nullptr;
    std::fprintf(stderr, "t=%.0f doing=%s coins=%d items=%zu player=(%.1f,%.1f) arrow=%s(%.1f,%.1f) store:", s->time(),
                 player.doing.c_str(), pm ? pm->inventory->GetCoin() : -1, pm ? pm->inventory->items.size() : 0,
                 p ? p->position().x : 0.f, p ? p->position().z : 0.f, arrow && arrow->activeInHierarchy() ? "on" : "off",
                 arrow ? arrow->position().x : 0.f, arrow ? arrow->position().z : 0.f);
    for (const char* k : {"Tutorial", "Level2", "Level3", "Level4", "Level5"})
        std::fprintf(stderr, " %s=%d", k, r.store->getInt(k, -1));
    std::fprintf(stderr, "\n");
}

class LevelWalkthrough : public ::testing::TestWithParam<Walkthrough> {};

TEST_P(LevelWalkthrough, TheTutorialLeadsToTheDoor) {
    const Walkthrough& w = GetParam();
    LevelRun r(w.level);
    test::ParkPlayer player(r.engine);
    const int loads = r.loads;
    int i = 0;
    for (; i < static_cast<int>(w.minutes * 60 / kFrame) && r.loads == loads; ++i) {
        player.frame();
        r.engine.step(kFrame);
        if (std::getenv("FP_LEVEL_TRACE") && i % 300 == 0) trace(r, player);
    }
    EXPECT_EQ(r.buildIndex(), std::min(w.level + 1, 6)) << "stuck at: " << player.doing;
    std::fprintf(stderr, "level %d took %.0f s\n", w.level, i * kFrame);
    const std::string prefix = "level" + std::to_string(w.level) + "-";
    std::vector<std::string> seen;
    for (const std::string& e : r.events())
        if (std::find(w.milestones.begin(), w.milestones.end(), e.substr(prefix.size())) != w.milestones.end())
            seen.push_back(e.substr(prefix.size()));
    EXPECT_EQ(seen, w.milestones);
    EXPECT_EQ(r.problems(), std::vector<std::string>{});
}

// The built-in player, on the joystick alone, finishes the first level in the time a newcomer
// would take at most, and the tutorial's milestones come in their order. (All six levels with
// several seeds are benchmarks/autoplay_levels.sh.)
TEST(Levels, TheBuiltInPlayerFinishesTheFirstLevel) {
    LevelRun r(1);
    AutoPlayer bot(1);
    const int loads = r.loads;
    double t = 0;
    for (; t < 8 * 60 && r.loads == loads; t += kFrame) {
        bot.step(*r.engine.scene(), r.engine.input(), kFrame);
        r.engine.step(kFrame);
    }
    ASSERT_EQ(r.buildIndex(), 2) << "still at " << bot.goalName() << " after " << t << " s";
    const std::vector<std::string> milestones{
        "CollectedStartMoney",    "CollectedBoxes",      "PuttedBoxesOnPump",        "PickedUpFloats",
        "FloatsDeliveredToSlide", "PickupRewardedMoney", "DeliveredFloatToBigGroup", "Completed"};
    std::vector<std::string> seen;
    for (const std::string& e : r.events())
        if (e.rfind("level1-", 0) == 0 && std::find(milestones.begin(), milestones.end(), e.substr(7)) != milestones.end())
            seen.push_back(e.substr(7));
    EXPECT_EQ(seen, milestones);
    EXPECT_EQ(r.problems(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Tutorials, LevelWalkthrough,
    ::testing::Values(Walkthrough{1,
                                  12,
                                  {"CollectedStartMoney", "CollectedBoxes", "PuttedBoxesOnPump", "PickedUpFloats",
                                   "FloatsDeliveredToSlide", "PickupRewardedMoney", "DeliveredFloatToBigGroup", "Completed"}},
                      Walkthrough{2, 20, {"CollectedStartMoney", "UnlockEmployeeSlide", "Completed"}},
                      Walkthrough{3, 20, {"CollectedStartMoney", "Completed"}},
                      Walkthrough{4, 20, {"CollectedStartMoney", "UnicornPumpedForVip", "Completed"}},
                      Walkthrough{5, 20, {"CollectedStartMoney", "Completed"}}, Walkthrough{6, 25, {"Completed"}}),
    [](const auto& info) { return "Level" + std::to_string(info.param.level); });

}  // namespace
}  // namespace fp
