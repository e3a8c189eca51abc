// What lies around the game: its output pipes, its display, the process's limits and the paths
// given on the command line. None of them may end it with a signal or cost saved progress.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <ostream>

#include "reliability/program.h"

namespace fp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

bool haveXvfb() { return std::system("command -v Xvfb >/dev/null 2>&1") == 0; }

// A private X server on a display it picks itself; killed when this goes.
class Xvfb {
public:
    Xvfb() {
        int fds[2];
        if (::pipe(fds) != 0) return;
        std::fflush(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            const int devnull = ::open("/dev/null", O_RDWR);
            ::dup2(devnull, 1);
            ::dup2(devnull, 2);
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp",
                     static_cast<char*>(nullptr));
            _exit(127);
        }
        ::close(fds[1]);
        char c = 0;
        std::string number;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~Xvfb() { kill(); }
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    const std::string& display() const { return display_; }
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// Waits (up to a minute) for `text` to show in `file`.
bool waitFor(const fs::path& file, const std::string& text) {
    for (int i = 0; i < 6000; ++i) {
        if (test::readFile(file).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

int savedLevel(const fs::path& data) {
    auto rows = test::ProgressFile(data / "progress.db").rows();
    return rows.contains("PlayerLevel") ? static_cast<int>(rows.at("PlayerLevel").asInt()) : 1;
}

// ---- a reader that goes away ----

struct ClosedPipe {
    const char* name;
    int stream;  // 1 stdout, 2 stderr
    std::vector<std::string> args;
    int level;  // the level saved at the end
};
void PrintTo(const ClosedPipe& c, std::ostream* os) { *os << c.name; }

// The reader is gone before the first line: on stdout that is level 1's line, written at the
// moment level 1's end is saved; on stderr, the progress line of 60 s.
const ClosedPipe kClosedPipes[] = {
    {"StdoutAtALevelEnd", 1, {"--autoplay", "--levels", "1", "--max-seconds", "3000"}, 2},
    {"StderrAtAProgressLine", 2, {"--autoplay", "--max-seconds", "70"}, 1},
};

class OutputClosed : public ::testing::TestWithParam<ClosedPipe> {};

TEST_P(OutputClosed, TheGamePlaysOnSavesAndExits5) {
    const ClosedPipe& c = GetParam();
    test::TempDir dir;
    test::RunOptions options;
    options.closedOutput = {c.stream, 0};
    options.alarmSeconds = 300;
    const test::Run run = test::runProgram(test::headlessArgs(dir / "data", test::playableAssets(), c.args), options);
    EXPECT_EQ(run.signal, 0) << strsignal(run.signal);
    EXPECT_EQ(run.code, 5) << run.out << run.err;
    EXPECT_NE(test::readFile(dir / "data/analytics.jsonl").find("\"game_finished\""), std::string::npos);
    EXPECT_NE(test::readFile(dir / "data/debug.log").find("stdout or stderr could not be written"), std::string::npos);
    EXPECT_EQ(savedLevel(dir / "data"), c.level);
}

INSTANTIATE_TEST_SUITE_P(Pipes, OutputClosed, ::testing::ValuesIn(kClosedPipes),
                         [](const auto& info) { return std::string(info.param.name); });

// Whoever reads a level's line finds that level's end in the file: the line goes out after the
// save (a reader that kills the game as the line comes finds level 2 saved).
TEST(OutputClosed, ALevelsLineComesAfterItsSave) {
    test::TempDir dir;
    test::RunOptions options;
    options.closedOutput = {1, 1};
    options.alarmSeconds = 300;
    options.whileRunning = [](pid_t pid) { ::kill(pid, SIGKILL); };
    const test::Run run = test::runProgram(
        test::headlessArgs(dir / "data", test::playableAssets(), {"--autoplay", "--levels", "2", "--max-seconds", "3000"}),
        options);
    ASSERT_EQ(run.signal, SIGKILL);
    ASSERT_NE(run.out.find("level 1 completed"), std::string::npos);
    EXPECT_EQ(savedLevel(dir / "data"), 2);
}

// ---- the display ----

TEST(LostDisplay, QuitsLikeAClosedTerminalWithExit4) {
    if (!haveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
    test::TempDir dir;
    Xvfb x;
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    test::RunOptions options;
    options.environment = {{"DISPLAY", x.display()}, {"ALSOFT_DRIVERS", "null"}, {"ASAN_OPTIONS", "detect_leaks=0"}};
    options.alarmSeconds = 120;
    bool started = false;
    options.whileRunning = [&](pid_t) {
        started = waitFor(dir / "data/analytics.jsonl", "game_started");
        std::this_thread::sleep_for(1500ms);  // a second or more of play to count
        x.kill();
    };
    const test::Run run = test::runProgram(
        {"--data-dir", (dir / "data").string(), "--assets", test::fixtureAssets().string(), "--size", "320x240"}, options);
    ASSERT_TRUE(started) << run.err;
    EXPECT_EQ(run.signal, 0) << strsignal(run.signal);
    EXPECT_EQ(run.code, 4) << run.err;
    EXPECT_NE(run.err.find("the display was lost"), std::string::npos) << run.err;
    EXPECT_NE(test::readFile(dir / "data/analytics.jsonl").find("\"game_finished\""), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "data/progress.db-wal")) << "the journal was left unmerged";
    test::ProgressFile file(dir / "data/progress.db");
    EXPECT_EQ(file.integrity(), "ok");
    EXPECT_TRUE(file.rows().contains("Time")) << "no play time saved";
}

// ---- the process's limits ----

// Progress saved by an unlimited run, then a run under `limits`: no signal, exit 0 or 3 (with the
// message), and the file keeps what was saved.
void expectProgressSurvives(const std::vector<std::pair<int, rlim_t>>& limits, const std::string& message) {
    test::TempDir dir;
    const fs::path data = dir / "data", assets = test::playableAssets();
    ASSERT_EQ(test::runProgram(test::headlessArgs(data, assets, {"--autoplay", "--max-seconds", "20"})).code, 0);
    const auto before = test::ProgressFile(data / "progress.db").rows();
    ASSERT_TRUE(before.contains("Time"));
    test::RunOptions options;
    options.limits = limits;
    options.alarmSeconds = 120;
    const test::Run run = test::runProgram(test::headlessArgs(data, assets, {"--autoplay", "--max-seconds", "10"}), options);
    EXPECT_EQ(run.signal, 0) << strsignal(run.signal) << "\n" << run.err;
    EXPECT_TRUE(run.code == 0 || run.code == 3) << run.code << ": " << run.err;
    if (run.code == 3) {
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    }
    test::ProgressFile file(data / "progress.db");
    EXPECT_EQ(file.integrity(), "ok");
    const auto after = file.rows();
    for (const auto& [key, row] : before) EXPECT_TRUE(after.contains(key)) << key << " lost";
    EXPECT_GE(std::get<double>(after.at("Time").value), std::get<double>(before.at("Time").value));
}

// The file-size limit as the shell sets it (`ulimit -f`), SIGXFSZ left at its default. (It holds
// the file the test reads stderr from too: the first message is what is sure to be there.)
TEST(ProcessLimits, AFileSizeLimitIsAFullDiskNotASignal) {
    for (const rlim_t blocks : {1, 16}) {
        SCOPED_TRACE("ulimit -f " + std::to_string(blocks));
        expectProgressSurvives({{RLIMIT_FSIZE, blocks * 512}}, "cannot save progress");
    }
}

// The address space held to a few tens of megabytes (`ulimit -v`): the allocations that fail anywhere
// (the contact world, the walking tiles, the tables) end the run with a message, never a signal.
TEST(ProcessLimits, OutOfMemoryIsAMessageAndExit3) {
    if (kSanitized) GTEST_SKIP() << "the sanitizer's shadow memory cannot live under an address-space limit";
    for (const rlim_t mb : {30, 34, 38, 42, 45}) {
        SCOPED_TRACE("ulimit -v " + std::to_string(mb * 1024));
        expectProgressSurvives({{RLIMIT_AS, mb << 20}}, "out of memory");
    }
}

// A helper thread that cannot start (its stack larger than memory can hold): the walking tiles
// are traced on the calling thread, and the game plays as it would.
TEST(ProcessLimits, AThreadThatCannotStartLeavesItsWorkToTheCaller) {
    test::TempDir dir;
    test::RunOptions options;
    options.limits = {{RLIMIT_STACK, rlim_t{1} << 44}};
    options.alarmSeconds = 120;
    const test::Run run =
        test::runProgram(test::headlessArgs(dir / "data", test::playableAssets(), {"--autoplay", "--max-seconds", "5"}), options);
    EXPECT_EQ(run.signal, 0) << strsignal(run.signal) << "\n" << run.err;
    EXPECT_EQ(run.code, 0) << run.err;
}

// ---- paths that are not regular files ----

struct SpecialPath {
    const char* name;
    std::vector<std::string> args;  // "FIFO" stands for a FIFO's path
    int code;
    const char* message;
};
void PrintTo(const SpecialPath& c, std::ostream* os) { *os << c.name; }

const SpecialPath kSpecialPaths[] = {
    {"FontIsAFifo", {"--font", "FIFO", "--screenshot", "DIR/x.png"}, 2, "is a FIFO, not a regular file"},
    {"FontIsADevice", {"--font", "/dev/zero", "--screenshot", "DIR/x.png"}, 2, "is a device, not a regular file"},
    {"ScreenshotIsAFifo", {"--screenshot", "FIFO"}, 3, "is a FIFO, not a regular file"},
};

class SpecialFiles : public ::testing::TestWithParam<SpecialPath> {};

TEST_P(SpecialFiles, AreRefusedNeverWaitedOn) {
    if (!haveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
    const SpecialPath& c = GetParam();
    test::TempDir dir;
    const fs::path fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    Xvfb x;
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    std::vector<std::string> args = {"--data-dir", (dir / "data").string(), "--assets", test::fixtureAssets().string(), "--size",
                                     "320x240"};
    for (std::string a : c.args) {
        if (a == "FIFO") a = fifo.string();
        if (a.rfind("DIR/", 0) == 0) a = (dir / a.substr(4)).string();
        args.push_back(a);
    }
    test::RunOptions options;
    options.environment = {{"DISPLAY", x.display()}, {"ALSOFT_DRIVERS", "null"}, {"ASAN_OPTIONS", "detect_leaks=0"}};
    options.alarmSeconds = 60;
    const test::Run run = test::runProgram(args, options);
    EXPECT_EQ(run.signal, 0) << strsignal(run.signal);
    EXPECT_EQ(run.code, c.code) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Paths, SpecialFiles, ::testing::ValuesIn(kSpecialPaths),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the data check's own cost ----

// A scene list naming one scene thousands of times checks that scene once.
TEST(CheckData, ASceneNamedManyTimesIsCheckedOnce) {
    test::TempDir dir;
    const fs::path assets = dir / "assets";
    fs::copy(test::fixtureAssets(), assets, fs::copy_options::recursive);
    std::string list = "{\"scenes\": [\"intro.json\"";
    for (int i = 0; i < 5000; ++i) list += ", \"level1.json\"";
    test::writeFile(assets / "scenes.json", list + "]}");
    test::RunOptions options;
    options.alarmSeconds = 60;
    const auto started = std::chrono::steady_clock::now();
    const test::Run check = test::runProgram({"--check-data", "--assets", assets.string()}, options);
    EXPECT_EQ(check.signal, 0) << strsignal(check.signal);
    EXPECT_EQ(check.code, 0) << check.out << check.err;
    EXPECT_LT(std::chrono::steady_clock::now() - started, 30s);
}

}  // namespace
}  // namespace fp
