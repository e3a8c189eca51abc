// The time away in the window, without a window: the catch-up plays in slices while the file is
// held back, the welcome-back panel waits for its button (the park standing still) and fits the
// screen upright and wide, and its button writes the coins and the new moment at once. A park
// that did nothing shows no panel.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/shell/cli.h"
#include "app/window/view/layout.h"
#include "app/window/welcome_back.h"
#include "money/CashRegister.h"
#include "platform/engine.h"
#include "platform/loader.h"
#include "platform/store_hold.h"
#include "platform/visuals.h"
#include "player/PlayerInventory.h"

namespace fp {
namespace {

TEST(WelcomeBack, SaysHowLongThePlayerWasAway) {
    const std::pair<double, const char*> cases[] = {
        {60, "1 分钟"}, {59 * 60 + 40, "59 分钟"}, {3600, "1 小时"}, {2 * 3600 + 5 * 60, "2 小时 5 分钟"}, {7200, "2 小时"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(welcome::awayText(seconds), text) << seconds;
}

// A shipped level bought out behind a held store, as the window runs it.
struct Window {
    std::unique_ptr<Store> file = makeMemoryStore();  // the progress file
    HoldingStore held{*file};
    MemoryAnalytics analytics;
    Log log;
    Engine engine{EngineServices{&held, &analytics, &log, nullptr}, FP_ASSETS_DIR};
    Options options;
    std::unique_ptr<WelcomeBack> welcome;

    Window(int level, double away) {
        installSceneLoader(engine);
        engine.loadSceneList();
        engine.random().seed(1);
        engine.wallClock = [] { return int64_t{1799000000}; };
        file->setInt("PlayerLevel", level);
        file->setInt("willMoneySpawn", 1);
        if (level == 1) file->setInt("Tutorial", 16);
        for (int id = 1; id <= 5; ++id) file->setInt(std::to_string(id) + "SlideisSold", 1);
        for (const char* k : {"SinglePumpisSold", "MultiplePumpisSold", "WatermelonPumpisSold", "BananaPumpisSold", "CashierSold"})
            file->setInt(k, 1);
        file->setString("PumperisSold", "1_2");
        file->setString("CarrierisSold", "1_2");
        file->setString("LastPlayed", std::to_string(1799000000 - static_cast<int64_t>(away)));
        welcome = std::make_unique<WelcomeBack>(engine, held, options);
        engine.loadSceneNow(0);
        engine.step(1.0 / 60);  // the intro hands over to the level
    }
    // One frame of the window: the welcome's, or the game's own.
    bool frame() {
        const bool taken = welcome->frame(false);
        if (!taken) engine.step(1.0 / 60);
        return taken;
    }
    Button* collectButton() const {
        for (Button* b : engine.scene()->findAll<Button>())
            if (b->action == "collect") return b;
        return nullptr;
    }
};

TEST(WelcomeBack, ThePanelWaitsForItsButtonWhichWritesTheCoinsAtOnce) {
    Window w(6, 300);
    int frames = 0;
    while (w.frame() && !w.welcome->panelShown() && ++frames < 100000) {
    }
    ASSERT_TRUE(w.welcome->panelShown());
    EXPECT_TRUE(w.held.held());
    EXPECT_EQ(w.file->getString("LastPlayed", ""), "1798999700") << "nothing written before the button";
    EXPECT_FALSE(w.file->has("playerMoney"));

    for (const auto& [width, height] : {std::pair{720, 1280}, std::pair{1280, 720}}) {
        ui::Screen screen;
        screen.width = width;
        screen.height = height;
        const ui::View view = ui::sceneView(*w.engine.scene(), width, height, nullptr, 0);
        const ui::Layout l = ui::layoutScene(*w.engine.scene(), view, screen, ui::Metrics::fixed());
        std::string problems;
        for (const std::string& p : ui::layoutProblems(l)) problems += p + "\n";
        EXPECT_EQ(problems, "") << width << "x" << height;
        bool coins = false;
        for (const ui::Item& i : l.hud)
            if (!i.text.empty() && i.text.lines.front().starts_with(U"乐园赚了")) coins = true;
        EXPECT_TRUE(coins) << width << "x" << height;
    }

    // The park stands still under the panel.
    const uint64_t still = w.engine.frameCount();
    EXPECT_TRUE(w.frame());
    EXPECT_EQ(w.engine.frameCount(), still);

    Button* collect = w.collectButton();
    ASSERT_TRUE(collect && collect->onPress);
    PlayerInventory* player = w.engine.scene()->findByTag("Player")->get<PlayerInventory>();
    const int before = player->GetCoin();
    collect->onPress();
    // The notes taken fly to the counter from where they lay: a sample of the register's pile,
    // handed over once.
    const std::vector<Vec3> haul = w.welcome->takeHaul();
    EXPECT_GE(haul.size(), 8u);
    EXPECT_LE(haul.size(), 32u);
    const Vec3 till = w.engine.scene()->findFirst<CashRegister>()->object().position();
    for (const Vec3& at : haul) EXPECT_LT((at - till).length(), 6.0f);
    EXPECT_TRUE(w.welcome->takeHaul().empty());
    EXPECT_FALSE(w.held.held());
    EXPECT_GT(player->GetCoin(), before);
    EXPECT_EQ(w.file->getInt("playerMoney", -1), player->GetCoin());
    EXPECT_EQ(w.file->getString("LastPlayed", ""), "1799000000");
    EXPECT_FALSE(w.frame()) << "play goes on";
    EXPECT_FALSE(w.welcome->panelShown());
}

TEST(WelcomeBack, AParkThatDidNothingShowsNoPanel) {
    Window w(1, 3600);  // the first level has neither a cashier nor workers
    int taken = 0;
    while (w.frame() && ++taken < 100000) EXPECT_FALSE(w.welcome->panelShown());
    EXPECT_GT(taken, 0) << "it played the time away";
    EXPECT_FALSE(w.held.held());
    EXPECT_EQ(w.file->getString("LastPlayed", ""), "1799000000");
    EXPECT_FALSE(w.collectButton());
}

}  // namespace
}  // namespace fp
