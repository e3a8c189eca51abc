// The analytics reports and their JSON-lines file.
#include "platform/analytics.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/numbers.h"
#include "support/temp_dir.h"

namespace fp {
namespace {

using test::TempDir;

// Reports are sent through a file-backed sender in a temporary folder and read back as text, or
// kept in memory and inspected directly. The helper below cuts a file at its newlines, expects the
// piece after the last newline to be empty and drops it, so "a\nb\n" gives two lines. The file
// tests differ in when they read: one while its sender is still alive, another after two
// short-lived senders have gone.
std::vector<std::string> lines(const std::filesystem::path& file) {
    auto all = split(test::readFile(file), '\n');
    EXPECT_EQ(all.back(), "") << "the last line has no newline";
    all.pop_back();
    return all;
}

TEST(FileAnalytics, WritesOneLinePerReportInTheFixedFormat) {
    TempDir dir;
    const auto file = dir / "analytics.jsonl";
    // The injected clock is fixed, so whole lines can be compared as text, key order included.
    FileAnalytics analytics(file, nullptr, [] { return 1700000000LL; });
    analytics.gameStarted("1");
    analytics.gameFinished(false, 120, "1");
    analytics.gameFinished(true, 75.25, "2");
    analytics.custom("level1-CollectedStartMoney");
    // The quote and the newline must come out escaped, or this one report would spread over two
    // lines.
    analytics.custom("level 3-Shop", {{"item", "slide \"big\"\n"}});
    // Read while the sender is alive: every report is flushed as it is sent.
    EXPECT_EQ(lines(file), (std::vector<std::string>{
                               R"({"t":1700000000,"type":"game_started","level":"1"})",
                               R"({"t":1700000000,"type":"game_finished","completed":false,"score":120.0,"level":"1"})",
                               R"({"t":1700000000,"type":"game_finished","completed":true,"score":75.25,"level":"2"})",
                               R"({"t":1700000000,"type":"custom","name":"level1-CollectedStartMoney"})",
                               R"({"t":1700000000,"type":"custom","name":"level 3-Shop","properties":{"item":"slide \"big\"\n"}})",
                           }));
}

TEST(FileAnalytics, AppendsToEarlierRunsAndSurvivesBadText) {
    TempDir dir;
    const auto file = dir / "analytics.jsonl";
    // Each temporary sender is gone at the end of its statement, so the second one opens a file
    // that already holds a line; truncating it would leave one line instead of two.
    FileAnalytics(file).gameStarted("1");
    // The byte 0xff cannot occur in UTF-8, yet the report must still become a line that parses.
    FileAnalytics(file).custom(std::string("bad \xff utf-8"));
    const auto all = lines(file);
    ASSERT_EQ(all.size(), 2u);
    for (const auto& line : all) EXPECT_TRUE(nlohmann::json::accept(line)) << line;
    // No clock was passed, so the time can only be bounded from below.
    EXPECT_GT(nlohmann::json::parse(all[0])["t"].get<long long>(), 1600000000LL);
}

TEST(FileAnalytics, AFileThatCannotBeOpenedIsRefusedByName) {
    TempDir dir;
    try {
        FileAnalytics analytics(dir / "missing" / "analytics.jsonl");
        ADD_FAILURE() << "opened a file in a folder that does not exist";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("missing/analytics.jsonl"), std::string::npos) << e.what();
    }
}

TEST(MemoryAnalytics, KeepsReportsAndListsCustomNames) {
    MemoryAnalytics analytics;
    analytics.gameStarted("4");
    analytics.custom("level4-Completed");
    analytics.gameFinished(true, 3, "4");
    ASSERT_EQ(analytics.reports.size(), 3u);
    EXPECT_EQ(analytics.reports[0].kind, AnalyticsReport::Kind::GameStarted);
    EXPECT_EQ(analytics.reports[2].score, 3);
    EXPECT_EQ(analytics.customNames(), (std::vector<std::string>{"level4-Completed"}));
}

}  // namespace
}  // namespace fp
