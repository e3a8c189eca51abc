#pragma once
// Stands in for platform/engine.h until the engine lands; the runner is written against the same
// calls. Its own namespace keeps it from ever meeting the real fp::Engine at link time.
// Delete this file when platform/engine.h is on main.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/analytics.h"
#include "platform/log.h"
#include "platform/store.h"

namespace fp::pending {

struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class SoundOutput {};
class SilentSound : public SoundOutput {};

struct EngineServices {
    Store* store = nullptr;
    Analytics* analytics = nullptr;
    Log* log = nullptr;
    SoundOutput* sound = nullptr;
};

class Random {
public:
    void seed(uint64_t) {}
};

class Engine {
public:
    explicit Engine(EngineServices, std::filesystem::path = {}) {}
    Random& random() { return random_; }
    double time() const { return time_; }
    void loadSceneList() {}
    void loadSceneNow(int buildIndex) {
        if (onSceneLoaded) onSceneLoaded(buildIndex);
    }
    void step(double dt) { time_ += dt; }
    void quit() {}
    std::function<void(int buildIndex)> onSceneLoaded;

private:
    Random random_;
    double time_ = 0;
};

}  // namespace fp::pending
