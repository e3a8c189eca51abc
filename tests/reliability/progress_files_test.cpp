// Progress files and data dirs the game cannot use, met by the built program: whatever it finds,
// it keeps what was saved — a bad file moved aside untouched, a busy one left alone, a failing
// disk reported without losing what is already on it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ostream>
#include <random>
#include <regex>
#include <sstream>

#include "reliability/program.h"
#include "reliability/saved_values.h"
#include "support/foreign_journals.h"

namespace fp {
namespace {

namespace fs = std::filesystem;
using namespace test::saved;

// A short run, ended by SIGALRM should it hang (bad data can keep a
// level from ever reaching its goal): the case fails on its own instead of stalling the program
// until ctest's timeout.
test::RunOptions bounded(test::RunOptions options = {}) {
    options.alarmSeconds = 240;
    return options;
}

// A data dir with real progress in it: a short autoplay run, quit normally.
void playABit(const fs::path& data, double seconds) {
    const test::Run run = test::runProgram(
        test::headlessArgs(data, test::playableAssets(), {"--autoplay", "--max-seconds", std::to_string(seconds)}), bounded());
    ASSERT_EQ(run.code, 0) << "signal " << run.signal << ": " << run.err;
}

std::string randomBytes(size_t n, uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::string out(n, '\0');
    for (char& c : out) c = static_cast<char>(rng() & 0xff);
    return out;
}

// Files the game must move aside: each builds progress.db (and maybe companions) in `data`.
struct BadProgress {
    const char* name;
    std::function<void(const fs::path& data)> make;
};
// A failing case names itself.
void PrintTo(const BadProgress& c, std::ostream* os) { *os << c.name; }


const BadProgress kBadProgress[] = {
    {"RandomBytesWithCompanions",
     [](const fs::path& data) {
         test::writeFile(data / "progress.db", randomBytes(5000, 8));
         test::writeFile(data / "progress.db-wal", randomBytes(4000, 9));
         test::writeFile(data / "progress.db-shm", randomBytes(3000, 10));
     }},
    {"TruncatedMidPage",
     [](const fs::path& data) {
         // Real progress with enough rows for several pages, cut inside its second page.
         playABit(data, 4);
         {
             sqlite3* db = nullptr;
             sqlite3_open((data / "progress.db").c_str(), &db);
             sqlite3_exec(db,
                          "PRAGMA journal_mode=DELETE;"
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                          "INSERT INTO prefs SELECT 'Pump' || i || 'Prod', 'string', '0_3_3_35' FROM n",
                          nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }
         fs::resize_file(data / "progress.db", 4096 + 1500);
     }},
    {"AnotherTableLayout",
     [](const fs::path& data) {
         sqlite3* db = nullptr;
         sqlite3_open((data / "progress.db").c_str(), &db);
         sqlite3_exec(db,
                      "CREATE TABLE prefs (name TEXT PRIMARY KEY, value BLOB);"
                      "INSERT INTO prefs VALUES ('playerMoney', x'01020304')",
                      nullptr, nullptr, nullptr);
         sqlite3_close(db);
     }},
    // The game's columns with a rule of someone else's that refuses its saves (it used to pass the
    // layout check, and every save of the session failed, said only at quit with exit 3).
    {"PrefsWithAnExtraCheck",
     [](const fs::path& data) {
         sqlite3* db = nullptr;
         sqlite3_open((data / "progress.db").c_str(), &db);
         test::runSql(db,
                      "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL CHECK (type IN "
                      "('int','float','string')), value NOT NULL CHECK (length(value) < 3)) WITHOUT ROWID;"
                      "INSERT INTO prefs VALUES ('PlayerLevel', 'int', 2)");
         sqlite3_close(db);
     }},
};

class BadProgressFile : public ::testing::TestWithParam<BadProgress> {};

TEST_P(BadProgressFile, IsKeptAsItWasUnderANewNameAndTheGamePlaysAfresh) {
    test::TempDir dir;
    const fs::path data = dir / "data";
    fs::create_directories(data);
    GetParam().make(data);
    std::map<std::string, std::string> before;
    for (const char* part : {"", "-wal", "-shm"})
        if (fs::exists(data / ("progress.db" + std::string(part))))
            before[part] = test::readFile(data / ("progress.db" + std::string(part)));

    const test::Run run = test::runProgram(test::headlessArgs(data, test::playableAssets(), {"--max-seconds", "1"}));
    EXPECT_EQ(run.code, 0) << run.err;

    const auto aside = test::namesStartingWith(data, "progress.db.corrupt-");
    ASSERT_FALSE(aside.empty()) << run.err;
    const std::string kept = aside.front();  // the file; its companions sort after it
    EXPECT_NE(run.err.find((data / "progress.db").string()), std::string::npos) << run.err;
    EXPECT_NE(run.err.find((data / kept).string()), std::string::npos) << run.err;
    EXPECT_NE(test::readFile(data / "debug.log").find((data / kept).string()), std::string::npos);
    // Byte for byte, with the companions that came with it: whatever SQLite could recover
    // from them is still there for whoever wants to try.
    EXPECT_EQ(test::readFile(data / kept), before.at("")) << "the bad file was changed";
    for (const auto& [part, bytes] : before) {
        if (part.empty()) continue;
        ASSERT_TRUE(fs::exists(data / (kept + part))) << part;
        // SQLite resets a -wal it cannot use once it has opened the file; one that is not a
        // database at all never reaches it.
        if (before.at("").rfind("SQLite format 3", 0) != 0) {
            EXPECT_EQ(test::readFile(data / (kept + part)), bytes) << part;
        }
    }
    // The fresh file is the game's own.
    const auto rows = readChecked(data / "progress.db", GetParam().name);
    EXPECT_TRUE(rows.contains("Time"));
}

INSTANTIATE_TEST_SUITE_P(Files, BadProgressFile, ::testing::ValuesIn(kBadProgress),
                         [](const auto& info) { return std::string(info.param.name); });

// A game killed 3 simulated seconds into play: its -wal holds what it saved since its last checkpoint.
void killedPlaying(const fs::path& data) {
    const test::Run run = test::runProgram(
        test::headlessArgs(data, test::playableAssets(), {"--autoplay", "--kill-at-second", "3", "--max-seconds", "100"}));
    ASSERT_EQ(run.signal, SIGKILL) << run.err;
    ASSERT_TRUE(fs::exists(data / "progress.db-wal"));
}

// Journals beside a progress file with real progress in it, each made after the progress was saved.
struct BesideProgress {
    const char* name;
    std::function<void(const fs::path& data)> make;
    bool movedAside;  // else applied: the file is played with them
};
void PrintTo(const BesideProgress& c, std::ostream* os) { *os << c.name; }

const BesideProgress kBesideProgress[] = {
    {"TheWalOfAKilledGame", killedPlaying, false},
    {"AWalOfAnotherDatabase",
     [](const fs::path& data) { test::writeFile(data / "progress.db-wal", test::walOfAnotherDatabase()); }, true},
    {"AHotJournalOfAnotherDatabase",
     [](const fs::path& data) { test::writeFile(data / "progress.db-journal", test::hotJournalOfAnotherDatabase()); }, true},
    // What a kill between the renames of a move-aside left when the file went first.
    {"AWalWithoutItsFile",
     [](const fs::path& data) {
         killedPlaying(data);
         fs::remove(data / "progress.db");
     },
     true},
};

class JournalBesideProgress : public ::testing::TestWithParam<BesideProgress> {};

// The game's own journal is applied; any other is moved aside unread with the file, both byte for
// byte (it used to be played into the file, which was then found unusable and moved aside holding
// only the other table: the progress was gone). The progress in the file moved aside is still there.
TEST_P(JournalBesideProgress, IsAppliedOnlyWhenItIsTheFilesOwnAndNothingIsLost) {
    test::TempDir dir;
    const fs::path data = dir / "data";
    playABit(data, 5);
    const auto saved = readChecked(data / "progress.db", "before");
    GetParam().make(data);
    std::map<std::string, std::string> before;
    for (const char* part : {"", "-wal", "-journal"})
        if (fs::exists(data / ("progress.db" + std::string(part))))
            before[part] = test::readFile(data / ("progress.db" + std::string(part)));

    const test::Run run = test::runProgram(test::headlessArgs(data, test::playableAssets(), {"--max-seconds", "1"}));
    EXPECT_EQ(run.code, 0) << run.err;
    const auto aside = test::namesStartingWith(data, "progress.db.corrupt-");
    if (!GetParam().movedAside) {
        EXPECT_TRUE(aside.empty()) << run.err;
        EXPECT_EQ(wentDown(saved, readChecked(data / "progress.db", "after"), true), "");
        return;
    }
    ASSERT_FALSE(aside.empty()) << run.err;
    EXPECT_NE(run.err.find((data / "progress.db").string() + " is not a usable progress file"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find((data / aside.front()).string()), std::string::npos) << run.err;
    EXPECT_NE(test::readFile(data / "debug.log").find((data / aside.front()).string()), std::string::npos);
    const std::string base = aside.front().substr(0, aside.front().find('-', std::string("progress.db.corrupt-").size()));
    for (const auto& [part, bytes] : before) EXPECT_EQ(test::readFile(data / (base + part)), bytes) << "progress.db" << part;
    if (before.contains("")) {
        // The file alone, as it was moved, still holds what was saved.
        test::TempDir look;
        fs::copy_file(data / base, look / "progress.db");
        EXPECT_EQ(wentDown(saved, readChecked(look / "progress.db", "moved aside")), "");
    }
    EXPECT_TRUE(readChecked(data / "progress.db", "fresh").contains("Time"));
}

INSTANTIATE_TEST_SUITE_P(Files, JournalBesideProgress, ::testing::ValuesIn(kBesideProgress),
                         [](const auto& info) { return std::string(info.param.name); });

// Saved values of another kind than the game reads them as, written by hand or another program:
// read where they stand for a value of that kind exactly (they used to be dropped without a word:
// level 1, no coins), otherwise warned about on stderr and in debug.log, naming the key. No byte
// of a value reaches debug.log raw.
TEST(SavedValuesOfAnotherKind, AreReadWhereExactAndOtherwiseNamed) {
    struct Case {
        const char* key;
        const char* row;  // type and value, as SQL
        int level;        // the level the game starts
        bool warns;       // on stderr (and in debug.log)
    };
    const Case cases[] = {
        {"PlayerLevel", "'float', 3.0", 3, false},         {"PlayerLevel", "'string', '3'", 3, false},
        {"playerMoney", "'float', 285.0", 1, false},       {"PlayerLevel", "'float', 3.5", 1, true},
        {"playerMoney", "'string', '285 coins'", 1, true}, {"Time", "'string', CAST(x'34300031' AS TEXT)", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.row);
        test::TempDir dir;
        const fs::path data = dir / "data";
        fs::create_directories(data);
        {
            sqlite3* db = nullptr;
            sqlite3_open((data / "progress.db").c_str(), &db);
            ASSERT_TRUE(test::runSql(db,
                                     "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL CHECK "
                                     "(type IN ('int','float','string')), value NOT NULL) WITHOUT ROWID;"
                                     "INSERT INTO prefs VALUES ('Tutorial', 'int', 5), ('" +
                                         std::string(c.key) + "', " + c.row + ")"));
            sqlite3_close(db);
        }
        const test::Run run = test::runProgram(test::headlessArgs(data, test::playableAssets(), {"--max-seconds", "1"}));
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(test::startedLevel(data), c.level) << run.err;
        const std::string named = "saved value \"" + std::string(c.key) + "\" is ";
        const std::string log = test::readFile(data / "debug.log");
        EXPECT_EQ(run.err.find(named) != std::string::npos, c.warns) << run.err;
        bool warned = false;
        std::istringstream lines(log);
        for (std::string line; std::getline(lines, line);)
            warned = warned || (line.find(" warning: ") != std::string::npos && line.find(named) != std::string::npos);
        EXPECT_EQ(warned, c.warns) << log;
        EXPECT_EQ(log.find('\0'), std::string::npos) << "a NUL went into debug.log";
        EXPECT_EQ(run.err.find("not a usable progress file"), std::string::npos) << run.err;
    }
}

// One huge value under a key the game does not know (1 MB) would be read whole by every save: the
// file is moved aside as it is, the message names the key, and the rest of the progress plays on.
TEST(LargeSavedValue, IsLeftInTheFileMovedAsideAndTheProgressPlaysOn) {
    test::TempDir dir;
    const fs::path data = dir / "data";
    playABit(data, 5);
    const auto saved = readChecked(data / "progress.db", "before");
    {
        sqlite3* db = nullptr;
        sqlite3_open((data / "progress.db").c_str(), &db);
        ASSERT_TRUE(test::runSql(db, "INSERT INTO prefs VALUES ('Unknown', 'string', printf('%.1000000c', 'x'))"));
        sqlite3_close(db);
    }
    const std::string original = test::readFile(data / "progress.db");
    const auto started = std::chrono::steady_clock::now();
    const test::Run run =
        test::runProgram(test::headlessArgs(data, test::playableAssets(), {"--autoplay", "--max-seconds", "60"}));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.err.find("\"Unknown\" holds 1000007 bytes, more than the 65536 a saved value may have"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("carried the rest of its progress over to a fresh file"), std::string::npos) << run.err;
    const auto aside = test::namesStartingWith(data, "progress.db.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(test::readFile(data / aside[0]), original);
    const auto rows = readChecked(data / "progress.db", "after");
    EXPECT_FALSE(rows.contains("Unknown"));
    EXPECT_EQ(wentDown(saved, rows, true), "");
    std::printf("a minute of play beside a 1 MB value: %.1f s\n", seconds);
}

// What the start says when the system refuses it, and what the store makes. (Running out of file
// handles is tried in the store's own test: the sanitizers of the test build need handles of their
// own, so a program run under a low limit fails inside them first.)
TEST(ProgressFileMessages, NameTheRealReasonAndFilesArePrivate) {
    // A relative HOME is not "not set".
    test::TempDir dir;
    test::RunOptions relativeHome;
    relativeHome.environment = {{"HOME", "rel/home"}, {"FLOATPARK_DATA", std::nullopt}, {"XDG_DATA_HOME", std::nullopt}};
    const test::Run home =
        test::runProgram({"--headless", "--max-seconds", "1", "--assets", test::playableAssets().string()}, relativeHome);
    EXPECT_EQ(home.code, 3) << home.err;
    EXPECT_NE(home.err.find("HOME (rel/home) is not an absolute path"), std::string::npos) << home.err;

    // Every file of the data dir is private, the progress file and its journal too.
    const mode_t mask = ::umask(022);
    killedPlaying(dir / "data");
    ::umask(mask);
    for (const auto& entry : fs::directory_iterator(dir / "data")) {
        struct stat st {};
        ASSERT_EQ(::stat(entry.path().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << entry.path();
    }
}

size_t occurrences(const std::string& text, const std::string& word) {
    size_t n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

// Waits until `file` holds `word` more than `seen` times (a running game has reached that point).
bool waitForAnother(const fs::path& file, const std::string& word, size_t seen) {
    for (int i = 0; i < 1500; ++i) {
        if (occurrences(test::readFile(file), word) > seen) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST(BusyProgressFile, ASecondGameOnARunningGamesDataDirExitsWith3AndTouchesNothing) {
    test::TempDir dir;
    const fs::path data = dir / "data";
    playABit(data, 5);
    const auto saved = readChecked(data / "progress.db", "before");

    const size_t startsBefore = occurrences(test::readFile(data / "analytics.jsonl"), "game_started");
    // The first game runs on in a park where nothing happens, until it is stopped.
    std::fflush(nullptr);
    const pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        const int devnull = ::open("/dev/null", O_RDWR);
        ::dup2(devnull, 1);
        ::dup2(devnull, 2);
        const std::string d = data.string(), a = test::fixtureAssets().string();
        ::execl(FP_BINARY, FP_BINARY, "--headless", "--max-seconds", "100000000", "--data-dir", d.c_str(), "--assets", a.c_str(),
                static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_TRUE(waitForAnother(data / "analytics.jsonl", "game_started", startsBefore)) << "the first game did not start";
    auto progressFiles = [&] {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(data))
            if (const std::string name = entry.path().filename().string(); name.rfind("progress.db", 0) == 0)
                files[name] = test::readFile(entry.path());
        return files;
    };
    // The first game counts its play time into the file: held still, any change is the second game's.
    ::kill(first, SIGSTOP);
    const auto files = progressFiles();

    const test::Run second =
        test::runProgram(test::headlessArgs(data, test::playableAssets(), {"--autoplay", "--max-seconds", "5"}));
    EXPECT_EQ(second.code, 3) << second.err;
    EXPECT_NE(second.err.find("another running game holds the data dir " + data.string()), std::string::npos) << second.err;
    const auto filesAfter = progressFiles();
    std::string changed;
    for (const auto& [name, bytes] : filesAfter)
        if (!files.contains(name) || files.at(name) != bytes) changed += " " + name;
    for (const auto& [name, bytes] : files)
        if (!filesAfter.contains(name)) changed += " " + name + " (gone)";
    EXPECT_EQ(changed, "") << "the second game touched the progress files";

    // The first game is stopped as a player would (Ctrl-C) and saves as usual.
    ::kill(first, SIGCONT);
    ::kill(first, SIGINT);
    int status = 0;
    ::waitpid(first, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(wentDown(saved, readChecked(data / "progress.db", "after")), "");
}

// Games started at one moment on one data dir, each released from a pipe at the same instant.
// Returns their pids; each one's stderr goes to <dir>/err<i>.
std::vector<pid_t> startAtOnce(int games, const fs::path& data, const fs::path& logs) {
    int gate[2];
    if (::pipe(gate) != 0) return {};
    std::vector<pid_t> pids;
    const std::string d = data.string(), a = test::fixtureAssets().string();
    std::vector<std::string> errs;
    for (int i = 0; i < games; ++i) errs.push_back((logs / ("err" + std::to_string(i))).string());
    std::fflush(nullptr);
    for (int i = 0; i < games; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            ::close(gate[1]);
            char c;
            while (::read(gate[0], &c, 1) > 0) {
            }
            const int devnull = ::open("/dev/null", O_RDWR);
            const int err = ::open(errs[static_cast<size_t>(i)].c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(devnull, 1);
            ::dup2(err, 2);
            // Nothing happens in the small park, and it runs until it is stopped.
            ::execl(FP_BINARY, FP_BINARY, "--headless", "--max-seconds", "100000000", "--data-dir", d.c_str(), "--assets",
                    a.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        pids.push_back(pid);
    }
    ::close(gate[0]);
    ::close(gate[1]);  // and they are off
    return pids;
}

struct StartRace {
    const char* name;
    std::function<void(const fs::path& data)> make;
};
// A failing case names itself.
void PrintTo(const StartRace& c, std::ostream* os) { *os << c.name; }


const StartRace kStartRaces[] = {
    {"GoodProgress", [](const fs::path& data) { playABit(data, 5); }},
    {"CorruptProgress",
     [](const fs::path& data) {
         fs::create_directories(data);
         test::writeFile(data / "progress.db", randomBytes(5000, 11));
         test::writeFile(data / "progress.db-wal", randomBytes(3000, 12));
     }},
    {"NoProgress", [](const fs::path& data) { fs::create_directories(data); }},
};

class StartRaceOn : public ::testing::TestWithParam<StartRace> {};

// Exactly one of them plays; the others exit 3 at once saying the dir is held, having touched
// nothing; a bad file is moved aside once, by the game that plays, and what was saved stays.
TEST_P(StartRaceOn, OneGamePlaysAndTheOthersExit3) {
    for (const int games : {2, 6}) {
        SCOPED_TRACE(std::to_string(games) + " games");
        test::TempDir dir;
        const fs::path data = dir / "data";
        GetParam().make(data);
        const bool hadFile = fs::exists(data / "progress.db");
        const auto saved = hadFile && GetParam().name == std::string("GoodProgress") ? readChecked(data / "progress.db", "before")
                                                                                     : std::map<std::string, test::Row>{};

        std::vector<pid_t> running = startAtOnce(games, data, dir.path());
        ASSERT_EQ(running.size(), static_cast<size_t>(games));
        std::map<pid_t, int> exited;
        for (int wait = 0; wait < 3000 && exited.size() + 1 < static_cast<size_t>(games); ++wait) {
            for (pid_t pid : running) {
                int status = 0;
                if (!exited.contains(pid) && ::waitpid(pid, &status, WNOHANG) == pid) exited[pid] = status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // one that played and quit would be seen now
        for (pid_t pid : running) {
            int status = 0;
            if (!exited.contains(pid) && ::waitpid(pid, &status, WNOHANG) == pid) exited[pid] = status;
        }
        int refused = 0;
        for (size_t i = 0; i < running.size(); ++i) {
            const auto it = exited.find(running[i]);
            if (it == exited.end()) continue;
            const std::string err = test::readFile(dir / ("err" + std::to_string(i)));
            EXPECT_TRUE(WIFEXITED(it->second) && WEXITSTATUS(it->second) == 3) << "game " << i << ": " << err;
            EXPECT_NE(err.find("another running game holds the data dir " + data.string()), std::string::npos) << err;
            ++refused;
        }
        EXPECT_EQ(refused, games - 1) << "games that stopped at once";
        // The one still playing quits as usual.
        for (pid_t pid : running) {
            if (exited.contains(pid)) continue;
            ::kill(pid, SIGTERM);
            int status = 0;
            ::waitpid(pid, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the game that played: " << status;
        }

        std::vector<std::string> moved;
        for (const std::string& name : test::namesStartingWith(data, "progress.db.corrupt-"))
            if (!std::regex_search(name, std::regex("-(wal|shm|journal)$"))) moved.push_back(name);
        EXPECT_EQ(moved.size(), GetParam().name == std::string("CorruptProgress") ? 1u : 0u);
        const auto rows = readChecked(data / "progress.db", "after");
        EXPECT_TRUE(rows.contains("Time")) << "the game that played saved nothing";
        EXPECT_EQ(wentDown(saved, rows), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Files, StartRaceOn, ::testing::ValuesIn(kStartRaces),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UnusableDataDir, AProgressFileThatCannotBeOpenedExitsWith3BeforeAnythingIsPlayed) {
    test::TempDir dir;
    const fs::path data = dir / "data";
    fs::create_directories(data / "progress.db");  // a folder where the file should be
    const test::Run run = test::runProgram(test::headlessArgs(data, test::playableAssets(), {"--max-seconds", "1"}));
    EXPECT_EQ(run.code, 3) << run.err;
    EXPECT_NE(run.err.find((data / "progress.db").string()), std::string::npos) << run.err;
    EXPECT_TRUE(fs::is_directory(data / "progress.db"));
    EXPECT_TRUE(test::namesStartingWith(data, "progress.db.corrupt").empty());
    EXPECT_EQ(test::readFile(data / "analytics.jsonl").find("game_started"), std::string::npos);
}

// What can stand in the data dir where one of the game's files belongs.
struct OddKind {
    const char* name;
    std::function<void(const fs::path& at, const fs::path& outside)> make;
};

const OddKind kOddKinds[] = {
    {"Fifo", [](const fs::path& at, const fs::path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
    {"DanglingSymlink", [](const fs::path& at, const fs::path& outside) { fs::create_symlink(outside / "made-here", at); }},
    {"SymlinkToAFileOutside",
     [](const fs::path& at, const fs::path& outside) {
         test::writeFile(outside / "theirs", "someone else's file\n");
         fs::create_symlink(outside / "theirs", at);
     }},
};

const char* const kDataFiles[] = {"progress.db", "progress.db-wal", "analytics.jsonl", "debug.log", ".lock"};

class OddDataFile : public ::testing::TestWithParam<std::tuple<const char*, OddKind>> {};

// Refused by name with exit 3, at once (a FIFO never hangs the game), and nothing is opened,
// made or changed through it.
TEST_P(OddDataFile, IsRefusedWith3AndNothingOutsideIsTouched) {
    const auto& [file, kind] = GetParam();
    test::TempDir dir;
    const fs::path data = dir / "data", outside = dir / "outside";
    fs::create_directories(data);
    fs::create_directories(outside);
    kind.make(data / file, outside);

    test::RunOptions guard;
    guard.killAfter = std::chrono::seconds(60);  // a hang ends as a failure, not as a stuck test
    const test::Run run = test::runProgram(test::headlessArgs(data, test::playableAssets(), {"--max-seconds", "1"}), guard);
    EXPECT_EQ(run.signal, 0) << "it hung";
    EXPECT_EQ(run.code, 3) << run.err;
    EXPECT_NE(run.err.find((data / file).string()), std::string::npos) << run.err;

    EXPECT_FALSE(fs::exists(outside / "made-here")) << "a file was made outside the data dir";
    if (fs::exists(outside / "theirs")) {
        EXPECT_EQ(test::readFile(outside / "theirs"), "someone else's file\n");
    }
    const auto status = fs::symlink_status(data / file);
    EXPECT_TRUE(kind.name == std::string("Fifo") ? fs::is_fifo(status) : fs::is_symlink(status)) << "it was replaced";
    EXPECT_TRUE(test::namesStartingWith(data, "progress.db.corrupt").empty());
    if (fs::is_regular_file(fs::symlink_status(data / "analytics.jsonl"))) {
        EXPECT_EQ(test::readFile(data / "analytics.jsonl").find("game_started"), std::string::npos) << "it played";
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, OddDataFile, ::testing::Combine(::testing::ValuesIn(kDataFiles), ::testing::ValuesIn(kOddKinds)),
                         [](const auto& info) {
                             std::string file = std::get<0>(info.param);
                             std::erase_if(file, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
                             return file + "_" + std::get<1>(info.param).name;
                         });

// Every line of the reports is one whole JSON object, every line of the log one stamped entry:
// a write cut short left nothing half written behind.
void expectWholeLines(const fs::path& data) {
    static const std::regex report(R"(^\{"t":\d+,"type":"[a-z_]+".*\}$)");
    static const std::regex entry(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ (info|warning|error): .*$)");
    for (const auto& [name, pattern] : {std::pair{"analytics.jsonl", &report}, std::pair{"debug.log", &entry}}) {
        const std::string text = test::readFile(data / name);
        EXPECT_TRUE(text.empty() || text.back() == '\n') << name << " ends in half a line";
        std::istringstream lines(text);
        int n = 0;
        for (std::string line; std::getline(lines, line); ++n)
            EXPECT_TRUE(std::regex_match(line, *pattern)) << name << " line " << n + 1 << ": " << line;
    }
}

// A disk too full for any more progress: the run says so and exits 3 instead of reporting success,
// its reports and log lines are whole or absent, and what was saved before stays.
struct FullDiskCase {
    const char* name;
    std::function<rlim_t(const fs::path& data)> limit;  // the largest size any file may reach (readies `data`)
};

const FullDiskCase kFullDisks[] = {
    // Smaller than one page of the journal and than every file the game has.
    {"NothingFits", [](const fs::path&) { return rlim_t{3000}; }},
    // The next report is cut short by the limit partway through its line (the reports are made
    // about 2.9 kB of whole lines, so that the journal finds no room either).
    {"ReportCutMidLine",
     [](const fs::path& data) {
         const std::string reports = test::readFile(data / "analytics.jsonl");
         const std::string first = reports.substr(0, reports.find('\n') + 1);
         if (first.empty()) {
             ADD_FAILURE() << "no whole report to repeat in analytics.jsonl";
             return rlim_t{3000};
         }
         std::string kept;
         while (kept.size() + first.size() <= 2900) kept += first;
         test::writeFile(data / "analytics.jsonl", kept);
         return static_cast<rlim_t>(kept.size() + 40);
     }},
};

class FullDiskAtTheStart : public ::testing::TestWithParam<FullDiskCase> {};

TEST_P(FullDiskAtTheStart, TheRunExits3WithWholeLinesAndTheSavedProgressStays) {
    test::TempDir dir;
    const fs::path data = dir / "data";
    ASSERT_NO_FATAL_FAILURE(playABit(data, 12));
    const auto saved = readChecked(data / "progress.db", "before");

    test::RunOptions full;
    full.fileSizeLimit = GetParam().limit(data);
    const test::Run run =
        test::runProgram(test::headlessArgs(data, test::playableAssets(), {"--autoplay", "--max-seconds", "20"}), bounded(full));
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.code, 3) << run.err;
    EXPECT_NE(run.err.find((data / "progress.db").string() + ": the latest progress could not be written"), std::string::npos)
        << run.err;
    // Nothing of this run got into the file: it holds what the run started from, not "an earlier state".
    EXPECT_NE(run.err.find("nothing of this run reached it"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("earlier state of this run"), std::string::npos) << run.err;
    expectWholeLines(data);

    const test::Run again = test::runProgram(test::headlessArgs(data, test::playableAssets(), {"--max-seconds", "1"}), bounded());
    EXPECT_EQ(again.code, 0) << again.err;
    EXPECT_TRUE(test::namesStartingWith(data, "progress.db.corrupt").empty());
    EXPECT_EQ(wentDown(saved, readChecked(data / "progress.db", "after")), "");
    expectWholeLines(data);
}

INSTANTIATE_TEST_SUITE_P(Limits, FullDiskAtTheStart, ::testing::ValuesIn(kFullDisks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FullDisk, WritesFailingDuringPlayAreReportedOnceAndWhatWasSavedStays) {
    test::TempDir dir;
    const fs::path data = dir / "data";
    ASSERT_NO_FATAL_FAILURE(playABit(data, 12));
    const auto saved = readChecked(data / "progress.db", "before");

    // Every file the game writes stops growing past this size: the log and the reports already
    // reach it, the progress file's journal soon does.
    uintmax_t largest = 0;
    for (const auto& entry : fs::directory_iterator(data)) largest = std::max(largest, entry.file_size());
    test::RunOptions full;
    full.fileSizeLimit = static_cast<rlim_t>(largest);
    const test::Run run =
        test::runProgram(test::headlessArgs(data, test::playableAssets(), {"--autoplay", "--max-seconds", "25"}), bounded(full));
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(occurrences(run.err, "cannot save progress"), 1u) << run.err;

    // With room again, the next start finds everything saved before the disk filled.
    const test::Run again = test::runProgram(test::headlessArgs(data, test::playableAssets(), {"--max-seconds", "1"}), bounded());
    EXPECT_EQ(again.code, 0) << again.err;
    EXPECT_TRUE(test::namesStartingWith(data, "progress.db.corrupt").empty());
    EXPECT_EQ(wentDown(saved, readChecked(data / "progress.db", "after")), "");
}

}  // namespace
}  // namespace fp
