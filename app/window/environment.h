#pragma once
// What the window learns from the process's environment, read once as it starts: whether there
// is a display to open on, and the settings scripts give it (frame.h says what each does).
#include <functional>
#include <optional>

#include "app/window/view/layout.h"

namespace fp {

struct WindowEnvironment {
    bool display = false;                // DISPLAY or WAYLAND_DISPLAY names one
    int samples = -1;                    // FLOATPARK_SAMPLES=N (-1: chosen for the renderer)
    bool waitForDisplay = true;          // false with FLOATPARK_SWAP_INTERVAL=0
    bool reportPlayer = false;           // FLOATPARK_REPORT_PLAYER set
    double warmupSeconds = 0;            // FLOATPARK_WARMUP_SECONDS=S
    int fpsFrames = 0;                   // FLOATPARK_FPS_FRAMES=N
    bool autoplayMouse = false;          // FLOATPARK_AUTOPLAY_MOUSE set
    std::optional<ui::Insets> safeArea;  // FLOATPARK_SAFE_AREA=L,T,R,B (framebuffer pixels)

    // From `lookup`, which gives a name's value or null when it is unset. A number that is not
    // one, or below 0, counts as unset; so does a safe area that is not four such numbers.
    static WindowEnvironment from(const std::function<const char*(const char*)>& lookup);
    // From the process's environment.
    static WindowEnvironment read();
};

}  // namespace fp
