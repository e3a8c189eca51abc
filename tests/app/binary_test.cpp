// The built program from the outside: exit codes, messages, and what it does to the data dir
// before anything is played.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>

#include "support/temp_dir.h"

namespace fp {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// The code stays -1 until the child has been waited for. After that it is the exit code, or 128
// plus the signal number if a signal ended the child.
struct Outcome {
    int code = -1;
    std::string out, err;
};

// Runs the program with `args`; `env` entries are set, or unset when their value is absent.
Outcome runProgram(const std::vector<std::string>& args, const std::map<std::string, std::optional<std::string>>& env = {}) {
    // Output goes to files and not pipes, so a child that writes a lot cannot block on a full pipe
    // while the parent sits in waitpid.
    TempDir io;
    const fs::path outFile = io / "out", errFile = io / "err";
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // The variables change in the child alone, after the fork, so the environment of the test
        // process stays the same for the tests that follow.
        for (const auto& [name, value] : env) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
        // With /dev/null as its input, the program gets end of file at once and cannot wait on the
        // terminal.
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        // The first entry is the program's own path, by convention. The casts are needed because
        // execv takes pointers to non-const char; the strings themselves belong to args, which
        // outlives the call.
        std::vector<char*> argv{const_cast<char*>(FP_BINARY)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        // execv finds the end of the list by this null pointer.
        argv.push_back(nullptr);
        ::execv(FP_BINARY, argv.data());
        // Reached only when execv fails. _exit ends the child without running exit handlers or
        // flushing buffers copied from the test process; 127 is the shell's code for a command
        // that was not found.
        _exit(127);
    }
    Outcome run;
    int status = 0;
    // Both files are complete only once the child has ended, so they are read after this wait.
    waitpid(pid, &status, 0);
    // A crash cannot pass for one of the expected codes: SIGSEGV, number 11, gives 139.
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = test::readFile(outFile);
    run.err = test::readFile(errFile);
    return run;
}

// The smallest assets folder a run starts from: one empty scene.
void writeMinimalAssets(const fs::path& dir) {
    fs::create_directories(dir);
    test::writeFile(dir / "scenes.json", R"({"scenes": ["empty.json"]})");
    test::writeFile(dir / "empty.json", R"({"objects": []})");
}

// A headless run that stops at once, with the assets given.
std::vector<std::string> briefRun(const fs::path& dataDir, const fs::path& assets) {
    // The time limit ends the run by itself, and headless mode spares it a display.
    return {"--headless", "--max-seconds", "0.1", "--data-dir", dataDir.string(), "--assets", assets.string()};
}

TEST(Program, BadCommandLinesExitWith2) {
    for (const auto& args : std::vector<std::vector<std::string>>{{"--bogus"}, {"--levels", "0", "--headless"}, {"x"}}) {
        const Outcome r = runProgram(args);
        EXPECT_EQ(r.code, 2) << args[0] << r.err;
        // The error has to point the user to the help, and the help itself must go to standard
        // output with exit code 0.
        EXPECT_NE(r.err.find("--help"), std::string::npos) << r.err;
    }
    const Outcome help = runProgram({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("--data-dir"), std::string::npos);
}

TEST(Program, ADataDirThatCannotBeMadeExitsWith3BeforePlaying) {
    TempDir dir;
    test::writeFile(dir / "plain", "not a folder");
    // "plain" is a regular file, so no folder can be made beneath it, whatever rights the test
    // runs with.
    const fs::path wanted = dir / "plain" / "floatpark";
    // The assets folder given here has no scenes.json either, yet the message must name the data
    // dir.
    const Outcome r = runProgram(briefRun(wanted, dir.path()));
    EXPECT_EQ(r.code, 3) << r.err;
    EXPECT_NE(r.err.find(wanted.string()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("not a directory"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");

    // The same through the environment.
    const Outcome viaEnv = runProgram({"--headless", "--max-seconds", "0.1", "--assets", dir.path().string()},
                                      {{"FLOATPARK_DATA", wanted.string()}});
    EXPECT_EQ(viaEnv.code, 3) << viaEnv.err;
    EXPECT_NE(viaEnv.err.find(wanted.string()), std::string::npos) << viaEnv.err;
}

TEST(Program, TheDataDirComesFromTheEnvironmentAndIsPrivate) {
    TempDir dir;
    writeMinimalAssets(dir / "assets");
    const fs::path home = dir / "home";
    // Both variables that take precedence over HOME are unset; a value left in the tester's own
    // environment would otherwise send the data elsewhere.
    const Outcome r = runProgram({"--headless", "--max-seconds", "0.1", "--assets", (dir / "assets").string()},
                                 {{"FLOATPARK_DATA", std::nullopt}, {"XDG_DATA_HOME", std::nullopt}, {"HOME", home.string()}});
    EXPECT_EQ(r.code, 0) << r.err;
    const fs::path data = home / ".local/share/floatpark";
    EXPECT_TRUE(fs::exists(data / "progress.db")) << r.err;
    EXPECT_TRUE(fs::exists(data / "debug.log"));
    EXPECT_TRUE(fs::exists(data / "analytics.jsonl"));
    // The mask leaves the nine permission bits, so the comparison demands exactly 0700.
    EXPECT_EQ(fs::status(data).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST(Program, AProgressFileHeldByAnotherGameExitsWith3AndIsKept) {
    TempDir dir;
    const fs::path db = dir / "progress.db";
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
    // The table and its first row are committed before BEGIN EXCLUSIVE. The open transaction then
    // holds the lock for the whole run below, until the ROLLBACK.
    ASSERT_EQ(sqlite3_exec(other,
                           "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL CHECK (type IN "
                           "('int','float','string')), value NOT NULL) WITHOUT ROWID;"
                           "INSERT INTO prefs VALUES ('playerMoney', 'int', 430);"
                           "BEGIN EXCLUSIVE; INSERT INTO prefs VALUES ('x', 'int', 1);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    const Outcome r = runProgram(briefRun(dir.path(), dir.path()));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_EQ(r.code, 3) << r.err;
    EXPECT_NE(r.err.find(db.string() + " is in use by another running game"), std::string::npos) << r.err;
    // A locked database must not be taken for a damaged one, which would be renamed with "corrupt"
    // in its name.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();
    EXPECT_TRUE(fs::exists(db));
}

TEST(Program, ACorruptProgressFileIsMovedAsideAndTheRunGoesOnAsOnAFreshDir) {
    TempDir fresh, dir, assets;
    writeMinimalAssets(assets.path());
    // A run on a fresh dir sets the standard: the later run must match its exit code and its
    // output exactly.
    const Outcome baseline = runProgram(briefRun(fresh.path(), assets.path()));
    EXPECT_EQ(baseline.code, 0) << baseline.err;

    test::writeFile(dir / "progress.db", "garbage that is not a database");
    // The write-ahead log has to move along with its database; left behind, it would lie beside
    // the new progress.db under the name SQLite looks for.
    test::writeFile(dir / "progress.db-wal", "wal");
    const Outcome r = runProgram(briefRun(dir.path(), assets.path()));
    EXPECT_EQ(r.code, baseline.code) << r.err;
    EXPECT_EQ(r.out, baseline.out);

    std::string aside;
    // The ending after "corrupt-" is not known in advance, so the file is found by its prefix. Its
    // "-wal" companion has the same prefix and is passed over.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        if (const std::string name = entry.path().filename().string();
            name.rfind("progress.db.corrupt-", 0) == 0 && !name.ends_with("-wal"))
            aside = entry.path().string();
    // The checks below build on this name, so the test stops here if nothing was found.
    ASSERT_FALSE(aside.empty()) << r.err;
    EXPECT_EQ(test::readFile(aside), "garbage that is not a database");
    EXPECT_EQ(test::readFile(aside + "-wal"), "wal");
    EXPECT_NE(r.err.find(aside), std::string::npos) << r.err;
    EXPECT_NE(r.err.find((dir / "progress.db").string()), std::string::npos) << r.err;
    const std::string log = test::readFile(dir / "debug.log");
    EXPECT_NE(log.find(aside), std::string::npos) << log;
}

TEST(Program, CheckDataListsEachRefusedFileAndExitsWith3) {
    TempDir assets;
    writeMinimalAssets(assets.path());
    const Outcome good = runProgram({"--check-data", "--assets", assets.path().string()});
    EXPECT_EQ(good.code, 0) << good.err;
    EXPECT_EQ(good.out, "");

    // The list now names one good and one bad scene, so the result shows that the good one adds no
    // line.
    test::writeFile(assets / "scenes.json", R"({"scenes": ["empty.json", "bad.json"]})");
    test::writeFile(assets / "bad.json", R"({"objects": [{"name": "x", "components": [{"type": "NoSuchKind"}]}]})");
    const Outcome bad = runProgram({"--check-data", "--assets", assets.path().string()});
    EXPECT_EQ(bad.code, 3);
    // The whole output is compared, so a second line would fail too. The place within the file is
    // written as a path of keys and indexes, from the first object to its first component.
    EXPECT_EQ(bad.out, (assets / "bad.json").string() + ": /objects/0/components/0/type: unknown component \"NoSuchKind\"\n");

    // A missing folder is reported on standard error, unlike the refused files, which are listed
    // on standard output.
    const Outcome missing = runProgram({"--check-data", "--assets", (assets / "nowhere").string()});
    EXPECT_EQ(missing.code, 3);
    EXPECT_NE(missing.err.find("nowhere"), std::string::npos);
}

TEST(Program, WithoutADisplayAWindowedRunExitsWith4AndSuggestsHeadless) {
    TempDir dir;
    // Both display variables are unset so that the test gives the same result on a desktop. The
    // folder has no scenes.json, but the missing display must decide the exit code: 4, not 3.
    const Outcome r = runProgram({"--data-dir", dir.path().string(), "--assets", dir.path().string()},
                                 {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}});
    EXPECT_EQ(r.code, 4) << r.err;
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace fp
