// The time away is written in one go: a game killed while its park catches up leaves the progress
// file as it was (the moment last played included, so the next start catches up again from it),
// and a catch-up played to its end puts its coins in the saved balance.
#include <gtest/gtest.h>

#include <signal.h>

#include "reliability/program.h"
#include "reliability/saved_values.h"

namespace fp {
namespace {

namespace fs = std::filesystem;

// The sixth level bought out, last played at unix second 1000, with 7 coins.
void writeBoughtOutPark(const fs::path& data) {
    fs::create_directories(data);
    fs::permissions(data, fs::perms::owner_all, fs::perm_options::replace);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((data / "progress.db").c_str(), &db), SQLITE_OK);
    const char* sql =
        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL CHECK (type IN ('int','float','string')), "
        "value NOT NULL) WITHOUT ROWID;"
        "INSERT INTO prefs VALUES ('PlayerLevel','int',6),('willMoneySpawn','int',1),('playerMoney','int',7),"
        "('1SlideisSold','int',1),('2SlideisSold','int',1),('3SlideisSold','int',1),('4SlideisSold','int',1),"
        "('5SlideisSold','int',1),('SinglePumpisSold','int',1),('MultiplePumpisSold','int',1),"
        "('WatermelonPumpisSold','int',1),('BananaPumpisSold','int',1),('IceCreamStandSold','int',1),"
        "('CashierSold','int',1),('PumperisSold','string','1_2'),('CarrierisSold','string','1_2'),"
        "('LastPlayed','string','1000');";
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

TEST(TimeAway, AKillDuringTheCatchUpLosesNothingAndTheNextStartCatchesUp) {
    test::TempDir dir;
    const fs::path data = dir / "data";
    writeBoughtOutPark(data);
    const fs::path assets = FP_ASSETS_DIR;

    // Every frame of two hours takes well over the moment of the kill, even in a fast build (some
    // 11 s), and the kill comes late enough for the sanitizer build to be seconds into the
    // catch-up, its writes batched out several times had they not been held.
    test::RunOptions killSoon;
    killSoon.killAfter = std::chrono::milliseconds(6000);
    const test::Run killed =
        test::runProgram(test::headlessArgs(data, assets, {"--away", "7200", "--away-full", "--max-seconds", "1"}), killSoon);
    ASSERT_EQ(killed.signal, SIGKILL) << killed.err;
    ASSERT_EQ(killed.err.find("away 7200"), std::string::npos) << "the catch-up ended before the kill: " << killed.err;
    {
        test::ProgressFile file(data / "progress.db");
        EXPECT_EQ(file.integrity(), "ok");
        auto rows = file.rows();
        EXPECT_EQ(std::get<std::string>(rows["LastPlayed"].value), "1000");
        EXPECT_EQ(rows["playerMoney"].asInt(), 7);
        EXPECT_FALSE(rows.count("Time")) << "nothing of the catch-up was written";
    }

    const test::Run played = test::runProgram(test::headlessArgs(data, assets, {"--away", "400", "--max-seconds", "0.1"}));
    ASSERT_EQ(played.code, 0) << played.err;
    const size_t line = played.err.find("away 400.0 s: ");
    ASSERT_NE(line, std::string::npos) << played.err;
    const long long coins = std::stoll(played.err.substr(line + 14));
    EXPECT_GT(coins, 0) << played.err;
    test::ProgressFile file(data / "progress.db");
    auto rows = file.rows();
    for (const auto& [key, row] : rows) EXPECT_EQ(test::saved::rowProblem(key, row), "") << key;
    EXPECT_EQ(rows["playerMoney"].asInt(), 7 + coins);
    // Headless runs keep no moment of play (their files stay the same from run to run).
    EXPECT_EQ(std::get<std::string>(rows["LastPlayed"].value), "1000");
}

}  // namespace
}  // namespace fp
