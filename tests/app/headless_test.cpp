// The headless frame loop: levels counted from scene switches, the stops and their exit codes,
// the lines it prints, and the kill switch of the crash tests.
#include "app/shell/headless.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/store_sqlite.h"
#include "support/temp_dir.h"

namespace fp {
namespace {

// The intro: picks the saved level's scene, as the game's does.
struct IntroPick : Component {
    void onFirstActive() override {
        Engine& e = engine();
        // Scene 0 is the intro, so level n is scene n, held to the last one: with three scenes a
        // saved level 4 loads scene 2.
        e.loadScene(std::min(e.store().getInt("PlayerLevel", 1), e.sceneCount() - 1));
    }
};

// A level that completes itself after `frames` frames, as the level loader does.
struct FinishAfter : Component {
    // 120 frames are 2.0 s, as the loop runs 60 frames to the simulated second.
    int frames = 120;
    int seen = 0;
    void onFrame() override {
        // Tested for equality, so the level completes once even if frames go on after the count is
        // reached.
        if (++seen != frames) return;
        Engine& e = engine();
        const int level = e.store().getInt("PlayerLevel", 1);
        // The raised level is saved before the next scene is asked for. In the last scene it still
        // rises while the scene index stays: level 2 saves 3 and loads scene 2 again.
        e.store().setInt("PlayerLevel", level + 1);
        e.loadScene(std::min(level + 1, e.sceneCount() - 1));
    }
    // The key appears only if the game is told that it quits, so its presence proves a normal end.
    // Its value is the frames seen by the scene then playing.
    void onQuitting() override { engine().store().setInt("quitAtFrame", seen); }
};

struct CountFrames : Component {
    int n = 0;
    void onFrame() override { engine().store().setInt("frames", ++n); }
};

std::string readAll(std::FILE* f) {
    // Reads from the start of the file to its end, so after a second run on the same fixture the
    // text holds the output of both runs.
    std::fflush(f);
    std::rewind(f);
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    return text;
}

class HeadlessTest : public ::testing::Test {
protected:
    HeadlessTest() {
        engine.setSceneList({"intro", "level1", "level2"});
        // The builder reads failOn and levelFrames when a scene is built, not here, so a test can
        // still set them before run().
        engine.setSceneBuilder([this](Scene& scene, const std::string& file) {
            if (file == failOn) throw LoadError(file + ": /objects/0: unknown component \"Nope\"");
            if (file == "intro") scene.create("intro").add<IntroPick>();
            else scene.create("door").add<FinishAfter>().frames = levelFrames;
        });
    }
    ~HeadlessTest() override {
        std::fclose(out);
        std::fclose(err);
    }
    int run(const Options& options) {
        const int code = driveHeadless(engine, options, out, err);
        stdoutText = readAll(out);
        stderrText = readAll(err);
        return code;
    }
    static Options headless() {
        Options o;
        o.headless = true;
        return o;
    }

