// A game killed at any moment keeps a sound progress file, and the next start resumes from it.
//
// One data dir lives through a chain of runs: each autoplay run is killed (SIGKILL) at a moment
// drawn from a seeded generator — most by the hidden --kill-at-second, exact and repeatable, some
// by kill() from outside at a wall-clock moment that may fall inside a write — and after each
// kill the file is checked with SQLite, then a short run without the built-in player must start
// from what was saved (nothing it counts goes down), and the next autoplay run plays on from there.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <regex>
#include <sstream>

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
            // Long enough that only the kill ends it, however fast the build.
            more.insert(more.end(), {"--max-seconds", "100000000"});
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

// The moments of play where the most progress changes at once, found by their frame in the log of
// a run that the headless runner notes them in.
struct Moment {
    const char* name;
    const char* noted;  // the debug.log line that marks it, as a regular expression
};

const Moment kMoments[] = {
    {"the end of a level", R"(frame (\d+): saved progress cleared)"},
    {"the first purchase", R"(frame (\d+): saved progress: first write of \w*Sold\b)"},
    {"a worker hired", R"(frame (\d+): saved progress: first write of (CashierSold|PumperisSold|CarrierisSold)\b)"},
};

// The frame of the first line of `log` that matches `noted`, or 0.
uint64_t frameOf(const std::string& log, const char* noted) {
    std::smatch m;
    if (!std::regex_search(log, m, std::regex(noted))) return 0;
    return std::stoull(m[1]);
}

// --kill-at-second for a kill once `frame` frames are played (printed exactly, so it is that frame).
std::string atFrame(uint64_t frame) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", static_cast<double>(frame) / 60.0);
    return text;
}

int savedLevel(const std::map<std::string, test::Row>& rows) {
    const auto it = rows.find("PlayerLevel");
    return it == rows.end() ? 1 : static_cast<int>(it->second.asInt());
}

// A kill 1, 15 or 29 frames after each moment (all inside the half second the store keeps writes
// for) finds a whole frame's progress in the file, never less than just before the moment and never
// a lower level, and the next start plays the level saved, from there.
TEST_F(CrashSafety, KilledJustAfterALevelEndAPurchaseOrAHireNothingIsLost) {
    const std::vector<std::string> play{"--autoplay", "--seed", "1"};
    auto more = [&](std::vector<std::string> extra) {
        extra.insert(extra.begin(), play.begin(), play.end());
        return extra;
    };
    // Up to the last moment, on a data dir of its own: each moment's frame, in a game that every
    // run below repeats frame for frame until it is killed.
    const fs::path scout = dir / "scout";
    const test::Run found = test::runProgram(test::headlessArgs(scout, assets, more({"--levels", "2"})));
    ASSERT_EQ(found.code, 0) << found.err;
    const std::string log = test::readFile(scout / "debug.log");

    int kills = 0;
    for (const Moment& moment : kMoments) {
        const uint64_t frame = frameOf(log, moment.noted);
        if (frame == 0) {
            EXPECT_EQ(assets, test::fixtureAssets()) << moment.name << " never came in two levels of play";
            continue;
        }
        auto killedAt = [&](uint64_t at, const fs::path& data) {
            const test::Run run = test::runProgram(test::headlessArgs(data, assets, more({"--kill-at-second", atFrame(at)})));
            EXPECT_EQ(run.signal, SIGKILL) << moment.name << ", frame " << at << ": exited " << run.code << "\n" << run.err;
            return readChecked(data / "progress.db", std::string(moment.name) + ", killed at frame " + std::to_string(at));
        };
        const auto before = killedAt(frame - 1, dir / ("before" + std::to_string(frame)));
        for (const uint64_t after : {1, 15, 29}) {
            const std::string when =
                std::string(moment.name) + " (frame " + std::to_string(frame) + ") + " + std::to_string(after) + " frames";
            const fs::path data = dir / ("kill" + std::to_string(frame + after));
            const auto atKill = killedAt(frame + after, data);
            ++kills;
            EXPECT_GE(savedLevel(atKill), savedLevel(before)) << when;
            EXPECT_EQ(wentDown(before, atKill, true), "") << when << ": the kill lost progress";
            EXPECT_TRUE(atKill.contains("PlayerLevel") || atKill.contains("playerMoney")) << when << ": an empty file";

            const test::Run resumed = test::runProgram(test::headlessArgs(data, assets, {"--max-seconds", "1"}));
            ASSERT_EQ(resumed.code, 0) << when << ":\n" << resumed.err;
            EXPECT_EQ(test::startedLevel(data), savedLevel(atKill)) << when << ": resumed another level";
            const auto resumedRows = readChecked(data / "progress.db", when + ", resumed");
            EXPECT_EQ(savedLevel(resumedRows), savedLevel(atKill)) << when;
            EXPECT_EQ(wentDown(atKill, resumedRows), "") << when;
        }
    }
    std::printf("%d kills just after a level end, a purchase or a hire survived\n", kills);
}

