#pragma once
// Running the built program as a player's machine would, and reading what it left in the data
// dir afterwards with SQLite itself.
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "support/temp_dir.h"

namespace fp::test {

struct Run {
    int code = -1;   // exit status, or -1 when killed by a signal
    int signal = 0;  // the signal that ended it
    std::string out, err;
};

struct RunOptions {
    // Sends SIGKILL this long after the start (wall clock), if it still runs.
    std::optional<std::chrono::microseconds> killAfter;
    // RLIMIT_FSIZE of the child: writes past this size fail (SIGXFSZ ignored), like a full disk.
    std::optional<rlim_t> fileSizeLimit;
    // SIGALRM ends the child after this many seconds (kept across exec): a hang shows as a signal.
    std::optional<unsigned> alarmSeconds;
    // Environment variables set (or, without a value, unset) for the child.
    std::vector<std::pair<std::string, std::optional<std::string>>> environment;
    // Resource limits set in the child (soft and hard), its signals left as they are.
    std::vector<std::pair<int, rlim_t>> limits;
    // Output 1 or 2 goes to a pipe whose reader takes `lines` lines and goes away (as `| head -1`
    // does; 0: gone before the first).
    struct ClosedOutput {
        int stream = 1;
        int lines = 0;
    };
    std::optional<ClosedOutput> closedOutput;
    // Called while the child runs, with its pid (before any killAfter counts).
    std::function<void(pid_t)> whileRunning;
};

inline Run runProgram(const std::vector<std::string>& args, const RunOptions& options = {}) {
    TempDir io;
    const std::filesystem::path outFile = io / "out", errFile = io / "err";
    std::fflush(nullptr);
    int pipeEnds[2] = {-1, -1};
    if (options.closedOutput && ::pipe(pipeEnds) != 0) return {};
    const auto started = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        if (options.closedOutput) {
            ::dup2(pipeEnds[1], options.closedOutput->stream);
            ::close(pipeEnds[0]);
            ::close(pipeEnds[1]);
        }
        if (options.fileSizeLimit) {
            ::signal(SIGXFSZ, SIG_IGN);  // stays ignored across exec
            rlimit limit{*options.fileSizeLimit, *options.fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        for (const auto& [resource, value] : options.limits) {
            rlimit limit{value, value};
            ::setrlimit(resource, &limit);
        }
        if (options.alarmSeconds) ::alarm(*options.alarmSeconds);
        for (const auto& [name, value] : options.environment) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
        std::vector<char*> argv{const_cast<char*>(FP_BINARY)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(FP_BINARY, argv.data());
        _exit(127);
    }
    std::string taken;  // what the pipe's reader took
    if (options.closedOutput) {
        ::close(pipeEnds[1]);
        char c = 0;
        for (int lines = 0; lines < options.closedOutput->lines && ::read(pipeEnds[0], &c, 1) == 1;) {
            taken += c;
            if (c == '\n') ++lines;
        }
        ::close(pipeEnds[0]);
    }
    if (options.whileRunning) options.whileRunning(pid);
    int status = 0;
    if (options.killAfter) {
        // Until it ends by itself or the moment comes.
        const auto deadline = started + *options.killAfter;
        pid_t ended = 0;
        while ((ended = ::waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
                std::chrono::milliseconds(2), deadline - std::chrono::steady_clock::now()));
        if (ended == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
    } else {
        ::waitpid(pid, &status, 0);
    }
    Run run;
    if (WIFEXITED(status)) run.code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    run.out = readFile(outFile);
    run.err = readFile(errFile);
    if (options.closedOutput) (options.closedOutput->stream == 1 ? run.out : run.err) = taken;
    return run;
}

// A headless run on the given data dir and assets, plus `more`.
inline std::vector<std::string> headlessArgs(const std::filesystem::path& data, const std::filesystem::path& assets,
                                             std::vector<std::string> more = {}) {
    std::vector<std::string> args{"--headless", "--data-dir", data.string(), "--assets", assets.string()};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// One row of prefs as SQLite holds it.
struct Row {
    std::string type;  // the type column
    int storage = 0;   // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, ...
    std::variant<long long, double, std::string> value;
    bool operator==(const Row&) const = default;
    long long asInt() const { return std::holds_alternative<long long>(value) ? std::get<long long>(value) : 0; }
};

// Opens a progress file once no game runs (SQLite replays a -wal the game left behind).
class ProgressFile {
public:
    explicit ProgressFile(const std::filesystem::path& file) {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) error_ = sqlite3_errmsg(db_);
    }
    ~ProgressFile() { sqlite3_close(db_); }
    ProgressFile(const ProgressFile&) = delete;
    ProgressFile& operator=(const ProgressFile&) = delete;

    // "ok", or what SQLite found wrong.
    std::string integrity() {
        if (!error_.empty()) return error_;
        std::string result;
        query("PRAGMA integrity_check", [&](sqlite3_stmt* s) {
            if (!result.empty()) result += "; ";
            result += text(s, 0);
        });
        return result;
    }

    std::map<std::string, Row> rows() {
        std::map<std::string, Row> out;
        query("SELECT key, type, value FROM prefs", [&](sqlite3_stmt* s) {
            Row r;
            r.type = text(s, 1);
            r.storage = sqlite3_column_type(s, 2);
            if (r.storage == SQLITE_INTEGER) r.value = static_cast<long long>(sqlite3_column_int64(s, 2));
            else if (r.storage == SQLITE_FLOAT) r.value = sqlite3_column_double(s, 2);
            else r.value = text(s, 2);
            out[text(s, 0)] = r;
        });
        return out;
    }

    const std::string& error() const { return error_; }

private:
    template <class F>
    void query(const char* sql, F row) {
        if (!error_.empty()) return;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK) {
            error_ = sqlite3_errmsg(db_);
            return;
        }
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) row(s);
        if (rc != SQLITE_DONE) error_ = sqlite3_errmsg(db_);
        sqlite3_finalize(s);
    }
    static std::string text(sqlite3_stmt* s, int column) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
        return t ? std::string(t, static_cast<size_t>(sqlite3_column_bytes(s, column))) : std::string();
    }

    sqlite3* db_ = nullptr;
    std::string error_;
};

// Names in `dir` starting with `prefix`.
inline std::vector<std::string> namesStartingWith(const std::filesystem::path& dir, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (const std::string name = entry.path().filename().string(); name.rfind(prefix, 0) == 0) out.push_back(name);
    std::sort(out.begin(), out.end());
    return out;
}

// The level of the last game_started report in analytics.jsonl (0 when there is none).
inline int startedLevel(const std::filesystem::path& data) {
    std::istringstream lines(readFile(data / "analytics.jsonl"));
    static const std::regex started(R"re("type":"game_started","level":"(-?\d+)")re");
    int level = 0;
    for (std::string line; std::getline(lines, line);)
        if (std::smatch m; std::regex_search(line, m, started)) level = std::stoi(m[1]);
    return level;
}

// A small park of our own: an intro, one level with the registry, the demand tables, a player
// and a prefab instance.
inline std::filesystem::path fixtureAssets() { return std::filesystem::path(FP_TEST_DIR) / "reliability/fixtures/park"; }

// The assets to play: $FLOATPARK_TEST_ASSETS when set, else the shipped ones once they hold a
// scene list, else the fixture.
inline std::filesystem::path playableAssets() {
    if (const char* chosen = std::getenv("FLOATPARK_TEST_ASSETS"); chosen && *chosen) return chosen;
    const std::filesystem::path shipped = FP_ASSETS_DIR;
    if (std::filesystem::exists(shipped / "scenes.json")) return shipped;
    return fixtureAssets();
}

}  // namespace fp::test
