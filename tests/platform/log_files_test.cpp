// The files the game appends to: only regular files are opened, and a line is whole or absent.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/analytics.h"
#include "platform/log_files.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace fp {
namespace {

namespace fs = std::filesystem;
using test::FileSizeLimit;
using test::TempDir;

TEST(LineFile, ALineCutShortByAFullDiskIsTakenBackWhole) {
    TempDir dir;
    const fs::path path = dir / "analytics.jsonl";
    LineFile file(path);
    ASSERT_TRUE(file.append("first line\n"));
    {
        // The first line takes 11 bytes, so the limit is 16. The next line has 25 bytes, so at
        // most 5 of them could reach the file before the write stops.
        FileSizeLimit full(fs::file_size(path) + 5);  // room for five bytes of the next line
        EXPECT_FALSE(file.append("a line that does not fit\n"));
        EXPECT_EQ(errno, ENOSPC);
        // These 13 bytes do not fit in the remaining five either, so a second failure in a row
        // must also leave the file as it was.
        EXPECT_FALSE(file.append("nor this one\n"));
    }
    EXPECT_EQ(test::readFile(path), "first line\n");
    // The limit ends with the block above. The same open file must accept lines again, and the new
    // one must start right after the first newline.
    ASSERT_TRUE(file.append("after\n"));
    EXPECT_EQ(test::readFile(path), "first line\nafter\n");
    // The size the object reports has to match the disk, 11 + 6 = 17 bytes here, so refused lines
    // must not be counted in it.
    EXPECT_EQ(file.size(), fs::file_size(path));
}

TEST(FileAnalytics, AReportThatDoesNotFitLeavesNoHalfLine) {
    TempDir dir;
    const fs::path path = dir / "analytics.jsonl";
    // A fixed clock makes every "t" field 1700000000, which lets the last check compare the whole
    // text exactly.
    FileAnalytics reports(path, nullptr, [] { return 1700000000LL; });
    reports.gameStarted("1");
    const std::string whole = test::readFile(path);
    {
        // Twenty bytes cannot hold a report: the opening {"t":1700000000,"type" alone takes 22.
        FileSizeLimit full(whole.size() + 20);
        reports.gameFinished(false, 120, "1");
    }
    EXPECT_EQ(test::readFile(path), whole);
    reports.custom("level1-CollectedStartMoney");
    EXPECT_EQ(test::readFile(path), whole + R"({"t":1700000000,"type":"custom","name":"level1-CollectedStartMoney"})" + "\n");
}

// What may stand where a file belongs: refused by name and kind, never followed or waited on.
TEST(LineFile, OpensOnlyARegularFileOfItsOwn) {
    struct Case {
        const char* name;
        void (*make)(const fs::path& at, const fs::path& outside);
        // Each text starts with "is ", because the check of notARegularFile below cuts off exactly
        // three characters.
        const char* said;
    };
    const Case cases[] = {
        {"fifo", [](const fs::path& at, const fs::path&) { ::mkfifo(at.c_str(), 0600); }, "is a FIFO"},
        {"dangling link", [](const fs::path& at, const fs::path& o) { fs::create_symlink(o / "new", at); }, "is a symbolic link"},
        {"link to a file",
         [](const fs::path& at, const fs::path& o) {
             // The target is an ordinary file, so the refusal has to come from looking at the link
             // itself, not at what it leads to.
             test::writeFile(o / "theirs", "x");
             fs::create_symlink(o / "theirs", at);
         },
         "is a symbolic link"},
        {"folder", [](const fs::path& at, const fs::path&) { fs::create_directory(at); }, "is a directory"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        fs::create_directory(dir / "outside");
        const fs::path at = dir / "debug.log";
        c.make(at, dir / "outside");
        try {
            // The constructor itself must throw. Reaching the next line means the path was opened,
            // which counts as a failure.
            LineFile file(at);
            ADD_FAILURE() << c.name << ": opened";
        } catch (const DataFileError& e) {
            EXPECT_NE(std::string(e.what()).find(at.string() + ": " + c.said), std::string::npos) << c.name << ": " << e.what();
        }
        // Opening the dangling link with creation allowed would make this file in the other
        // folder, so its absence shows the link was not followed.
        EXPECT_FALSE(fs::exists(dir / "outside/new")) << c.name;
        // "is a FIFO" becomes "a FIFO": the function returns the kind alone, without the verb.
        EXPECT_EQ(notARegularFile(at), std::string(c.said).substr(3)) << c.name;
    }
    TempDir dir;
    // An empty answer covers two cases, nothing at the path and a regular file there, so it does
    // not tell a caller that the file exists.
    EXPECT_EQ(notARegularFile(dir / "absent"), "");
    test::writeFile(dir / "plain", "x");
    EXPECT_EQ(notARegularFile(dir / "plain"), "");
}

}  // namespace
}  // namespace fp