    Engine engine;
    int levelFrames = 120;
    std::string failOn;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    std::string stdoutText, stderrText;
};

TEST_F(HeadlessTest, StopsOnceTheLevelsAreDoneAndPrintsEachOne) {
    Options o = headless();
    o.levels = 3;  // the third is the last scene played again
    EXPECT_EQ(run(o), 0);
    EXPECT_EQ(stdoutText, "level 1 completed in 2.0 s\nlevel 2 completed in 2.0 s\nlevel 3 completed in 2.0 s\n");
    EXPECT_EQ(engine.store().getInt("PlayerLevel", 1), 4);
    // Level 3 has no scene of its own: scene 2 plays for it, and is loaded once more when it
    // completes.
    EXPECT_EQ(engine.scene()->buildIndex(), 2);
    EXPECT_TRUE(engine.store().has("quitAtFrame")) << "the game did not quit normally";
    EXPECT_NE(stderrText.find("stopped after 6.0 s simulated, 3 levels completed"), std::string::npos) << stderrText;
}

TEST_F(HeadlessTest, MaxSecondsQuitsNormallyAndFailsOnlyAnUnreachedGoal) {
    levelFrames = 150;
    Options o = headless();
    o.maxSeconds = 3;
    EXPECT_EQ(run(o), 0);
    EXPECT_EQ(stdoutText, "level 1 completed in 2.5 s\n");
    // 3 s are 180 frames: 150 go to level 1 and one to neither level, which leaves 29 for level 2,
    // whose count starts anew.
    EXPECT_EQ(engine.store().getInt("quitAtFrame", 0), 180 - 1 - 150) << "quit after exactly 3 s of frames";

    // Two levels of 150 frames need 5 s, more than the 3 s allowed, so the same time limit now
    // means failure.
    o.levels = 2;
    EXPECT_EQ(run(o), 1);
}

TEST_F(HeadlessTest, ReportsProgressEveryMinuteOfSimulatedTime) {
    levelFrames = 1000000;
    Options o = headless();
    // 130 s lies past the second minute and short of the third, so exactly the reports at 60 and
    // 120 are due.
    o.maxSeconds = 130;
    EXPECT_EQ(run(o), 0);
    EXPECT_NE(stderrText.find("at 60.0 s simulated, 0 levels completed"), std::string::npos) << stderrText;
    EXPECT_NE(stderrText.find("at 120.0 s simulated"), std::string::npos) << stderrText;
    EXPECT_EQ(stderrText.find("at 180.0"), std::string::npos);
}

TEST_F(HeadlessTest, ASceneThatDoesNotLoadEndsTheRunWithBadData) {
    failOn = "level2";
    Options o = headless();
    o.levels = 5;
    EXPECT_EQ(run(o), 3);
    // Level 1 did play to its end, but its line is due only once the next scene has loaded, and
    // that load throws.
    EXPECT_EQ(stdoutText, "");
    EXPECT_NE(stderrText.find("level2: /objects/0: unknown component"), std::string::npos) << stderrText;
}

TEST(HeadlessKill, KillsItselfAtTheGivenSecondWithItsProgressSaved) {
    test::TempDir dir;
    // Empties the stdio buffers before the fork; otherwise the child would hold a copy of pending
    // output that could be printed twice.
    std::fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        Log log;
        auto store = openSqliteStore(dir / "progress.db", log);
        Engine engine(EngineServices{store.get(), nullptr, &log, nullptr});
        engine.setSceneList({"intro"});
        engine.setSceneBuilder([](Scene& scene, const std::string&) { scene.create("count").add<CountFrames>(); });
        Options o;
        o.headless = true;
        o.killAtSecond = 1.5;
        driveHeadless(engine, o);
        // Reached only if the kill did not happen. _exit keeps the child from running on into the
        // parent's tests, and its normal exit fails the WIFSIGNALED check below.
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exited with " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    Log log;
    // 1.5 s at 60 frames a second are 90 frames. SIGKILL leaves no chance to save on the way out,
    // so the count must already have been in the file.
    EXPECT_EQ(openSqliteStore(dir / "progress.db", log)->getInt("frames", 0), 90);
}

TEST(LevelTracker, CountsSwitchesAwayFromLevelScenes) {
    LevelTracker t;
    EXPECT_EQ(t.sceneLoaded(0, 0.0, 4), std::nullopt);  // the intro
    EXPECT_EQ(t.sceneLoaded(4, 0.1, 4), std::nullopt);  // the saved level
    // The arguments are scene index, time and saved level. The result is the level just left, 4,
    // which lasted from 0.1 to 30.6, hence 30.5 s.
    EXPECT_EQ(t.sceneLoaded(5, 30.6, 5), 4);            // the level loader moved the level on
    EXPECT_DOUBLE_EQ(t.lastDuration(), 30.5);
    // The scene index is 5 both times, so only the saved level, gone from 5 to 6, tells that a
    // level was completed.
    EXPECT_EQ(t.sceneLoaded(5, 40.0, 6), 5);  // beyond the last scene it repeats
    EXPECT_EQ(t.completed(), 2);
    EXPECT_EQ(levelCompletedLine(12, 412.46), "level 12 completed in 412.5 s");
}

}  // namespace
}  // namespace fp
