// The pieces of the shipped parks a player sees at work, level by level, while the built-in
// player plays: the entrance gate swinging open for customers, the deflated rings that lie
// crumpled and inflate in the pumps, the raw-ring pile, the pump belts moving, the pool wall that
// the ride switches off, and a zone's cooldown running down after a sale.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "app/shell/services.h"
#include "autoplay/AutoPlayer.h"
#include "core/registration.h"
#include "customers/GateController.h"
#include "platform/engine.h"
#include "platform/loader.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/visuals.h"
#include "player/PlayerPool.h"
#include "production/ObjectRigController.h"
#include "production/Producer.h"
#include "production/PumpObject.h"
#include "production/RawManager.h"
#include "purchases/Purchase.h"

namespace fp {
namespace {

// The bot and the engine are both stepped by this length, so a full 240 seconds of play is about
// 14,400 rounds of the loop.
constexpr double kFrame = 1.0 / 60;

// Filled in during play and judged once the loop has ended. A single sighting sets a flag for
// good, except wallOffWhileRiding, which starts true and is cleared by the first riding frame with
// the wall still on; on a level without a pool it simply stays true.
struct Seen {
    bool gateOpened = false;
    bool gateClosedAgain = false;
    bool ringCrumpled = false;
    bool ringInflated = false;
    bool beltMoved = false;
    bool wallOffWhileRiding = true;
    bool rode = false;
    bool cooldownRunning = false;
};

struct Expect {
    int level;
    bool pool;  // the level has the player's pool
};
// A failing case names itself.
void PrintTo(const Expect& e, std::ostream* os) { *os << "level " << e.level << (e.pool ? " with" : " without") << " the pool"; }


class ParkPieces : public ::testing::TestWithParam<Expect> {};

TEST_P(ParkPieces, AreThereAndWorkWhileTheBuiltInPlayerPlays) {
    const int level = GetParam().level;
    auto store = makeMemoryStore();
    MemoryAnalytics analytics;
    Log log;
    // The engine gets plain pointers to its services, so the store, the analytics and the log are
    // declared before it and outlive it.
    Engine engine{EngineServices{store.get(), &analytics, &log, nullptr}, FP_ASSETS_DIR};
    registerGameComponents();
    installSceneLoader(engine);
    engine.loadSceneList();
    // The saved number is the only way the level reaches the game here, as scene 0 is loaded in
    // every case; it must be stored before that load.
    store->setInt("PlayerLevel", level);
    engine.loadSceneNow(0);
    engine.step(kFrame);
    Scene& s = *engine.scene();

    // What stands in the park from the start.
    const auto gates = s.findAll<GateController>();
    // Asserted, not just expected, because gates[0] is read on every frame below.
    ASSERT_EQ(gates.size(), 1u) << "the entrance gate";
    ASSERT_TRUE(gates[0]->leftGate && gates[0]->rightGate);
    const auto piles = s.findAll<RawManager>();
    ASSERT_EQ(piles.size(), 1u) << "the raw-ring pile";
    engine.step(kFrame);
    // The pile holds eight rings or its capacity, whichever is less: a capacity of 5 expects 5, a
    // capacity of 20 expects 8.
    EXPECT_EQ(static_cast<int>(piles[0]->rawList.size()), std::min(8, piles[0]->inputCapacity));
    for (const Handle<ObjectType>& ring : piles[0]->rawList)
        EXPECT_NE(ring->object().get<ObjectRigController>(), nullptr) << "the pile's rings lie crumpled";
    for (Purchase* z : s.findAll<Purchase>())
        EXPECT_NE(z->object().getInChildren<Image>(true), nullptr) << z->object().name << " has no cooldown image";
    const auto pools = s.findAll<PlayerPool>();
    EXPECT_EQ(pools.size(), GetParam().pool ? 1u : 0u);
    for (PlayerPool* p : pools) {
        ASSERT_TRUE(p->wallCollider) << "the pool wall";
        EXPECT_FALSE(p->wallCollider->isTrigger);
        EXPECT_TRUE(p->wallCollider->enabled());
    }

    AutoPlayer bot(1);
    Seen seen;
    std::vector<float> beltStart;
    for (double t = 0; t < 240; t += kFrame) {
        // The bot writes the input first, so the engine step that follows plays this frame's
        // decision.
        bot.step(s, engine.input(), kFrame);
        engine.step(kFrame);
        // The scene, the gate and the pools were all looked up in the first scene, so the loop
        // must leave before touching them once another has taken its place. What was seen until
        // then still counts.
        if (engine.scene() != &s) break;  // the level was completed
        // The absolute angle lets the gate swing either way: -90 reads as 90 and counts as open.
        // Closing counts only after an opening, or the gate at rest before the first customer
        // would pass.
        const float swing = std::fabs(gates[0]->leftGate->localEulerAngles().y);
        if (swing > 80 && swing < 100) seen.gateOpened = true;
        if (seen.gateOpened && swing < 1) seen.gateClosedAgain = true;
        for (Producer* p : s.findAll<Producer>()) {
            SceneObject* deflated = p->deflatedObject.get();
            ObjectRigController* rig = deflated ? deflated->get<ObjectRigController>() : nullptr;
            if (!p->product) continue;  // the ice-cream stand's machine makes no rings
            ASSERT_NE(rig, nullptr) << p->object().name << " opens a ring without a rig";
            if (!deflated->activeInHierarchy() || rig->bones.empty() || !rig->bones[0]) continue;
            // The tallest bone decides for the whole ring. Heights of 0.3 and 0.5 are crumpled,
            // 0.5 and 0.995 are inflated, and a tallest of 0.7 is neither.
            float tallest = 0;
            for (const auto& b : rig->bones) tallest = std::max(tallest, b->localScale().y);
            if (tallest <= 0.5f + 1e-4f) seen.ringCrumpled = true;
            if (tallest >= 0.99f) seen.ringInflated = true;
            // Whole turns of the texture drop out: an offset of 3.25 leaves 0.25 and is not
            // movement, while 1.4 leaves about 0.4 and is.
            if (PumpObject* pump = p->get<PumpObject>())
                if (pump->conveyer && std::fmod(pump->conveyer->textureOffset.x, 1.0f) != 0.25f) seen.beltMoved = true;
        }
        for (PlayerPool* p : pools)
            if (p->riding()) {
                seen.rode = true;
                if (p->wallCollider->enabled()) seen.wallOffWhileRiding = false;
            }
        // An image that is nearly full or nearly empty may be at rest, so only a fill between 0.05
        // and 0.95 shows a cooldown under way.
        for (Purchase* z : s.findAll<Purchase>())
            if (Image* img = z->object().getInChildren<Image>())
                if (img->fillAmount > 0.05f && img->fillAmount < 0.95f) seen.cooldownRunning = true;
    }
    EXPECT_TRUE(seen.gateOpened) << "customers came through the gate";
    EXPECT_TRUE(seen.gateClosedAgain);
    EXPECT_TRUE(seen.ringCrumpled) << "a pump showed a crumpled ring";
    EXPECT_TRUE(seen.ringInflated) << "a pump inflated it";
    EXPECT_TRUE(seen.beltMoved);
    EXPECT_TRUE(seen.cooldownRunning) << "a zone's cooldown ran after a sale";
    EXPECT_TRUE(seen.wallOffWhileRiding);
}

INSTANTIATE_TEST_SUITE_P(Levels, ParkPieces,
                         ::testing::Values(Expect{1, false}, Expect{2, true}, Expect{3, false}, Expect{4, false},
                                           Expect{5, false}, Expect{6, true}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

}  // namespace
}  // namespace fp
