#include "app/shell/headless.h"
#include "app/shell/early_tables.h"

#include "autoplay/AutoPlayer.h"

#include <csignal>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "platform/engine.h"
#include "platform/loader.h"

namespace fp {

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int) { stopRequested = 1; }

// While a run lasts, SIGINT and SIGTERM end it like --max-seconds; a second one kills as usual.
class StopSignals {
public:
    StopSignals() {
        stopRequested = 0;
        struct sigaction action {};
        action.sa_handler = requestStop;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &oldInt_);
        sigaction(SIGTERM, &action, &oldTerm_);
    }
    ~StopSignals() {
        sigaction(SIGINT, &oldInt_, nullptr);
        sigaction(SIGTERM, &oldTerm_, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    struct sigaction oldInt_ {};
    struct sigaction oldTerm_ {};
};

std::string fixed1(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    return std::string(buffer, result.ptr);
}

}  // namespace

std::optional<int> LevelTracker::sceneLoaded(int buildIndex, double now, int savedLevel) {
    std::optional<int> level;
    if (current_ >= 1) {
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
    Engine engine(EngineServices{&services.store, &services.analytics, &services.log, &sound}, services.assets);
    installSceneLoader(engine);
    const TablesReadWhenBuilt earlyTables;
    try {
        engine.loadSceneList();
    } catch (const LoadError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 3;
    }
    return driveHeadless(engine, options);
}

int driveHeadless(Engine& engine, const Options& options, std::FILE* out, std::FILE* err) {
    engine.random().seed(options.seed.value_or(1));

    // Simulated time is counted in frames, so that no sum of 1/60 drifts.
    uint64_t frames = 0;
    auto now = [&] { return static_cast<double>(frames) * kHeadlessFrame; };

    // The built-in player starts afresh in every scene.
    std::optional<AutoPlayer> bot;
    if (options.autoplay) bot.emplace(options.seed.value_or(1));
    LevelTracker levels;
    engine.onSceneLoaded = [&](int buildIndex) {
        if (bot) bot.emplace(options.seed.value_or(1) + static_cast<uint64_t>(buildIndex));
        const double at = static_cast<double>(engine.frameCount()) * kHeadlessFrame;
        const auto level = levels.sceneLoaded(buildIndex, at, engine.store().getInt("PlayerLevel", 1));
        if (level) {
            std::fprintf(out, "%s\n", levelCompletedLine(*level, levels.lastDuration()).c_str());
            std::fflush(out);
        }
    };

    auto framesFor = [](std::optional<double> seconds) {
        return seconds ? static_cast<uint64_t>(std::ceil(*seconds / kHeadlessFrame - 1e-6)) : UINT64_MAX;
    };
    const uint64_t maxFrames = framesFor(options.maxSeconds);
    const uint64_t killFrame = framesFor(options.killAtSecond);
    const auto wallStart = std::chrono::steady_clock::now();
    auto progress = [&](const char* what) {
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        std::fprintf(err, "floatpark: %s %s s simulated, %d level%s completed, %s s real time\n", what,
                     fixed1(now()).c_str(), levels.completed(), levels.completed() == 1 ? "" : "s",
                     fixed1(wall).c_str());
    };

    StopSignals signals;
    try {
        engine.loadSceneNow(0);
        while (true) {
            if (options.levels && levels.completed() >= *options.levels) break;
            if (frames >= maxFrames || stopRequested) break;
            if (frames >= killFrame) std::raise(SIGKILL);
            if (bot && engine.scene()) bot->step(*engine.scene(), engine.input(), kHeadlessFrame);
            engine.step(kHeadlessFrame);
            ++frames;
            if (frames % 3600 == 0) progress("at");
        }
    } catch (const LoadError& e) {
        engine.onSceneLoaded = {};
        std::fprintf(err, "%s\n", e.what());
        return 3;
    }
    engine.quit();
    engine.onSceneLoaded = {};
    progress("stopped after");
    if (options.levels && levels.completed() < *options.levels) return 1;
    return 0;
}

}  // namespace fp
