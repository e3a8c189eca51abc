/*
 * Runs the game as a plain frame loop, with simulated time counted in frames and no waiting
 * between them. runHeadless stacks the stores, builds the engine on top and reads the scene list;
 * driveHeadless then loads the first scene and steps frames until a limit, a stop signal or a load
 * error. Scene switches come back through the engine's onSceneLoaded callback, where LevelTracker
 * decides whether a level ended; the resulting lines are queued and printed after the step. Any
 * time away is played between steps and kept out of the run's own frame count.
 */
#include "app/shell/headless.h"
#include "app/shell/away.h"
#include "app/shell/early_tables.h"
#include "app/shell/signals.h"

#include "autoplay/AutoPlayer.h"

#include <csignal>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "platform/engine.h"
#include "platform/loader.h"
#include "platform/store.h"
#include "platform/store_hold.h"

#include <set>
#include <string>
#include <vector>

namespace fp {

namespace {

// The saved progress, with its changes noted in the log by frame: each clear (a level change) and
// the first write of each key after the start or a clear. A moment of a run (a level's end, the
// first purchase, a hire) is found again by its frame, and a kill can be aimed just after it.
class NotedStore : public Store {
public:
    NotedStore(Store& inner, Log& log) : inner_(inner), log_(log) {}
    // The engine takes the store in its constructor, so the store exists first and learns of the
    // engine here; until then frame() gives 0.
    void setEngine(const Engine& engine) { engine_ = &engine; }

    int getInt(std::string_view key, int absent) override { return inner_.getInt(key, absent); }
    float getFloat(std::string_view key, float absent) override { return inner_.getFloat(key, absent); }
    std::string getString(std::string_view key, std::string_view absent) override { return inner_.getString(key, absent); }
    void setInt(std::string_view key, int value) override {
        note(key);
        inner_.setInt(key, value);
    }
    void setFloat(std::string_view key, float value) override {
        note(key);
        inner_.setFloat(key, value);
    }
    void setString(std::string_view key, std::string_view value) override {
        note(key);
        inner_.setString(key, value);
    }
    void clear() override {
        // Forgetting the keys makes the next write of each count as a first one again.
        written_.clear();
        log_.info("frame " + std::to_string(frame()) + ": saved progress cleared");
        inner_.clear();
    }
    bool has(std::string_view key) override { return inner_.has(key); }
    void frameDone() override { inner_.frameDone(); }
    bool flush() override { return inner_.flush(); }

private:
    uint64_t frame() const { return engine_ ? engine_->frameCount() : 0; }
    void note(std::string_view key) {
        // emplace reports true just for a key not yet in the set, so later writes of the same key
        // log nothing.
        if (written_.emplace(key).second)
            log_.info("frame " + std::to_string(frame()) + ": saved progress: first write of " + std::string(key));
    }

