#pragma once
// The headless runner: no window, no sound, frames of exactly 1/60 s as fast as the machine goes.
//
// stdout gets one line per completed level, "level N completed in S s" (simulated seconds the
// level took in this run, one decimal), once the frame that saved the level's end is over; stderr
// gets a progress line every 60 simulated seconds. With --away S it first plays S seconds of time
// away (see app/shell/away.h) and says what the park made on stderr: "away S s: C coins, G groups,
// R rings (W s real time)". It stops when --levels is reached (0), after --max-seconds (0, or 1
// when --levels was given and not reached), or on SIGINT/SIGTERM/SIGHUP (likewise; the handlers are
// main's, app/shell/signals.h); each stop quits the game normally first, so the play time is saved
// and the game-finished report is sent. A scene that fails to load gives 3.
#include <cstdio>
#include <optional>
#include <string>

#include "app/shell/cli.h"
#include "app/shell/services.h"

namespace fp {

inline constexpr double kHeadlessFrame = 1.0 / 60.0;

class Engine;
class HoldingStore;

int runHeadless(const Options& options, Services& services);

// The frame loop of runHeadless, for an engine whose scene list and scene builder are set:
// loads build index 0, then runs frames until a stop. `out` and `err` stand for stdout and stderr.
// With --away the level first plays the time away and its coins are collected, under a hold of
// `held` (the store the engine writes through; none: nothing is held). The catch-up's frames are
// not the run's: --max-seconds and the level lines count from its end.
int driveHeadless(Engine& engine, const Options& options, std::FILE* out = stdout, std::FILE* err = stderr,
                  HoldingStore* held = nullptr);

// Level bookkeeping of a run, fed with every scene switch: a switch away from a level scene
// (build index 1 and up) is that level's completion; the saved level has already moved on by one.
class LevelTracker {
public:
    // Returns the completed level's number when the switch completes one.
    std::optional<int> sceneLoaded(int buildIndex, double now, int savedLevel);
    int completed() const { return completed_; }
    // Simulated seconds the last completed level took in this run.
    double lastDuration() const { return lastDuration_; }

private:
    int current_ = -1;
    double started_ = 0;
    int completed_ = 0;
    double lastDuration_ = 0;
};

// "level 3 completed in 412.5 s"
std::string levelCompletedLine(int level, double seconds);

}  // namespace fp