// Play time goes out with the other writes, so a killed game loses at most their half second of it.
TEST_F(CrashSafety, AKilledGameKeepsItsPlayTimeToTheLastHalfSecond) {
    // The count is 1 from the start and one more at each whole second: 41 at 40.25 s.
    const test::Run killed = test::runProgram(test::headlessArgs(data, assets, {"--autoplay", "--kill-at-second", "40.25"}));
    ASSERT_EQ(killed.signal, SIGKILL) << killed.err;
    const auto rows = checkFile("killed at 40.25 s");
    ASSERT_TRUE(rows.contains("Time")) << "no play time saved";
    const double time = std::get<double>(rows.at("Time").value);
    EXPECT_GE(time, 40);
    EXPECT_LE(time, 41);
}

// Ctrl-C, a polite kill and a closed terminal all quit the game as usual: exit 0, the play time
// saved and the game-finished report sent.
TEST_F(CrashSafety, StopSignalsQuitTheGameWithItsProgressSaved) {
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        const fs::path own = dir / ("signal" + std::to_string(sig));
        fs::create_directories(own);
        std::fflush(nullptr);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const int devnull = ::open("/dev/null", O_RDWR);
            ::dup2(devnull, 1);
            ::dup2(devnull, 2);
            const std::string d = own.string(), a = test::fixtureAssets().string();
            ::execl(FP_BINARY, FP_BINARY, "--headless", "--max-seconds", "100000000", "--data-dir", d.c_str(), "--assets",
                    a.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // Once it reports its start, its handlers are in place and it plays.
        bool started = false;
        for (int i = 0; i < 3000 && !started; ++i) {
            started = test::readFile(own / "analytics.jsonl").find("game_started") != std::string::npos;
            if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));  // a second or more of play to count
        ::kill(pid, sig);
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(started) << strsignal(sig);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << strsignal(sig) << " ended it with " << status;
        EXPECT_NE(test::readFile(own / "analytics.jsonl").find("\"game_finished\""), std::string::npos) << strsignal(sig);
        const auto rows = readChecked(own / "progress.db", strsignal(sig));
        EXPECT_TRUE(rows.contains("Time")) << strsignal(sig);
    }
}

TEST_F(CrashSafety, AKillAtASimulatedSecondLeavesTheSameFileEveryTime) {
    std::vector<std::map<std::string, test::Row>> files;
    for (int i = 0; i < 2; ++i) {
        const fs::path own = dir / ("run" + std::to_string(i));
        const test::Run killed = test::runProgram(test::headlessArgs(own, assets, {"--autoplay", "--kill-at-second", "6.5"}));
        ASSERT_EQ(killed.signal, SIGKILL) << killed.err;
        ProgressFile file(own / "progress.db");
        ASSERT_EQ(file.integrity(), "ok");
        files.push_back(file.rows());
    }
    EXPECT_EQ(files[0], files[1]);
}

}  // namespace
}  // namespace fp
