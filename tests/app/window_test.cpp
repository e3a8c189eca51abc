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

#include "platform/log.h"
#include "platform/store_sqlite.h"
#include "support/temp_dir.h"

namespace fp {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

const std::string kDemo = std::string(FP_TEST_DIR) + "/app/fixtures/window_demo";
// Runs the rest of a command line under a private 1280x720 X server.
const std::string kXvfb = std::string(FP_TEST_DIR) + "/app/with_xvfb.sh ";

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
    if (!haveTool("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
}

// A picture of a scene after some frames: 1280x720, many colours (not blank), and white letters on
// the title panel at the top centre.
struct ShotCase {
    const char* name;
    std::string assets;
    int frames;
};
void PrintTo(const ShotCase& c, std::ostream* os) { *os << c.name; }

class Screenshot : public ::testing::TestWithParam<ShotCase> {};

TEST_P(Screenshot, IsAFullPictureWithTheTitleOnItsPanel) {
    TempDir dir;
    requireWindow(dir);
    if (HasFatalFailure() || IsSkipped()) return;
    const fs::path shot = dir / "shot.png";
    const ShellRun r = shell("ASAN_OPTIONS=detect_leaks=0 ALSOFT_DRIVERS=null " + kXvfb + std::string(FP_BINARY) + " --assets " +
                                 GetParam().assets + " --data-dir " + (dir / "data").string() + " --screenshot " + shot.string() +
                                 " --frames " + std::to_string(GetParam().frames),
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
            if (y > 50 && y < 150 && x > 430 && x < 850 && p[0] > 220 && p[1] > 220 && p[2] > 220) ++titleInk;
        }
    stbi_image_free(pixels);
    EXPECT_GE(colours.size(), 30u) << "the picture looks blank";
    EXPECT_GT(titleInk, 300) << "no title letters on the panel";
}

// The demo scene, and the first level of the shipped game from a fresh data dir.
INSTANTIATE_TEST_SUITE_P(Window, Screenshot,
                         ::testing::Values(ShotCase{"Demo", kDemo, 60}, ShotCase{"FirstLevel", FP_ASSETS_DIR, 180}),
                         [](const auto& info) { return std::string(info.param.name); });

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

TEST(Window, DraggingTheMouseSteersThePlayerReleasingStopsItAndTheSoundButtonActsOnAClickOnly) {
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
    // The press dragged off the sound button did nothing; the click on it switched the sound off,
    // and the choice was saved.
    Log quiet;
    const auto store = openSqliteStore(dir / "data/progress.db", quiet);
    EXPECT_EQ(store->getInt("SoundOn", -1), 0);
}

// The built-in player's hand for an outside mouse driver: it says where it would push the stick,
// and the game, hearing no mouse, leaves the player where it stands.
TEST(Window, AutoplayForTheMouseDriverTellsTheStickAndStirsNothingItself) {
    TempDir dir;
    requireWindow(dir);
    if (HasFatalFailure() || IsSkipped()) return;
    const fs::path out = dir / "stdout";
    // The shipped first level (the program's own assets): its player has somewhere to go at once.
    const ShellRun r =
        shell("ASAN_OPTIONS=detect_leaks=0 ALSOFT_DRIVERS=null FLOATPARK_AUTOPLAY_MOUSE=1 FLOATPARK_REPORT_PLAYER=1 " + kXvfb +
                  std::string(FP_BINARY) + " --data-dir " + (dir / "data").string() + " --autoplay --seed 1 --screenshot " +
                  (dir / "x.png").string() + " --frames 120 >" + out.string(),
              dir);
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string said = test::readFile(out);
    EXPECT_EQ(said.rfind("window 1280 720 ", 0), 0u) << said;
    EXPECT_NE(said.find("\nstick 1 "), std::string::npos) << "the player never reached for the stick: " << said;
    const Sample start = sampleOf(r.err, "start"), end = sampleOf(r.err, "exit");
    ASSERT_FALSE(std::isnan(start.x)) << r.err;
    ASSERT_FALSE(std::isnan(end.x)) << r.err;
    EXPECT_LT(std::hypot(end.x - start.x, end.z - start.z), 0.05f) << r.err;
}

// A bad demand table stops the window before the level starts, as it stops a headless run.
TEST(Window, ABadDemandTableIsRefusedBeforeTheLevelStarts) {
    TempDir dir;
    requireWindow(dir);
    if (HasFatalFailure() || IsSkipped()) return;
    const fs::path assets = dir / "assets";
    fs::copy(fs::path(FP_TEST_DIR) / "reliability/fixtures/park", assets, fs::copy_options::recursive);
    std::string table = test::readFile(assets / "ConsumerData.csv");
    const size_t at = table.find("\n1,1,");
    ASSERT_NE(at, std::string::npos);
    table.replace(at, 5, "\n1,one,");
    test::writeFile(assets / "ConsumerData.csv", table);
    const ShellRun r = shell("ASAN_OPTIONS=detect_leaks=0 ALSOFT_DRIVERS=null " + kXvfb + std::string(FP_BINARY) + " --assets " +
                                 assets.string() + " --data-dir " + (dir / "data").string() + " --screenshot " +
                                 (dir / "x.png").string() + " --frames 30",
                             dir);
    EXPECT_EQ(r.code, 3) << r.err;
    EXPECT_NE(r.err.find("ConsumerData.csv: "), std::string::npos) << r.err;
    EXPECT_EQ(test::readFile(dir / "data/analytics.jsonl").find("game_started"), std::string::npos) << "the level started";
    EXPECT_FALSE(fs::exists(dir / "x.png"));
}

}  // namespace
}  // namespace fp

namespace fp {
namespace {

// A picture that cannot be written whole is a failure (exit 3, the file named), never a broken
// PNG and exit 0: a full device, a folder that is not there.
TEST(Window, AScreenshotThatCannotBeWrittenExits3) {
    TempDir dir;
    requireWindow(dir);
    if (HasFatalFailure() || IsSkipped()) return;
    for (const std::string& target : {std::string("/dev/full"), (dir / "no/such/folder/x.png").string()}) {
        const ShellRun r = shell(
            "ASAN_OPTIONS=detect_leaks=0 ALSOFT_DRIVERS=null " + kXvfb + game(dir) + " --screenshot " + target + " --frames 2",
            dir);
        EXPECT_EQ(r.code, 3) << target << ": " << r.err;
        EXPECT_NE(r.err.find(target), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace fp
