#include "game/Away.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/GameManager.h"
#include "core/SaveKeys.h"
#include "money/CashRegister.h"
#include "money/MoneyMover.h"
#include "platform/engine.h"
#include "platform/numbers.h"
#include "player/PlayerInventory.h"
#include "production/Producer.h"

namespace fp::away {

double timeAway(std::optional<int64_t> lastPlayed, int64_t now, double cap) {
    if (!lastPlayed || now <= *lastPlayed || cap <= 0) return 0;
    const double seconds = static_cast<double>(now - *lastPlayed);
    if (seconds < kLeastSeconds) return 0;
    return std::min(seconds, cap);
}

double capOf(Engine& engine) {
    Scene* scene = engine.scene();
    GameManager* gm = scene ? scene->findFirst<GameManager>() : nullptr;
    return gm ? std::max(0, gm->maxAwaySeconds) : 0;
}

CatchUp::CatchUp(Engine& engine, double seconds, Shortcut shortcut) : engine_(engine), seconds_(std::max(0.0, seconds)) {
    const double played = std::min(seconds_, std::max(0.0, shortcut.leadSeconds));
    frames_ = static_cast<uint64_t>(std::llround(played / kFrame));
    halfway_ = frames_ / 2;
    settleFrames_ =
        shortcut.settledSeconds > 0 ? static_cast<uint64_t>(std::llround(shortcut.settledSeconds / kFrame)) : UINT64_MAX;
    carried_ = seconds_ - static_cast<double>(frames_) * kFrame;
    if (carried_ < kFrame) carried_ = 0;
    start_ = atHalf_ = now_ = count();
    if (GameManager* gm = engine_.scene() ? engine_.scene()->findFirst<GameManager>() : nullptr) playTime_ = gm->time;
}

CatchUp::Counts CatchUp::count(bool coins) const {
    Counts c;
    Scene* scene = engine_.scene();
    if (!scene) return c;
    for (CashRegister* r : scene->findAll<CashRegister>()) {
        c.groups += r->groupsPaid;
        if (coins)
            for (const Handle<MoneyMover>& note : r->moneys)
                if (const MoneyMover* m = note.get()) c.coins += m->moneyValue;
    }
    for (Producer* p : scene->findAll<Producer>()) c.rings += p->ringsMade;
    return c;
}

void CatchUp::step() {
    // Nobody at the controls: the joystick stays released and no key goes down.
    engine_.input() = InputState{};
    engine_.step(kFrame);
    ++frame_;
    // Notes come only with a paying group: groups and rings tell whether anything happened, and
    // the register's notes are summed only where the tally needs them.
    Counts c = count(false);
    if (c.groups != now_.groups || c.rings != now_.rings) lastChange_ = frame_;
    if (frame_ - lastChange_ >= settleFrames_ && frame_ < frames_) settledAt_ = static_cast<double>(frame_) * kFrame;
    if (frame_ == halfway_ || done()) c = count(true);
    else c.coins = now_.coins;
    now_ = c;
    if (frame_ == halfway_) atHalf_ = c;
}

bool CatchUp::play(std::chrono::steady_clock::duration budget) {
    const auto until = budget == std::chrono::steady_clock::duration::max() ? std::chrono::steady_clock::time_point::max()
                                                                            : std::chrono::steady_clock::now() + budget;
    // The clock is read every few frames: a frame of a big park is well under a millisecond.
    while (!done()) {
        for (int k = 0; k < 8 && !done(); ++k) step();
        if (std::chrono::steady_clock::now() >= until) break;
    }
    return done();
}

double CatchUp::progress() const { return frames_ == 0 ? 1.0 : static_cast<double>(frame_) / static_cast<double>(frames_); }

Tally CatchUp::tally() const {
    const Counts now = now_;
    Tally t;
    t.seconds = seconds_;
    t.coins = now.coins - start_.coins;
    t.groups = now.groups - start_.groups;
    t.rings = now.rings - start_.rings;
    if (carried_ > 0 && frame_ >= frames_ && !settledAt_ && frames_ > halfway_) {
        // The pace of the second half of what was played, kept for the rest of the time away.
        const double measured = static_cast<double>(frames_ - halfway_) * kFrame;
        auto carry = [&](long long played, long long from, long long to) {
            return played + std::llround(static_cast<double>(to - from) / measured * carried_);
        };
        t.coins = carry(t.coins, atHalf_.coins, now.coins);
        t.groups = carry(t.groups, atHalf_.groups, now.groups);
        t.rings = carry(t.rings, atHalf_.rings, now.rings);
    }
    return t;
}

Tally CatchUp::collect() {
    const Tally t = tally();
    if (collected_ || !done()) return collected_ ? Tally{} : t;
    collected_ = true;
    Scene* scene = engine_.scene();
    if (!scene) return t;
    // The register is emptied into the balance: what lay there before the catch-up, what the park
    // added, and the worth of the part carried over, which never lay there as notes.
    long long coins = t.coins + start_.coins;
    for (CashRegister* r : scene->findAll<CashRegister>()) {
        for (const Handle<MoneyMover>& note : r->moneys)
            if (MoneyMover* m = note.get()) m->object().setActive(false);
        r->moneys.clear();
    }
    for (PlayerInventory* inv : scene->findAll<PlayerInventory>()) {
        if (!inv->isPlayer) continue;
        inv->SetCoin(static_cast<int>(std::clamp<long long>(inv->GetCoin() + coins, 0, INT_MAX)));
        break;
    }
    // Time away is not play time.
    GameManager* gm = scene->findFirst<GameManager>();
    if (gm) gm->time = playTime_;
    SaveKeys::Time.write(engine_, playTime_);
    if (engine_.keepsMomentOfPlay) SaveKeys::writeLastPlayed(engine_, engine_.unixTime());
    const int level = SaveKeys::PlayerLevel.read(engine_);
    engine_.analytics().custom("level" + formatInt(level) + "-TimeAway", reportProperties(t));
    return t;
}

std::map<std::string, std::string> reportProperties(const Tally& tally) {
    return {{"seconds", std::to_string(std::llround(tally.seconds))},
            {"coins", std::to_string(tally.coins)},
            {"groups", std::to_string(tally.groups)},
            {"rings", std::to_string(tally.rings)}};
}

}  // namespace fp::away
