/*
 * Turns environment variables into typed settings, going through a lookup function so that the
 * parsing also works on values from elsewhere than the process.
 */
#include "app/window/environment.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/numbers.h"

namespace fp {

WindowEnvironment WindowEnvironment::from(const std::function<const char*(const char*)>& lookup) {
    // Presence alone counts here, so a variable set to an empty string or to "0" still switches
    // its option on.
    const auto set = [&](const char* name) { return lookup(name) != nullptr; };
    const auto number = [&](const char* name, double absent) {
        const char* text = lookup(name);
        if (!text || !*text) return absent;
        const std::optional<float> value = parseFloat(text);
        // A NaN fails the comparison too and gives `absent`.
        return value && *value >= 0 ? static_cast<double>(*value) : absent;
    };
    WindowEnvironment e;
    const char* display = lookup("DISPLAY");
    const char* wayland = lookup("WAYLAND_DISPLAY");
    e.display = (display && *display) || (wayland && *wayland);
    // The cast drops the fraction: "4.7" gives 4.
    e.samples = static_cast<int>(number("FLOATPARK_SAMPLES", -1));
    const char* swap = lookup("FLOATPARK_SWAP_INTERVAL");
    // The text is compared, not its value: "0.0" or an empty string still waits.
    e.waitForDisplay = !(swap && std::string_view(swap) == "0");
    e.reportPlayer = set("FLOATPARK_REPORT_PLAYER");
    e.warmupSeconds = number("FLOATPARK_WARMUP_SECONDS", 0);
    e.fpsFrames = static_cast<int>(number("FLOATPARK_FPS_FRAMES", 0));
    e.autoplayMouse = set("FLOATPARK_AUTOPLAY_MOUSE");
    if (const char* inset = lookup("FLOATPARK_SAFE_AREA")) {
        float l = 0, t = 0, r = 0, b = 0;
        // The text has top second, the braces have right second: "10,20,30,40" becomes {10, 30,
        // 20, 40}.
        if (std::sscanf(inset, "%f,%f,%f,%f", &l, &t, &r, &b) == 4 && l >= 0 && t >= 0 && r >= 0 && b >= 0)
            e.safeArea = ui::Insets{l, r, t, b};
    }
    return e;
}

WindowEnvironment WindowEnvironment::read() {
    return from([](const char* name) -> const char* { return std::getenv(name); });
}

}  // namespace fp
