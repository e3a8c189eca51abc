#pragma once
// Stepping an engine by whole frames of the fixed test clock.
#include <cmath>

#include "platform/engine.h"

namespace fp::test {

inline constexpr double kFrame = 1.0 / 60;

// The frames in `seconds`, to the nearest.
inline int framesIn(double seconds) { return static_cast<int>(std::lround(seconds / kFrame)); }

inline void frames(Engine& engine, int n) {
    for (int i = 0; i < n; ++i) engine.step(kFrame);
}

inline void run(Engine& engine, double seconds) { frames(engine, framesIn(seconds)); }

// The same with `beforeFrame` called before each frame (a player at the controls).
template <class F>
void run(Engine& engine, double seconds, F&& beforeFrame) {
    for (int i = 0, n = framesIn(seconds); i < n; ++i) {
        beforeFrame();
        engine.step(kFrame);
    }
}

// Steps frame by frame until `done` holds (true; no frame is stepped when it holds already) or
// the time is up (false).
template <class F>
bool runUntil(Engine& engine, double seconds, F&& done) {
    for (int i = 0, n = framesIn(seconds); i < n; ++i) {
        if (done()) return true;
        engine.step(kFrame);
    }
    return done();
}

}  // namespace fp::test
