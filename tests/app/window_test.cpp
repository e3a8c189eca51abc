// The window front end from the outside: the picture it writes under Xvfb and the mouse joystick
// driven with real pointer events.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "support/temp_dir.h"

namespace fp {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

const std::string kDemo = std::string(FP_TEST_DIR) + "/app/fixtures/window_demo";

bool haveTool(const char* name) { return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0; }

struct ShellRun {
    int code = -1;
    std::string err;
};

// Runs a shell command line; stderr is collected.
ShellRun shell(const std::string& command, const TempDir& dir) {
    const fs::path err = dir / "stderr";
    const int status = std::system((command + " 2>" + err.string()).c_str());
    ShellRun r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    r.err = test::readFile(err);
    return r;
}

std::string game(const TempDir& dir) {
    return std::string(FP_BINARY) + " --assets " + kDemo + " --data-dir " + (dir / "data").string();
}

// The window needs a build with the front end and an X server to try it on.
void requireWindow(const TempDir& dir) {
    const ShellRun r = shell("env -u DISPLAY -u WAYLAND_DISPLAY " + game(dir) + " --screenshot " + (dir / "x.png").string(), dir);
    if (r.err.find("no window front end") != std::string::npos) GTEST_SKIP() << "built without the window front end";
    if (!haveTool("Xvfb") || !haveTool("xvfb-run")) GTEST_SKIP() << "Xvfb is not installed";
}

TEST(Window, ScreenshotIsAFullPictureOfTheDemoWithItsTitle) {
    TempDir dir;
    requireWindow(dir);
    if (HasFatalFailure() || IsSkipped()) return;
    const fs::path shot = dir / "shot.png";
    const ShellRun r = shell("ASAN_OPTIONS=detect_leaks=0 ALSOFT_DRIVERS=null xvfb-run -a -s '-screen 0 1280x720x24' " + game(dir) +
                            " --screenshot " + shot.string() + " --frames 60",
                        dir);
    ASSERT_EQ(r.code, 0) << r.err;
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(shot.c_str(), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr) << "not a PNG: " << shot;
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    std::set<int> colours;
    int titleInk = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = pixels + (static_cast<size_t>(y) * w + x) * 3;
            colours.insert((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));
            // The screen title sits on its dark panel at the top centre: white letters on it.
            if (y > 50 && y < 150 && x > 430 && x < 850 && p[0] > 220 && p[1] > 220 && p[2] > 220) ++titleInk;
        }
    stbi_image_free(pixels);
    EXPECT_GE(colours.size(), 30u) << "the picture looks blank";
    EXPECT_GT(titleInk, 300) << "no title letters on the panel";
}

struct Sample {
    float x = NAN, y = NAN, z = NAN;
};

Sample sampleOf(const std::string& text, const std::string& when) {
    std::istringstream in(text);
    std::string line;
    Sample s;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first, second;
        words >> first >> second;
        if (first == "player" && second == when) words >> s.x >> s.y >> s.z;
    }
    return s;
}

TEST(Window, DraggingTheMouseSteersThePlayerReleasingStopsItAndButtonsDoNotSteer) {
    TempDir dir;
    requireWindow(dir);
    if (HasFatalFailure() || IsSkipped()) return;
    if (!haveTool("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    const fs::path out = dir / "game.err";
    const ShellRun r = shell(std::string(FP_TEST_DIR) + "/app/window_drag_test.sh " + FP_BINARY + " " + kDemo + " " +
                            dir.path().string() + " " + out.string(),
                        dir);
    const std::string log = test::readFile(out);
    ASSERT_EQ(r.code, 0) << r.err << log;
    // The press on the screen button did not start the joystick: one joystick release only.
    size_t releases = 0;
    for (size_t at = log.find("player released"); at != std::string::npos; at = log.find("player released", at + 1)) ++releases;
    EXPECT_EQ(releases, 1u) << log;
    const Sample released = sampleOf(log, "released"), end = sampleOf(log, "exit");
    ASSERT_FALSE(std::isnan(released.x)) << log;
    ASSERT_FALSE(std::isnan(end.x)) << log;
    // The demo's camera has a yaw of 120°: the screen's right is the world direction (-0.5, 0, -0.866).
    const float along = released.x * -0.5f + released.z * -0.866f;
    const float across = released.x * -0.866f + released.z * 0.5f;
    EXPECT_GT(along, 1.0f) << log;
    EXPECT_LT(std::fabs(across), 0.3f * along) << log;
    // After the release the player comes to rest within a short slide (it would walk on ~9 units).
    EXPECT_LT(std::hypot(end.x - released.x, end.z - released.z), 1.0f) << log;
}

}  // namespace
}  // namespace fp
