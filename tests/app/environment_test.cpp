// What the window reads from the environment, once: numbers that are not numbers (or below 0)
// count as unset, a safe area needs four such numbers, and names only set still switch on.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/window/environment.h"

namespace fp {
namespace {

// The lambda plays the part of getenv: nullptr for a name the map lacks, otherwise a pointer to
// its text, so set to "" and not set at all stay two different inputs. The pointers belong to the
// caller's map and hold only while it lives.
WindowEnvironment with(const std::map<std::string, std::string>& vars) {
    return WindowEnvironment::from([&](const char* name) -> const char* {
        const auto it = vars.find(name);
        return it == vars.end() ? nullptr : it->second.c_str();
    });
}

TEST(WindowEnvironment, NothingSetIsTheDefaultsAndEachSettingIsRead) {
    const WindowEnvironment none = with({});
    EXPECT_FALSE(none.display);
    // -1 stands for unset here, which leaves 0 free to be a real choice, as the second half of the
    // test shows.
    EXPECT_EQ(none.samples, -1);
    EXPECT_TRUE(none.waitForDisplay);
    EXPECT_FALSE(none.reportPlayer);
    EXPECT_EQ(none.warmupSeconds, 0);
    EXPECT_EQ(none.fpsFrames, 0);
    EXPECT_FALSE(none.autoplayMouse);
    EXPECT_FALSE(none.safeArea);

    // Each value moves its field off the default checked above, so a variable that is not read
    // fails its own line.
    const WindowEnvironment all = with({{"WAYLAND_DISPLAY", "wayland-0"},
                                        {"FLOATPARK_SAMPLES", "0"},
                                        {"FLOATPARK_SWAP_INTERVAL", "0"},
                                        {"FLOATPARK_REPORT_PLAYER", ""},
                                        {"FLOATPARK_WARMUP_SECONDS", "45.5"},
                                        {"FLOATPARK_FPS_FRAMES", "600"},
                                        {"FLOATPARK_AUTOPLAY_MOUSE", "1"},
                                        {"FLOATPARK_SAFE_AREA", "0,141,10,102"}});
    EXPECT_TRUE(all.display);
    EXPECT_EQ(all.samples, 0) << "0 is a choice: no multisampling";
    EXPECT_FALSE(all.waitForDisplay);
    EXPECT_TRUE(all.reportPlayer) << "set, even to nothing";
    EXPECT_DOUBLE_EQ(all.warmupSeconds, 45.5);
    EXPECT_EQ(all.fpsFrames, 600);
    EXPECT_TRUE(all.autoplayMouse);
    ASSERT_TRUE(all.safeArea);
    // The list "0,141,10,102" is read in the order left, top, right, bottom. Its four numbers
    // differ, so two swapped sides would show.
    EXPECT_EQ(all.safeArea->left, 0);
    EXPECT_EQ(all.safeArea->top, 141);
    EXPECT_EQ(all.safeArea->right, 10);
    EXPECT_EQ(all.safeArea->bottom, 102);
}

TEST(WindowEnvironment, WhatIsNotAUsableValueCountsAsUnset) {
    struct Case {
        const char* name;
        const char* value;
    };
    const Case cases[] = {
        {"DISPLAY", ""},
        {"FLOATPARK_SAMPLES", "-2"},
        {"FLOATPARK_SAMPLES", "four"},
        {"FLOATPARK_SWAP_INTERVAL", "1"},
        {"FLOATPARK_WARMUP_SECONDS", "-5"},
        {"FLOATPARK_WARMUP_SECONDS", "nan"},
        {"FLOATPARK_FPS_FRAMES", ""},
        {"FLOATPARK_SAFE_AREA", "0,141,0"},
        {"FLOATPARK_SAFE_AREA", "0,-1,0,102"},
        {"FLOATPARK_SAFE_AREA", "wide"},
    };
    const WindowEnvironment none = with({});
    for (const Case& c : cases) {
        // One variable at a time, against the empty environment: a bad value must neither land in
        // its own field nor disturb another one.
        const WindowEnvironment e = with({{c.name, c.value}});
        const std::string what = std::string(c.name) + "=" + c.value;
        EXPECT_EQ(e.display, none.display) << what;
        EXPECT_EQ(e.samples, none.samples) << what;
        EXPECT_EQ(e.waitForDisplay, none.waitForDisplay) << what;
        // "nan" needs its own case because a NaN is not below 0, so a plain sign check would let
        // it pass. It also equals nothing, so it would fail here.
        EXPECT_EQ(e.warmupSeconds, none.warmupSeconds) << what;
        EXPECT_EQ(e.fpsFrames, none.fpsFrames) << what;
        EXPECT_FALSE(e.safeArea) << what;
    }
}

}  // namespace
}  // namespace fp
