// The world registry: the restore pass over purchase zones, the play-time counter and the
// start/finish reports.
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "platform/engine.h"
#include "customers/SlideController.h"
#include "customers/SlideManager.h"
#include "production/Producer.h"
#include "purchases/IAction.h"
#include "purchases/Purchase.h"
#include "support/frames.h"

namespace fp {
namespace {

// Records how often a zone's Check runs, which is how the restore test tells a zone the pass
// visited from one it skipped. Result is empty, so the action itself never adds an effect of its
// own.
struct CountingAction : IAction {
    int checks = 0;
    void Result() override {}
    void Check() override { ++checks; }
};

// The cast is unchecked: it holds only for an engine whose analytics object is a MemoryAnalytics.
// The tests here rely on a default-constructed Engine for that.
MemoryAnalytics& reports(Engine& e) { return static_cast<MemoryAnalytics&>(e.analytics()); }

TEST(GameManager, RestorePassSkipsDontCheckAndUpgradeZones) {
    Engine engine;
    Scene& s = engine.newScene();
    // Builds one zone with its flags set before the scene starts, since the restore pass has run
    // by the time start returns. The returned counter belongs to the scene object, so it is valid
    // only while the scene lives.
    auto zone = [&](const char* name, bool dontCheck, bool isUpgrade) -> CountingAction& {
        SceneObject& o = s.create(name);
        Purchase& p = o.add<Purchase>();
        p.dontCheck = dontCheck;
        p.isUpgrade = isUpgrade;
        return o.add<CountingAction>();
    };
    // The zones come before the registry in the scene: it is created first all the same.
    CountingAction& plain = zone("plain", false, false);
    CountingAction& hidden = zone("hidden", true, false);
    CountingAction& upgrade = zone("upgrade", false, true);
    // A zone with no action must not stop the pass: it is still listed, and its name turns up in
    // the log.
    s.create("zoneWithoutAction").add<Purchase>();
    SceneObject& locked = s.create("locked");
    locked.add<Purchase>();
    CountingAction& lockedAction = locked.add<CountingAction>();
    // Switched off before the start, so the registry neither checks this zone nor lists it.
    locked.setActive(false);
    GameManager& gm = s.create("registry").add<GameManager>();
    s.start();

    EXPECT_EQ(s.single<GameManager>(), &gm);
    EXPECT_EQ(plain.checks, 1);
    EXPECT_EQ(hidden.checks, 0);
    EXPECT_EQ(upgrade.checks, 0);
    EXPECT_EQ(lockedAction.checks, 0);
    std::vector<std::string> names;
    for (auto& p : gm.list<Purchase>()) names.push_back(p->object().name);
    // The list is not the set of checked zones. The upgrade zone is listed though its Check never
    // ran, while the dontCheck zone is missing from both.
    EXPECT_EQ(names, (std::vector<std::string>{"plain", "upgrade", "zoneWithoutAction"}));
    EXPECT_TRUE(engine.log().contains("zoneWithoutAction"));
}

TEST(GameManager, GathersSlidesInManagerOrderAndOnlyActivePumps) {
    Engine engine;
    Scene& s = engine.newScene();
    // Collects the slides across both managers in creation order, so the expected list is the
    // first manager's two at indices 0 and 1, then the second's three at 2 to 4.
    std::vector<SlideController*> made;
    auto manager = [&](const char* name, int count) {
        SceneObject& m = s.create(name);
        SlideManager& sm = m.add<SlideManager>();
        for (int i = 0; i < count; ++i) {
            SlideController& c = s.create(std::string(name) + "-slide" + std::to_string(i), &m).add<SlideController>();
            sm.slides.emplace_back(c);
            made.push_back(&c);
        }
    };
    manager("first", 2);
    manager("second", 3);
    s.create("openPump").add<Producer>();
    SceneObject& locked = s.create("lockedPump");
    locked.add<Producer>();
    locked.setActive(false);
    GameManager& gm = s.create("registry").add<GameManager>();
    s.start();

    ASSERT_EQ(gm.list<SlideManager>().size(), 2u);
    // The sizes are asserted, not just expected, because the lines after them index into the
    // lists.
    ASSERT_EQ(gm.list<SlideController>().size(), 5u);
    for (size_t i = 0; i < made.size(); ++i) EXPECT_EQ(gm.list<SlideController>()[i].get(), made[i]) << i;
    ASSERT_EQ(gm.list<Producer>().size(), 1u);
    EXPECT_EQ(gm.list<Producer>()[0]->object().name, "openPump");
}

TEST(GameManager, PlayTimeCountsFromTheStartAndIsSavedAndReportedOnQuitting) {
    Engine engine;
    // Saved before the start so that the count resumes from 30 rather than from zero.
    engine.store().setFloat("Time", 30);
    Scene& s = engine.newScene();
    GameManager& gm = s.create("registry").add<GameManager>();
    s.start();
    ASSERT_EQ(reports(engine).reports.size(), 1u);
    EXPECT_EQ(reports(engine).reports[0].kind, AnalyticsReport::Kind::GameStarted);
    EXPECT_EQ(reports(engine).reports[0].level, "1");

    test::run(engine, 89.5);
    // The count moves in whole steps: 90 of them fall within 89.5 seconds, as when one comes at
    // the start and one after each full second, giving 30 + 90 = 120. Ending on a half second
    // keeps the check clear of a step.
    EXPECT_EQ(gm.time, 120.0f);
    engine.quit();
    // The fallback of -1 could not be mistaken for a saved time, so a missing save fails here.
    EXPECT_EQ(engine.store().getFloat("Time", -1), 120.0f);
    ASSERT_EQ(reports(engine).reports.size(), 2u);
    const AnalyticsReport& finished = reports(engine).reports[1];
    EXPECT_EQ(finished.kind, AnalyticsReport::Kind::GameFinished);
    // Quitting reports the level as finished but not completed, with the play time as its score.
    EXPECT_FALSE(finished.completed);
    EXPECT_DOUBLE_EQ(finished.score, 120.0);
    EXPECT_EQ(finished.level, "1");
}

TEST(GameManager, ReportsCarryTheSavedLevelReadAgainOnQuitting) {
    Engine engine;
    engine.store().setInt("PlayerLevel", 3);
    Scene& s = engine.newScene();
    s.create("registry").add<GameManager>();
    s.start();
    EXPECT_EQ(reports(engine).reports[0].level, "3");
    // Changed only in the store while the registry is running: a level remembered from the start
    // would still report 3 on quitting.
    engine.store().setInt("PlayerLevel", 4);
    engine.quit();
    EXPECT_EQ(reports(engine).reports.back().level, "4");
}

TEST(GameManager, RegistryReadsNoneOnceItsSceneHasEnded) {
    Engine engine;
    // Declared outside the block because it must outlive the first scene. The block also keeps the
    // reference s from being used once newScene has replaced that scene.
    Handle<GameManager> kept;
    {
        Scene& s = engine.newScene();
        s.create("registry").add<GameManager>();
        s.start();
        kept = s.single<GameManager>();
        ASSERT_TRUE(kept);
    }
    Scene& next = engine.newScene();
    EXPECT_FALSE(kept);
    EXPECT_EQ(next.single<GameManager>(), nullptr) << "the next scene has no registry of its own";
}

}  // namespace
}  // namespace fp
