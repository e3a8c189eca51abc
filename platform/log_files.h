#pragma once
// The files of the data dir the game appends to or keeps open: the debug log, the reports, the
// progress file and its lock. Each is opened only when it is a regular file of its own — a FIFO
// would hang the game, a device or folder is nobody's progress, and a symbolic link could make it
// write somewhere outside the data dir — and an appended line is whole or absent, never cut.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace fp {

// A file of the data dir that cannot be used; the message names it and says why.
struct DataFileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What errno `error` means, for a message: strerror's text, and for ENOSPC that the inodes may be
// what ran out (a disk with room left can have none).
std::string systemError(int error);

// "" when nothing is at `path` or it is a regular file; else what is there instead, such as
// "a FIFO" or "a symbolic link" (never followed).
std::string notARegularFile(const std::filesystem::path& path);

// open(2) with `flags` plus O_NOFOLLOW, O_NONBLOCK and O_CLOEXEC (mode 0600 when created), kept
// only when it is a regular file; blocking again once open. Throws DataFileError.
int openRegularFile(const std::filesystem::path& path, int flags);

// A file that lines are appended to, one write(2) each. A write that fails or is cut short is taken
// back (the file is cut to where the line began), so the next line never glues to half of one.
class LineFile {
public:
    // Opens or creates `path` for appending. Throws DataFileError.
    explicit LineFile(const std::filesystem::path& path);
    ~LineFile();
    LineFile(const LineFile&) = delete;
    LineFile& operator=(const LineFile&) = delete;

    // `line` must end with its newline. False when it could not be written (errno says why: a
    // cut-short write reports ENOSPC); the file then holds none of it.
    bool append(std::string_view line);
    // Bytes in the file, as far as this process knows.
    std::uintmax_t size() const { return size_; }
    // Renames the file to `to` (replacing what was there) and starts a new empty one at the old
    // name. False (errno set) when it could not; the old file then stays in use.
    bool moveTo(const std::filesystem::path& to);
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    int fd_ = -1;
    std::uintmax_t size_ = 0;
};

}  // namespace fp
