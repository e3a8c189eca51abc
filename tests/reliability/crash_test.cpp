// A game killed at any moment keeps a sound progress file, and the next start resumes from it.
//
// One data dir lives through a chain of runs: each autoplay run is killed (SIGKILL) at a moment
// drawn from a seeded generator — most by the hidden --kill-at-second, exact and repeatable, some
// by kill() from outside at a wall-clock moment that may fall inside a write — and after each
// kill the file is checked with SQLite, then a short run without the built-in player must start
// from what was saved (nothing it counts goes down), and the next autoplay run plays on from there.
#include <gtest/gtest.h>

#include <random>
#include <regex>

#include "reliability/program.h"

namespace fp {
namespace {

namespace fs = std::filesystem;
using test::ProgressFile;
using test::Row;

bool isTutorialStep(const std::string& key) {
    return key == "Tutorial" || key == "Level2" || key == "Level3" || key == "Level4" || key == "Level5" ||
           key == "Levelx";
}

bool isFlag(const std::string& key) {
    if (key == "PumperisSold" || key == "CarrierisSold") return false;  // "1_<count>"
    return key.ends_with("isSold") || key.ends_with("Sold") || key == "willMoneySpawn" || key == "PumperJustBought" ||
           key == "CarrierJustBought";
}

bool isComposite(const std::string& key) {
    return key == "Player" || key == "BoxesArea" || key == "PumperisSold" || key == "CarrierisSold" ||
           key == "ServerPumper" || key == "ServerCarrier" || key.ends_with("Prod") || key.ends_with("Slide");
}

// What is wrong with a saved row, or "" when it is one the game writes.
std::string rowProblem(const std::string& key, const Row& row) {
    static const std::regex composite(R"(-?[0-9]+(\.[0-9]+)?(_-?[0-9]+(\.[0-9]+)?)*)");
    auto typed = [&](const char* type, int storage) -> std::string {
        if (row.type != type || row.storage != storage) return "stored as " + row.type + "/" + std::to_string(row.storage);
        return "";
    };
    if (key == "Time") return typed("float", SQLITE_FLOAT);
    if (key == "playerMoney") {
        if (auto p = typed("int", SQLITE_INTEGER); !p.empty()) return p;
        return row.asInt() < 0 ? "a negative balance" : "";
    }
    if (key == "PlayerLevel" || key == "SoundOn" || isTutorialStep(key)) {
        if (auto p = typed("int", SQLITE_INTEGER); !p.empty()) return p;
        return row.asInt() < 0 ? "negative" : "";
    }
    if (isFlag(key)) {
        if (auto p = typed("int", SQLITE_INTEGER); !p.empty()) return p;
        return row.asInt() == 0 || row.asInt() == 1 ? "" : "a flag of " + std::to_string(row.asInt());
    }
    if (isComposite(key)) {
        if (auto p = typed("string", SQLITE_TEXT); !p.empty()) return p;
        const std::string& text = std::get<std::string>(row.value);
        return std::regex_match(text, composite) ? "" : "\"" + text + "\" is not numbers joined by _";
    }
    return "a key the game does not write";
}

// The first field of a composite (its level or bought flag), or the value itself.
double progressOf(const Row& row) {
    if (const auto* i = std::get_if<long long>(&row.value)) return static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(&row.value)) return *d;
    return std::stod(std::get<std::string>(row.value));
}

// Where a saved value resumes: the first level's tutorial goes back from the steps that wait on
// carried rings (4 to 7) to the step that makes them, since carried objects are not saved.
double resumesAt(const std::string& key, double saved) {
    if (key == "Tutorial" && saved >= 4 && saved <= 7) return 3;
    return saved;
}

// Keys whose value only goes up within a level: money (when nothing is played), every bought
// flag, upgrade and hire level, tutorial step and the play time.
bool onlyGoesUp(const std::string& key) {
    if (key == "PumperJustBought" || key == "CarrierJustBought" || key == "SoundOn") return false;
    return key == "playerMoney" || key == "Time" || key == "PlayerLevel" || isTutorialStep(key) || isFlag(key) ||
           isComposite(key);
}

class CrashSafety : public ::testing::Test {
protected:
    fs::path assets = test::playableAssets();
    test::TempDir dir;
    fs::path data = dir / "data";

    // The file must be sound and hold only what the game writes; returns its rows.
    std::map<std::string, Row> checkFile(const std::string& when) {
        ProgressFile file(data / "progress.db");
        EXPECT_EQ(file.integrity(), "ok") << when;
        auto rows = file.rows();
        EXPECT_EQ(file.error(), "") << when;
        for (const auto& [key, row] : rows) {
            const std::string problem = rowProblem(key, row);
            EXPECT_EQ(problem, "") << when << ": key " << key;
        }
        return rows;
    }
};

TEST_F(CrashSafety, KilledAtTwentyMomentsTheProgressFileStaysSoundAndIsResumed) {
    std::mt19937_64 rng(20261222);
    std::uniform_real_distribution<double> simulated(4.0, 30.0);  // seconds into the run
    std::uniform_int_distribution<int> wallMs(250, 1800);         // from the start, with its setup
    std::bernoulli_distribution fromOutside(0.2);

    int kills = 0, outside = 0, midPlayKills = 0;
    std::map<std::string, Row> saved;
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
        const bool sameLevel = (atKill.contains("PlayerLevel") ? atKill.at("PlayerLevel").asInt() : 1) ==
                               (after.contains("PlayerLevel") ? after.at("PlayerLevel").asInt() : 1);
        if (sameLevel) {
            for (const auto& [key, row] : atKill) {
                if (!onlyGoesUp(key)) continue;
                ASSERT_TRUE(after.contains(key)) << when << ": " << key << " was lost";
                EXPECT_GE(progressOf(after.at(key)), resumesAt(key, progressOf(row))) << when << ": " << key << " went down";
            }
        }
        saved = after;
    }
    EXPECT_EQ(kills, 20);
    EXPECT_GE(outside, 2) << "the draw gave too few kills from outside";
    RecordProperty("kills", kills);
    RecordProperty("outside", outside);
    // On a real level the chain plays on: most kills find something new saved.
    if (assets != test::fixtureAssets()) {
        EXPECT_GE(midPlayKills, 5) << "the runs saved almost nothing: the level does not play";
    }
}

TEST_F(CrashSafety, AKillAtASimulatedSecondLeavesTheSameFileEveryTime) {
    std::vector<std::map<std::string, Row>> files;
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
