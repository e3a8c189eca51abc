#pragma once
// The time away of one start of the game, for the headless runner and the window alike.
//
// Made before the first scene loads, it reads when the game was last played and, when this start
// may have time away, holds the store back (platform/store_hold.h) until the player has collected
// what the park made: a game killed or closed in the middle keeps the file as it was, and the next
// start catches up again from the same moment. Once the first level has started the front end
// calls `levelStarted`; then it plays `catchUp()` (in slices, drawing a progress bar, or at once)
// and, when the player presses the panel's button, `collect` writes the result in one transaction.
//
// Which time away: --no-away none; --away S as if the game had been closed S seconds; otherwise
// the saved moment when `fromSavedMoment` (the window), none headless. The level's cap applies.
#include <memory>
#include <optional>

#include "app/shell/cli.h"
#include "game/Away.h"

namespace fp {

class Engine;
class HoldingStore;

class AwaySession {
public:
    // `held` is the store in front of the progress file the engine writes through (none: nothing
    // is held, as in tests with a store in memory).
    AwaySession(Engine& engine, HoldingStore* held, const Options& options, bool fromSavedMoment);
    ~AwaySession();
    AwaySession(const AwaySession&) = delete;
    AwaySession& operator=(const AwaySession&) = delete;

    // Call after each frame of the front end: once the running scene is a level, works out the
    // time away and starts its catch-up (or lets the held writes go when there is none).
    void afterFrame();
    // The catch-up under way or waiting to be collected; null otherwise.
    away::CatchUp* catchUp() { return catchUp_.get(); }
    // The panel's button: the coins to the balance and everything the catch-up changed written
    // in one transaction. False when the file could not take it (the store keeps it, as always).
    bool collect(away::Tally* collected = nullptr);
    // Quitting before `collect`: the held writes (the catch-up's, the quitting's) are dropped.
    void abandon();
    bool holding() const;

private:
    Engine& engine_;
    HoldingStore* held_;
    bool pending_ = false;  // a level has yet to start
    std::optional<int64_t> lastPlayed_;
    std::optional<double> forced_;
    away::Shortcut shortcut_;
    std::unique_ptr<away::CatchUp> catchUp_;
};

}  // namespace fp