    Store& inner_;
    Log& log_;
    const Engine* engine_ = nullptr;
    std::set<std::string, std::less<>> written_;
};

std::string fixed1(double value) {
    char buffer[64];
    // to_chars ignores the locale, so the decimal mark is a point everywhere; 412.46 becomes
    // "412.5".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    return std::string(buffer, result.ptr);
}

}  // namespace

std::optional<int> LevelTracker::sceneLoaded(int buildIndex, double now, int savedLevel) {
    std::optional<int> level;
    // Before the first scene current_ is -1 and in the scene at index 0 it is 0; leaving either
    // completes nothing.
    if (current_ >= 1) {
        // The number comes from the save, not from the build index: a saved level of 4 means level
        // 3 has just ended.
        level = savedLevel - 1;
        ++completed_;
        lastDuration_ = now - started_;
    }
    current_ = buildIndex;
    started_ = now;
    return level;
}

std::string levelCompletedLine(int level, double seconds) {
    return "level " + std::to_string(level) + " completed in " + fixed1(seconds) + " s";
}

int runHeadless(const Options& options, Services& services) {
    SilentSound sound;
    NotedStore noted(services.store, services.log);
    // Writes pass from the engine through the HoldingStore, then the NotedStore, to the real
    // store. Each layer refers to the one before it, so this order of declaration also lets the
    // engine go first on return.
    HoldingStore store(noted);
    Engine engine(EngineServices{&store, &services.analytics, &services.log, &sound}, services.assets);
    noted.setEngine(engine);
    installSceneLoader(engine, readTablesBeforeStart);
    try {
        engine.loadSceneList();
    } catch (const LoadError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 3;
    }
    return driveHeadless(engine, options, stdout, stderr, &store);
}

int driveHeadless(Engine& engine, const Options& options, std::FILE* out, std::FILE* err, HoldingStore* held) {
    engine.random().seed(options.seed.value_or(1));
    engine.keepsMomentOfPlay = false;

    // Simulated time is counted in frames, so that no sum of 1/60 drifts.
    uint64_t frames = 0;
    auto now = [&] { return static_cast<double>(frames) * kHeadlessFrame; };

    // The built-in player starts afresh in every scene.
    std::optional<AutoPlayer> bot;
    if (options.autoplay) bot.emplace(options.seed.value_or(1));
    LevelTracker levels;
    std::vector<std::string> announced;
    uint64_t awayFrames = 0;  // the engine's frames that played the time away
    engine.onSceneLoaded = [&](int buildIndex) {
        // The seed depends on the run's seed and the scene alone: with --seed 5, build index 2
        // gets a player seeded with 7, whatever happened in earlier scenes.
        if (bot) bot.emplace(options.seed.value_or(1) + static_cast<uint64_t>(buildIndex));
        // The engine counts catch-up frames too, so they are taken off: 7200 engine frames with
        // 3600 of them away put the switch at 60 s.
        const double at = static_cast<double>(engine.frameCount() - awayFrames) * kHeadlessFrame;
        const auto level = levels.sceneLoaded(buildIndex, at, engine.store().getInt("PlayerLevel", 1));
        if (level) announced.push_back(levelCompletedLine(*level, levels.lastDuration()));
    };
    // A level's line goes out once its frame's progress is written (the level change is saved at
    // the end of its frame): whoever reads it finds the next level in the file, and a reader that
    // is gone costs nothing.
    auto announce = [&] {
        for (const std::string& line : announced) {
            std::fprintf(out, "%s\n", line.c_str());
            std::fflush(out);
        }
        announced.clear();
    };

    auto framesFor = [](std::optional<double> seconds) {
        // Part of a frame counts as a whole one: 2.01 s is 120.6 frames and gives 121. The small
        // subtraction keeps a quotient that rounding left just above a whole number from costing
        // one more frame. An option not given becomes a count the loop won't reach.
        return seconds ? static_cast<uint64_t>(std::ceil(*seconds / kHeadlessFrame - 1e-6)) : UINT64_MAX;
    };
    const uint64_t maxFrames = framesFor(options.maxSeconds);
    const uint64_t killFrame = framesFor(options.killAtSecond);
    const auto wallStart = std::chrono::steady_clock::now();
    auto progress = [&](const char* what) {
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        std::fprintf(err, "floatpark: %s %s s simulated, %d level%s completed, %s s real time\n", what, fixed1(now()).c_str(),
                     levels.completed(), levels.completed() == 1 ? "" : "s", fixed1(wall).c_str());
    };

    AwaySession awaySession(engine, held, options, false);
    auto catchUp = [&] {
        awaySession.afterFrame();
        away::CatchUp* c = awaySession.catchUp();
        if (!c) return;
        const auto started = std::chrono::steady_clock::now();
        const uint64_t before = engine.frameCount();
        // Played in slices, so that a stop signal is noticed between them. Returning here leaves
        // the catch-up unfinished and uncollected; the main loop then breaks on the same flag and
        // the session is abandoned below.
        while (!c->play(std::chrono::milliseconds(100)))
            if (stopRequested()) return;
        awayFrames += engine.frameCount() - before;
        const std::string settled = c->settledAt() ? "settled after " + fixed1(*c->settledAt()) + " s, " : "";
        away::Tally t;
        awaySession.collect(&t);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::fprintf(err, "floatpark: away %s s: %lld coins, %lld groups, %lld rings (%s%s s real time)\n",
                     fixed1(t.seconds).c_str(), t.coins, t.groups, t.rings, settled.c_str(), fixed1(wall).c_str());
    };
    try {
        engine.loadSceneNow(0);
        // The first scene may already be a level, so the time away gets its chance before the
        // first counted frame.
        catchUp();
        while (true) {
            if (options.levels && levels.completed() >= *options.levels) break;
            // Tested before the kill, so a run whose two limits fall on the same frame stops
            // normally.
            if (frames >= maxFrames || stopRequested()) break;
            // SIGKILL cannot be caught: nothing after this line runs, neither the quit nor any
            // flush, and the files stay as they are at this frame.
            if (frames >= killFrame) std::raise(SIGKILL);
            // The player acts before the step, so that its input belongs to the frame about to
            // run.
            if (bot && engine.scene()) bot->step(*engine.scene(), engine.input(), kHeadlessFrame);
            engine.step(kHeadlessFrame);
            announce();
            ++frames;
            catchUp();
            // 3600 frames of 1/60 s are 60 simulated seconds.
            if (frames % 3600 == 0) progress("at");
        }
    } catch (const LoadError& e) {
        // The callback captures this function's locals by reference and the engine outlives the
        // call, so it must be removed on each way out.
        engine.onSceneLoaded = {};
        std::fprintf(err, "%s\n", e.what());
        return 3;
    }
    // A stop can leave a catch-up or its hold open; it is ended before quit().
    if (awaySession.catchUp() || awaySession.holding()) awaySession.abandon();
    engine.quit();
    engine.onSceneLoaded = {};
    progress("stopped after");
    if (options.levels && levels.completed() < *options.levels) return 1;
    return 0;
}

}  // namespace fp
