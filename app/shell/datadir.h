#pragma once
// The data dir: where progress.db, analytics.jsonl and debug.log live.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/log.h"
#include "platform/log_files.h"

namespace fp {

// The data dir cannot be found, created or written; the message gives the path and the reason.
struct DataDirError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using EnvLookup = std::function<std::optional<std::string>(const char* name)>;
// The process environment; empty values count as unset.
std::optional<std::string> processEnv(const char* name);

// --data-dir, else $FLOATPARK_DATA, else ${XDG_DATA_HOME:-~/.local/share}/floatpark (an
// XDG_DATA_HOME that is not absolute is ignored). Absolute. Throws DataDirError when there is no
// home to fall back on.
std::filesystem::path resolveDataDir(const std::optional<std::filesystem::path>& option, const EnvLookup& env = processEnv);

// Creates the dir (and missing parents) with mode 0700 and checks that files can be made in it.
// An existing dir keeps its mode. Throws DataDirError.
void prepareDataDir(const std::filesystem::path& dir);

// The data dir held by one game: an exclusive lock on its `.lock` file, taken before any other file
// of the dir is touched and kept until the game ends (the system lets go of it if the game dies).
// A second game on the same dir is refused at once, before it reads, moves aside or rotates anything.
struct DataDirBusy : DataDirError {
    using DataDirError::DataDirError;
};
class DataDirLock {
public:
    // Throws DataDirBusy when another game holds the dir, DataDirError when the lock file cannot
    // be made or is not a regular file.
    explicit DataDirLock(const std::filesystem::path& dir);
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

private:
    int fd_ = -1;
};

// debug.log: one line per log entry, "<UTC time> <level>: <text>", written as it is logged, each
// line whole or not at all. Once the file grows beyond `rotateBytes` (when opened, or while the game
// runs) it is renamed to debug.log.1, replacing an older one, and a new debug.log begins.
class LogFile {
public:
    // Throws DataDirError when the file cannot be opened for appending or is not a regular file.
    explicit LogFile(const std::filesystem::path& file, std::uintmax_t rotateBytes = 8u << 20);

    void write(LogLevel level, std::string_view text);
    // Sends `log`'s entries here from now on (the file must outlive the log's use of it).
    void attach(Log& log);

private:
    void rotate();

    std::optional<LineFile> file_;
    std::uintmax_t rotateBytes_;
    bool failureReported_ = false;
};

}  // namespace fp
