// A game killed at any moment keeps a sound progress file, and the next start resumes from it.
//
// One data dir lives through a chain of runs: each autoplay run is killed (SIGKILL) at a moment
// drawn from a seeded generator — most by the hidden --kill-at-second, exact and repeatable, some
// by kill() from outside at a wall-clock moment that may fall inside a write — and after each
// kill the file is checked with SQLite, then a short run without the built-in player must start
// from what was saved (nothing it counts goes down), and the next autoplay run plays on from there.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "reliability/program.h"
#include "reliability/saved_values.h"

namespace fp {
namespace {

namespace fs = std::filesystem;
using test::ProgressFile;
using namespace test::saved;

class CrashSafety : public ::testing::Test {
protected:
    fs::path assets = test::playableAssets();
    test::TempDir dir;
    fs::path data = dir / "data";

    std::map<std::string, test::Row> checkFile(const std::string& when) { return readChecked(data / "progress.db", when); }
};

TEST_F(CrashSafety, KilledAtTwentyMomentsTheProgressFileStaysSoundAndIsResumed) {
    std::mt19937_64 rng(20261222);
    std::uniform_real_distribution<double> simulated(3.0, 22.0);  // seconds into the run
    std::uniform_int_distribution<int> wallMs(250, 1800);         // from the start, with its setup
    std::bernoulli_distribution fromOutside(0.2);

    int kills = 0, outside = 0, midPlayKills = 0;
    std::map<std::string, test::Row> saved;
    for (int round = 0; round < 20; ++round) {
        test::RunOptions how;
        std::vector<std::string> more{"--autoplay", "--seed", std::to_string(round + 1)};
        std::string moment;
        if (fromOutside(rng)) {
            const int ms = wallMs(rng);
            how.killAfter = std::chrono::milliseconds(ms);
            more.insert(more.end(), {"--max-seconds", "600"});
            moment = "kill() after " + std::to_string(ms) + " ms";
            ++outside;
        } else {
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%.3f", simulated(rng));
            more.insert(more.end(), {"--kill-at-second", seconds});
            moment = std::string("--kill-at-second ") + seconds;
        }
        const test::Run killed = test::runProgram(test::headlessArgs(data, assets, more), how);
        ASSERT_EQ(killed.signal, SIGKILL) << moment << " exited " << killed.code << ":\n" << killed.err;
        ++kills;
        const std::string when = "round " + std::to_string(round) + ", " + moment;
        const auto atKill = checkFile(when);
        if (atKill != saved) ++midPlayKills;

        // Started again without the player, nothing is spent: what was saved is where it starts.
        const test::Run resumed = test::runProgram(test::headlessArgs(data, assets, {"--max-seconds", "1"}));
        ASSERT_EQ(resumed.code, 0) << when << ":\n" << resumed.err;
        EXPECT_EQ(resumed.err.find("not a usable progress file"), std::string::npos) << when << resumed.err;
        EXPECT_TRUE(test::namesStartingWith(data, "progress.db.corrupt").empty()) << when;
        const auto after = checkFile(when + ", resumed");
        EXPECT_EQ(wentDown(atKill, after), "") << when;
        saved = after;
    }
    EXPECT_EQ(kills, 20);
    EXPECT_GE(outside, 2) << "the draw gave too few kills from outside";
    RecordProperty("kills", kills);
    RecordProperty("outside", outside);
    std::printf("%d kills survived (%d by kill() from outside), %d of them with new progress saved\n", kills, outside,
                midPlayKills);
    // On a real level the chain plays on: most kills find something new saved.
    if (assets != test::fixtureAssets()) {
        EXPECT_GE(midPlayKills, 5) << "the runs saved almost nothing: the level does not play";
    }
}

TEST_F(CrashSafety, AKillAtASimulatedSecondLeavesTheSameFileEveryTime) {
    std::vector<std::map<std::string, test::Row>> files;
    for (int i = 0; i < 2; ++i) {
        const fs::path own = dir / ("run" + std::to_string(i));
        const test::Run killed =
            test::runProgram(test::headlessArgs(own, assets, {"--autoplay", "--kill-at-second", "6.5"}));
        ASSERT_EQ(killed.signal, SIGKILL) << killed.err;
        ProgressFile file(own / "progress.db");
        ASSERT_EQ(file.integrity(), "ok");
        files.push_back(file.rows());
    }
    EXPECT_EQ(files[0], files[1]);
}

}  // namespace
}  // namespace fp
