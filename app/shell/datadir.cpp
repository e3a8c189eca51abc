#include "app/shell/datadir.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/numbers.h"

namespace fp {

namespace fs = std::filesystem;

namespace {

std::string reason(int error) { return systemError(error); }

}  // namespace

std::optional<std::string> processEnv(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

fs::path resolveDataDir(const std::optional<fs::path>& option, const EnvLookup& env) {
    auto lookup = [&](const char* name) -> std::optional<std::string> {
        auto value = env(name);
        if (value && value->empty()) return std::nullopt;
        return value;
    };
    if (option) return fs::absolute(*option).lexically_normal();
    if (auto dir = lookup("FLOATPARK_DATA")) return fs::absolute(*dir).lexically_normal();
    if (auto xdg = lookup("XDG_DATA_HOME"); xdg && fs::path(*xdg).is_absolute())
        return (fs::path(*xdg) / "floatpark").lexically_normal();
    const auto home = lookup("HOME");
    if (home && fs::path(*home).is_absolute()) return (fs::path(*home) / ".local/share/floatpark").lexically_normal();
    // A relative HOME would put the progress wherever the game happens to be started.
    if (home)
        throw DataDirError("no data dir: HOME (" + printable(*home, 200) +
                           ") is not an absolute path; give one with --data-dir or FLOATPARK_DATA");
    throw DataDirError("no data dir: HOME is not set; give one with --data-dir or FLOATPARK_DATA");
}

void prepareDataDir(const fs::path& dir) {
    // Each missing component from the top, so that parents made for it are private too.
    fs::path partial;
    for (const fs::path& part : dir) {
        partial /= part;
        struct stat st {};
        if (::stat(partial.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                throw DataDirError("cannot use data dir " + dir.string() + ": " + partial.string() + " is not a directory");
            continue;
        }
        if (errno != ENOENT)
            throw DataDirError("cannot use data dir " + dir.string() + ": " + partial.string() + ": " + reason(errno));
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            throw DataDirError("cannot create data dir " + dir.string() + ": " + partial.string() + ": " + reason(errno));
    }
    // Permission bits do not tell the whole story (root, read-only file systems): make a file.
    const fs::path probe = dir / (".write-test-" + formatInt(::getpid()));
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw DataDirError("cannot write in data dir " + dir.string() + ": " + reason(errno));
    ::close(fd);
    ::unlink(probe.c_str());
}

// The dir must already exist, so prepareDataDir comes first.
DataDirLock::DataDirLock(const fs::path& dir) {
    const fs::path file = dir / ".lock";
    try {
        fd_ = openRegularFile(file, O_RDWR | O_CREAT);
    } catch (const DataFileError& e) {
        throw DataDirError(std::string("cannot lock data dir ") + dir.string() + ": " + e.what());
    }
    // LOCK_NB makes a held lock fail at once instead of waiting for the other game to end. The
    // lock belongs to the open file, so fd_ has to stay open as long as the dir is in use.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        // Saved first because close may overwrite errno.
        const int error = errno;
        ::close(fd_);
        // The destructor does not run when a constructor throws, so the descriptor is closed by
        // hand here.
        fd_ = -1;
        if (error == EWOULDBLOCK)
            throw DataDirBusy("another running game holds the data dir " + dir.string() + " (" + file.string() +
                              " is locked); close it or use another --data-dir");
        throw DataDirError("cannot lock data dir " + dir.string() + ": " + file.string() + ": " + reason(error));
    }
}

DataDirLock::~DataDirLock() {
    // Closing releases the lock. The file itself stays: with it unlinked, two games could each
    // lock a different file of the same name.
    if (fd_ >= 0) ::close(fd_);
}

LogFile::LogFile(const fs::path& file, std::uintmax_t rotateBytes) : rotateBytes_(rotateBytes) {
    try {
        file_.emplace(file);
    } catch (const DataFileError& e) {
        throw DataDirError(std::string("cannot open the log: ") + e.what());
    }
    // A file left too large by an earlier run is moved before the first new line; one of exactly
    // rotateBytes_ stays.
    if (file_->size() > rotateBytes_) rotate();
}

void LogFile::rotate() {
    const fs::path old(file_->path().string() + ".1");
    if (!file_->moveTo(old) && !failureReported_) {
        failureReported_ = true;
        std::fprintf(stderr, "floatpark: cannot move %s to %s: %s\n", file_->path().c_str(), old.c_str(), std::strerror(errno));
    }
}

void LogFile::write(LogLevel level, std::string_view text) {
    char stamp[32] = "";
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    if (::gmtime_r(&now, &utc)) std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    // One entry, one line, and no byte that a terminal or a text tool would take for more (a NUL
    // from a saved value, an escape sequence).
    std::string line = std::string(stamp) + " " + Log::levelName(level) + ": " + printable(text) + "\n";
    // A long session stays within the limit too: the file moves on before the line that would pass it.
    if (file_->size() > 0 && file_->size() + line.size() > rotateBytes_) rotate();
    // One write per line, whole or taken back, and nothing waits in a buffer if the game dies.
    if (!file_->append(line) && !failureReported_) {
        failureReported_ = true;
        std::fprintf(stderr, "floatpark: cannot write %s: %s\n", file_->path().c_str(), std::strerror(errno));
    }
}

void LogFile::attach(Log& log) {
    // The sink captures this object's address, so it must be neither moved nor destroyed while the
    // sink is set.
    log.setSink([this](LogLevel level, std::string_view text) { write(level, text); });
}

}  // namespace fp
