// Where the data dir is, how it is made, and the debug.log file.
#include "app/shell/datadir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "platform/numbers.h"
#include "support/temp_dir.h"

namespace fp {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// The lambda keeps its own copy of the map, so the lookup can outlive this call. A name not in the
// map gives nullopt, which differs from a variable set to an empty string.
EnvLookup env(std::map<std::string, std::string> values) {
    return [values](const char* name) -> std::optional<std::string> {
        auto it = values.find(name);
        if (it == values.end()) return std::nullopt;
        return it->second;
    };
}

TEST(DataDir, ComesFromTheOptionThenTheEnvironment) {
    struct Case {
        std::optional<fs::path> option;
        std::map<std::string, std::string> vars;
        fs::path expected;
    };
    // The cases go down the order of precedence: the option, FLOATPARK_DATA, XDG_DATA_HOME, then
    // HOME. An empty variable counts as unset, and a relative XDG_DATA_HOME is passed over.
    // FLOATPARK_DATA is used as it is, while the last two get a "floatpark" folder below them.
    const Case cases[] = {
        {fs::path("/x/opt"), {{"FLOATPARK_DATA", "/x/env"}, {"HOME", "/home/u"}}, "/x/opt"},
        {std::nullopt, {{"FLOATPARK_DATA", "/x/env"}, {"XDG_DATA_HOME", "/x/xdg"}, {"HOME", "/home/u"}}, "/x/env"},
        {std::nullopt, {{"FLOATPARK_DATA", ""}, {"XDG_DATA_HOME", "/x/xdg"}, {"HOME", "/home/u"}}, "/x/xdg/floatpark"},
        {std::nullopt, {{"XDG_DATA_HOME", "relative"}, {"HOME", "/home/u"}}, "/home/u/.local/share/floatpark"},
        {std::nullopt, {{"XDG_DATA_HOME", ""}, {"HOME", "/home/u/"}}, "/home/u/.local/share/floatpark"},
    };
    for (const Case& c : cases) EXPECT_EQ(resolveDataDir(c.option, env(c.vars)), c.expected) << c.expected;
    // A relative option is taken from the current directory, and the result is absolute.
    EXPECT_EQ(resolveDataDir(fs::path("rel/dir"), env({})), fs::current_path() / "rel/dir");
    EXPECT_THROW(resolveDataDir(std::nullopt, env({{"HOME", ""}})), DataDirError);
}

// Without a home to fall back on, the message says which way HOME fails.
TEST(DataDir, WithoutAUsableHomeSaysWhyHomeIsNoUse) {
    // In the last case the relative XDG_DATA_HOME is passed over first, so the message is still
    // about HOME.
    const std::pair<std::map<std::string, std::string>, std::string> cases[] = {
        {{}, "HOME is not set"},
        {{{"HOME", ""}}, "HOME is not set"},
        {{{"HOME", "home/u"}}, "HOME (home/u) is not an absolute path"},
        {{{"HOME", "."}, {"XDG_DATA_HOME", "data"}}, "HOME (.) is not an absolute path"},
    };
    for (const auto& [vars, message] : cases) {
        try {
            resolveDataDir(std::nullopt, env(vars));
            // Reached only when nothing was thrown. The failure is recorded and the loop goes on
            // to the next case.
            ADD_FAILURE() << "found a data dir: " << message;
        } catch (const DataDirError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

// Gives the permission bits along with setuid, setgid and sticky, without the file type. If stat
// fails, the zeroed struct makes the result 0, which matches none of the expected modes.
mode_t modeOf(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 07777;
}

TEST(DataDir, IsMadeWithItsParentsPrivateAndLeavesExistingOnesAlone) {
    TempDir dir;
    const fs::path target = dir / "a/b/floatpark";
    prepareDataDir(target);
    EXPECT_EQ(modeOf(target), 0700u);
    // The parents made on the way must be private as well, not just the last folder.
    EXPECT_EQ(modeOf(dir / "a"), 0700u);
    EXPECT_TRUE(fs::is_empty(target)) << "the write check left its file behind";

    // The mode is set by an explicit chmod because the one create_directory gives depends on the
    // umask. 0755 differs from 0700, so a changed mode would show.
    fs::create_directory(dir / "shared");
    ::chmod((dir / "shared").c_str(), 0755);
    prepareDataDir(dir / "shared");
    EXPECT_EQ(modeOf(dir / "shared"), 0755u);
}

TEST(DataDir, ThatCannotBeMadeOrWrittenIsRefusedWithTheReason) {
    TempDir dir;
    test::writeFile(dir / "file", "x");
    try {
        prepareDataDir(dir / "file/floatpark");
        ADD_FAILURE() << "made a data dir under a regular file";
    } catch (const DataDirError& e) {
        // The message must name the regular file that blocks the way, not the longer path that was
        // asked for.
        EXPECT_NE(std::string(e.what()).find((dir / "file").string() + " is not a directory"), std::string::npos) << e.what();
    }
    // Here the file itself is the path asked for, with nothing to create beneath it.
    EXPECT_THROW(prepareDataDir(dir / "file"), DataDirError);
}

TEST(DataDir, InAFolderWithoutWritePermissionIsRefused) {
    // Permission bits do not hold root back, so the refusal could not be seen.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    TempDir dir;
    // Mode 0500 allows reading and entering but not writing. That stops both a file inside the
    // folder and a new folder below it, the two cases tried here.
    fs::create_directory(dir / "locked");
    ::chmod((dir / "locked").c_str(), 0500);
    EXPECT_THROW(prepareDataDir(dir / "locked"), DataDirError);
    EXPECT_THROW(prepareDataDir(dir / "locked/sub"), DataDirError);
    ::chmod((dir / "locked").c_str(), 0700);
}

TEST(LogFile, WritesOneLinePerEntryWithItsLevel) {
    TempDir dir;
    const fs::path file = dir / "debug.log";
    {
        Log log;
        LogFile sink(file);
        sink.attach(log);
        log.info("Sold");
        log.error("two\nlines");
        // A saved value shown in a warning may hold any byte: none reaches the file raw.
        log.warning(std::string("value \"1_\0\x1b[2J\r\"", 16));
        // The sink is declared after the log and so is destroyed first; the log has to let go of
        // it before that.
        log.setSink({});
    }
    // A second LogFile on the same path adds to what is there: the three earlier lines must still
    // come before this one.
    LogFile(file).write(LogLevel::Warning, "next run");
    const std::string text = test::readFile(file);
    EXPECT_EQ(text.find('\0'), std::string::npos);
    const auto lines = split(text, '\n');
    // Four entries give five pieces, since split keeps the empty piece after the last newline.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[4], "");
    // Each text starts with the space that follows the time. The newline, zero byte, escape and
    // carriage return appear in written-out form, which keeps one entry on one line.
    const char* expected[] = {" info: Sold", " error: two\\nlines", " warning: value \"1_\\x00\\x1b[2J\\r\"",
                              " warning: next run"};
    for (int i = 0; i < 4; ++i) {
        // "2026-01-02T03:04:05Z" then the level and the text.
        EXPECT_EQ(lines[i].size(), 20 + std::string(expected[i]).size()) << lines[i];
        // The time fills positions 0 to 19, so the level starts at 20.
        EXPECT_EQ(lines[i].substr(20), expected[i]);
        EXPECT_EQ(lines[i][19], 'Z');
    }
}

TEST(LogFile, StartsAfreshWhenTheOldOneGrewTooLarge) {
    TempDir dir;
    const fs::path file = dir / "debug.log";
    test::writeFile(file, std::string(2000, 'x'));
    // The old 2000 bytes are over the limit of 1000, so they move to debug.log.1 whole and the new
    // file holds little more than this line.
    LogFile(file, 1000).write(LogLevel::Info, "new");
    EXPECT_EQ(fs::file_size(dir / "debug.log.1"), 2000u);
    EXPECT_NE(test::readFile(file).find("info: new"), std::string::npos);
    EXPECT_LT(fs::file_size(file), 100u);
}

// A long session keeps within the limit too: the file moves to debug.log.1 as it would pass it,
// every line whole in one file or the other, the newest in debug.log.
TEST(LogFile, MovesOnWhileTheGameRunsOnceItWouldPassItsLimit) {
    TempDir dir;
    const fs::path file = dir / "debug.log";
    LogFile log(file, 1000);
    // The file shrinks each time it moves on, so its size is taken after each write and the
    // largest is kept.
    std::uintmax_t largest = 0;
    for (int i = 0; i < 100; ++i) {
        // An entry with a two-digit number takes 56 bytes: 20 for the time, 7 for " info: ", 8 for
        // "entry 10", 20 dots and the newline. Seventeen of them make 952 bytes and an eighteenth
        // would pass 1000, so 100 entries move the file several times.
        log.write(LogLevel::Info, "entry " + std::to_string(i) + std::string(20, '.'));
        largest = std::max(largest, fs::file_size(file));
    }
    EXPECT_LE(largest, 1000u);
    const std::string older = test::readFile(dir / "debug.log.1"), newer = test::readFile(file);
    EXPECT_LE(older.size(), 1000u);
    // The older file must be nearly full, which shows that the move came no sooner than needed; 17
    // entries make 952 bytes.
    EXPECT_GT(older.size(), 900u);
    // The dot is the first of the padding and ends the number.
    EXPECT_NE(newer.find("entry 99."), std::string::npos);
    for (const std::string& text : {older, newer}) {
        EXPECT_EQ(text.back(), '\n');
        // The last newline is cut off first, or split would give an empty final piece that fails
        // the check.
        for (const std::string& line : split(text.substr(0, text.size() - 1), '\n'))
            EXPECT_NE(line.find(" info: entry "), std::string::npos) << line;
    }
    // Nothing lost in between: the first entry of the new file follows the last of the old one.
    const auto lastOld = split(older.substr(0, older.size() - 1), '\n').back();
    const auto firstNew = split(newer, '\n').front();
    // "entry " is 6 characters long, and stoi stops at the first dot after the number.
    const int a = std::stoi(lastOld.substr(lastOld.find("entry ") + 6)),
              b = std::stoi(firstNew.substr(firstNew.find("entry ") + 6));
    EXPECT_EQ(b, a + 1);
}

}  // namespace
}  // namespace fp
