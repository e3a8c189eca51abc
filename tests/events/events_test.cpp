// Custom event names: the level they carry and the data sent with them.
#include <gtest/gtest.h>

#include "events/CustomEventManager.h"
#include "platform/engine.h"

namespace fp {
namespace {

// Sends events through a CustomEventManager in a one-object scene and reads back what reached the
// engine's analytics. The static_cast has no run-time check, so these tests need a default-built
// Engine whose analytics is a MemoryAnalytics.
MemoryAnalytics& reports(Engine& e) { return static_cast<MemoryAnalytics&>(e.analytics()); }

TEST(CustomEventManager, NamesCarryTheLevelSavedAtTheMomentOfSending) {
    Engine engine;
    Scene& s = engine.newScene();
    s.create("events").add<CustomEventManager>();
    s.start();
    CustomEventManager* events = s.single<CustomEventManager>();
    ASSERT_TRUE(events);
    // Nothing has stored PlayerLevel yet, so the name must fall back to level 1.
    events->SendCustomEvent("CollectedStartMoney");
    engine.store().setInt("PlayerLevel", 2);
    events->SendCustomEvent("CarrierHired2");
    EXPECT_EQ(reports(engine).customNames(), (std::vector<std::string>{"level1-CollectedStartMoney", "level2-CarrierHired2"}));
    EXPECT_TRUE(reports(engine).reports[0].properties.empty());
}

TEST(CustomEventManager, EventsWithDataUseTheGivenLevelAfterASpace) {
    Engine engine;
    Scene& s = engine.newScene();
    s.create("events").add<CustomEventManager>();
    s.start();
    // The store holds no PlayerLevel here, so the 2 in the name can come only from the argument.
    s.single<CustomEventManager>()->SendCustomEventWithData(2, "Bought", "what", "slide");
    ASSERT_EQ(reports(engine).reports.size(), 1u);
    const AnalyticsReport& r = reports(engine).reports[0];
    EXPECT_EQ(r.name, "level 2-Bought");
    EXPECT_EQ(r.properties, (std::map<std::string, std::string>{{"what", "slide"}}));
}

}  // namespace
}  // namespace fp
