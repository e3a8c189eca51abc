/*
 * Carries one start's time away from decision to result. The constructor sets pending_ when there
 * may be some; afterFrame clears it once and either creates catchUp_ or commits the held writes;
 * collect or abandon drops catchUp_ again. Without a held store the same steps run, and collect
 * flushes the engine's store instead.
 */
#include "app/shell/away.h"

#include "core/SaveKeys.h"
#include "platform/engine.h"
#include "platform/store_hold.h"

namespace fp {

AwaySession::AwaySession(Engine& engine, HoldingStore* held, const Options& options, bool fromSavedMoment)
    : engine_(engine), held_(held), shortcut_(options.awayFull ? away::Shortcut::none() : away::Shortcut{}) {
    if (options.noAway) return;
    if (options.away) {
        forced_ = *options.away;
    } else if (fromSavedMoment) {
        lastPlayed_ = SaveKeys::readLastPlayed(engine_);
        // Nothing to hold for when there can be no time away whatever the level's cap.
        if (away::timeAway(lastPlayed_, engine_.unixTime(), 1e18) <= 0) return;
    } else {
        return;
    }
    pending_ = true;
    if (held_) held_->hold();
}

AwaySession::~AwaySession() = default;

bool AwaySession::holding() const { return held_ && held_->held(); }

void AwaySession::afterFrame() {
    if (!pending_) return;
    Scene* scene = engine_.scene();
    // pending_ stays set here, so the next frame tries again until a scene with build index 1 or
    // higher runs.
    if (!scene || scene->buildIndex() < 1) return;
    pending_ = false;
    const int64_t now = engine_.unixTime();
    const double cap = away::capOf(engine_);
    // The cast drops the fraction: --away 90.7 counts from now - 90.
    const double seconds =
        forced_ ? away::timeAway(now - static_cast<int64_t>(*forced_), now, cap) : away::timeAway(lastPlayed_, now, cap);
    if (seconds <= 0) {
        // Without a catch-up collect returns early and commits nothing, so the hold has to end
        // here.
        if (held_ && held_->held()) held_->commit();
        return;
    }
    catchUp_ = std::make_unique<away::CatchUp>(engine_, seconds, shortcut_);
}

bool AwaySession::collect(away::Tally* collected) {
    // True also when there is nothing to collect yet; `collected` is then left untouched.
    if (!catchUp_ || !catchUp_->done()) return true;
    const away::Tally t = catchUp_->collect();
    if (collected) *collected = t;
    catchUp_.reset();
    return held_ && held_->held() ? held_->commit() : engine_.store().flush();
}

void AwaySession::abandon() {
    pending_ = false;
    catchUp_.reset();
    if (held_ && held_->held()) {
        engine_.log().info("time away not collected: the progress file keeps the moment last played");
        // Kept held through the quitting that follows, then forgotten with it.
    }
}

}  // namespace fp
