// Progress files and data dirs the game cannot use, met by the built program: whatever it finds,
// it keeps what was saved — a bad file moved aside untouched, a busy one left alone, a failing
// disk reported without losing what is already on it.
#include <gtest/gtest.h>

#include <random>

#include "reliability/program.h"
#include "reliability/saved_values.h"

namespace fp {
namespace {

namespace fs = std::filesystem;
using namespace test::saved;

// A data dir with real progress in it: a short autoplay run, quit normally.
void playABit(const fs::path& data, double seconds) {
    const test::Run run = test::runProgram(
        test::headlessArgs(data, test::playableAssets(), {"--autoplay", "--max-seconds", std::to_string(seconds)}));
    ASSERT_EQ(run.code, 0) << run.err;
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
    // The first game runs on in a park where nothing happens (it writes nothing more until it
    // quits, and runs until it is stopped), so that any change to the files is the second game's.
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
    // Once its start is written, the first game leaves the files alone.
    auto files = progressFiles();
    for (int i = 0; i < 50; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        auto now = progressFiles();
        if (now == files) break;
        files = std::move(now);
    }

    const test::Run second = test::runProgram(test::headlessArgs(data, test::playableAssets(), {"--autoplay", "--max-seconds", "5"}));
    EXPECT_EQ(second.code, 3) << second.err;
    EXPECT_NE(second.err.find((data / "progress.db").string() + " is in use by another running game"), std::string::npos)
        << second.err;
    const auto filesAfter = progressFiles();
    std::string changed;
    for (const auto& [name, bytes] : filesAfter)
        if (!files.contains(name) || files.at(name) != bytes) changed += " " + name;
    for (const auto& [name, bytes] : files)
        if (!filesAfter.contains(name)) changed += " " + name + " (gone)";
    EXPECT_EQ(changed, "") << "the second game touched the progress files";

    // The first game is stopped as a player would (Ctrl-C) and saves as usual.
    ::kill(first, SIGINT);
    int status = 0;
    ::waitpid(first, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(wentDown(saved, readChecked(data / "progress.db", "after")), "");
}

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

TEST(FullDisk, WritesFailingDuringPlayAreReportedOnceAndWhatWasSavedStays) {
    test::TempDir dir;
    const fs::path data = dir / "data";
    playABit(data, 12);
    const auto saved = readChecked(data / "progress.db", "before");

    // Every file the game writes stops growing past this size: the log and the reports already
    // reach it, the progress file's journal soon does.
    uintmax_t largest = 0;
    for (const auto& entry : fs::directory_iterator(data)) largest = std::max(largest, entry.file_size());
    test::RunOptions full;
    full.fileSizeLimit = static_cast<rlim_t>(largest);
    const test::Run run =
        test::runProgram(test::headlessArgs(data, test::playableAssets(), {"--autoplay", "--max-seconds", "25"}), full);
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(occurrences(run.err, "cannot save progress"), 1u) << run.err;

    // With room again, the next start finds everything saved before the disk filled.
    const test::Run again = test::runProgram(test::headlessArgs(data, test::playableAssets(), {"--max-seconds", "1"}));
    EXPECT_EQ(again.code, 0) << again.err;
    EXPECT_TRUE(test::namesStartingWith(data, "progress.db.corrupt").empty());
    EXPECT_EQ(wentDown(saved, readChecked(data / "progress.db", "after")), "");
}

}  // namespace
}  // namespace fp
