// A headless run of the built program on a level holding only the registry: the play time lands
// in progress.db as a float and both reports reach analytics.jsonl.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <string>

#include "support/temp_dir.h"

namespace fp {
namespace {

namespace fs = std::filesystem;

// Runs the built program in a shell against a temporary asset folder, then checks what it left on
// disk. The scene list and two scenes holding just a GameManager are written first, because the
// program reads them at launch. Once the process has ended with status 0, the saved row is read
// through SQLite and the reports as plain text. The data folder is left for the program to create.
TEST(PlayTimeRun, AHeadlessRunSavesThePlayTimeAndSendsBothReports) {
    test::TempDir dir;
    const fs::path assets = dir / "assets", data = dir / "data";
    fs::create_directories(assets);
    test::writeFile(assets / "scenes.json", R"({"scenes": ["intro.json", "level1.json"]})");
    test::writeFile(assets / "intro.json", R"({"objects": [{"name": "World", "components": [{"type": "GameManager"}]}]})");
    test::writeFile(assets / "level1.json", R"({"objects": [{"name": "World", "components": [{"type": "GameManager"}]}]})");
    // The half second keeps the stop away from a whole-second count: counts fall at 0, 1, ...,
    // 100, so 101 are made by 100.5. The output goes to a file so that a failed run can show it.
    const std::string command = std::string("'") + FP_BINARY + "' --headless --max-seconds 100.5 --data-dir '" + data.string() +
                                "' --assets '" + assets.string() + "' >'" + (dir / "out").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << test::readFile(dir / "out");

    sqlite3* db = nullptr;
    // Read-only mode fails on a missing file instead of creating an empty database.
    ASSERT_EQ(sqlite3_open_v2((data / "progress.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT type, typeof(value), value FROM prefs WHERE key = 'Time'", -1, &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW) << "no Time row";
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "float");
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)), "real");
    // One count at the start and one per second after it: 0, 1, ..., 100.
    EXPECT_EQ(sqlite3_column_double(st, 2), 101.0);
    sqlite3_finalize(st);
    sqlite3_close(db);

    const std::string reports = test::readFile(data / "analytics.jsonl");
    EXPECT_NE(reports.find(R"("type":"game_started")"), std::string::npos) << reports;
    EXPECT_NE(reports.find(R"("type":"game_finished")"), std::string::npos) << reports;
    EXPECT_NE(reports.find(R"("completed":false)"), std::string::npos) << reports;
    EXPECT_NE(reports.find(R"("score":101.0)"), std::string::npos) << reports;
    EXPECT_NE(reports.find(R"("level":"1")"), std::string::npos) << reports;
}

}  // namespace
}  // namespace fp
