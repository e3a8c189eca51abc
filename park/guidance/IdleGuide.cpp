#include "guidance/IdleGuide.h"

#include <cmath>

#include "core/ObjectType.h"
#include "customers/Mission.h"
#include "customers/SlideController.h"
#include "money/CashRegister.h"
#include "player/PlayerInventory.h"
#include "player/PlayerManager.h"
#include "purchases/Purchase.h"

namespace fp {

namespace {

float flatDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

void IdleGuide::describe(FieldList<IdleGuide>& f) {
    f.add("arrow", &IdleGuide::arrow);
    f.add("tutorialArrow", &IdleGuide::tutorialArrow);
    f.add("player", &IdleGuide::player);
    f.add("idleSeconds", &IdleGuide::idleSeconds);
    f.add("fullRegister", &IdleGuide::fullRegister);
}

void IdleGuide::onFirstActive() { show(std::nullopt); }

PlayerManager* IdleGuide::playerManager() const {
    if (PlayerManager* p = player.get()) return p;
    return scene().findFirst<PlayerManager>();
}

std::optional<Vec3> IdleGuide::nextSensibleThing() const {
    PlayerManager* pm = playerManager();
    if (!pm || !pm->inventory) return std::nullopt;
    const PlayerInventory& inv = *pm->inventory;
    const Vec3 at = pm->object().position();

    // A group waiting at a slide for a ring the player has in hand.
    std::optional<Vec3> best;
    float bestDistance = 1e9f;
    auto consider = [&](Vec3 spot) {
        const float d = flatDistance(at, spot);
        if (d < bestDistance) {
            bestDistance = d;
            best = spot;
        }
    };
    for (SlideController* slide : scene().findAll<SlideController>()) {
        if (!slide->object().activeInHierarchy() || !slide->group || !slide->mission) continue;
        bool wanted = false;
        for (const BotTask& row : slide->mission->tasks.vector())
            for (const auto& item : inv.items) wanted = wanted || (row.total > 0 && item && item->type == row.type);
        if (!wanted) continue;
        const SceneObject* input = slide->inputFloatRingArea.get();
        consider(input ? input->position() : slide->object().position());
    }
    if (best) return best;

    // The nearest zone the coins in hand pay for whole.
    for (Purchase* zone : scene().findAll<Purchase>())
        if (zone->object().activeInHierarchy() && !zone->isFinish && !zone->onCoolDown && zone->price > 0 &&
            zone->price <= inv.GetCoin())
            consider(zone->object().position());
    if (best) return best;

    // A register with a pile of notes waiting.
    for (CashRegister* reg : scene().findAll<CashRegister>()) {
        if (!reg->object().activeInHierarchy()) continue;
        const int notes = static_cast<int>(reg->moneys.size());
        const bool full = notes >= fullRegister || (reg->maxVisibleMoney > 0 && notes >= reg->maxVisibleMoney);
        if (!full) continue;
        const SceneObject* area = reg->playerArea.get();
        consider(area ? area->position() : reg->object().position());
    }
    return best;
}

void IdleGuide::show(std::optional<Vec3> at) {
    target_ = at;
    SceneObject* a = arrow.get();
    if (!a) return;
    // On the spot itself, as the tutorial places its arrow (its shapes stand above it).
    if (at) a->setPosition(*at);
    if (a->activeSelf() != at.has_value()) a->setActive(at.has_value());
}

void IdleGuide::onFrame() {
    PlayerManager* pm = playerManager();
    const SceneObject* tut = tutorialArrow.get();
    const bool tutorialSpeaks = tut && tut->activeInHierarchy();
    // Still: no stick held and not carried along (a pool ride, a push).
    const std::optional<Vec3> at = pm ? std::optional<Vec3>(pm->object().position()) : std::nullopt;
    const bool moved = at && lastAt_ && flatDistance(*at, *lastAt_) > 0.01f;
    lastAt_ = at;
    if (!pm || tutorialSpeaks || !pm->isStandingStill() || moved) {
        still_ = 0;
        if (target_) show(std::nullopt);
        return;
    }
    still_ += static_cast<float>(deltaTime());
    if (still_ < idleSeconds) return;
    std::optional<Vec3> next = nextSensibleThing();
    // Standing on the spot already: nothing to point at over the player's head.
    if (next && flatDistance(*next, *at) < kArrivedDistance) next.reset();
    if (next != target_) show(next);
}

}  // namespace fp
