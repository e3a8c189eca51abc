#include "platform/log_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace fp {

namespace {

std::string kindOf(mode_t mode) {
    if (S_ISREG(mode)) return "";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

std::string refusal(const std::filesystem::path& path, const std::string& kind) {
    return path.string() + ": is " + kind + ", not a regular file; refusing to use it (move it away)";
}

}  // namespace

std::string systemError(int error) {
    std::string text = std::strerror(error);
    if (error == ENOSPC) text += " (no room or no free inodes left)";
    return text;
}

std::string notARegularFile(const std::filesystem::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return "";
    return kindOf(st.st_mode);
}

int openRegularFile(const std::filesystem::path& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int error = errno;
        // A symbolic link (ELOOP), a FIFO without a reader (ENXIO), a folder (EISDIR): say what it is.
        if (const std::string kind = notARegularFile(path); !kind.empty()) throw DataFileError(refusal(path, kind));
        throw DataFileError(path.string() + ": cannot open: " + systemError(error));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const std::string kind = ::fstat(fd, &st) == 0 ? kindOf(st.st_mode) : std::string("not a regular file");
        ::close(fd);
        throw DataFileError(refusal(path, kind));
    }
    const int status = ::fcntl(fd, F_GETFL);
    if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    return fd;
}

LineFile::LineFile(const std::filesystem::path& path) : path_(path) {
    fd_ = openRegularFile(path_, O_WRONLY | O_CREAT | O_APPEND);
    struct stat st {};
    if (::fstat(fd_, &st) == 0) size_ = static_cast<std::uintmax_t>(st.st_size);
}

LineFile::~LineFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool LineFile::append(std::string_view line) {
    // The end as the file has it (another writer may have appended since): where the line begins.
    struct stat st {};
    if (::fstat(fd_, &st) == 0) size_ = static_cast<std::uintmax_t>(st.st_size);
    const ssize_t written = ::write(fd_, line.data(), line.size());
    if (written == static_cast<ssize_t>(line.size())) {
        size_ += line.size();
        return true;
    }
    const int error = written < 0 ? errno : ENOSPC;
    if (written > 0 && ::ftruncate(fd_, static_cast<off_t>(size_)) != 0) {
        // Cannot take the half line back: end it, so that it stands alone and the next line is whole.
        if (::write(fd_, "\n", 1) == 1) size_ += static_cast<std::uintmax_t>(written) + 1;
    }
    errno = error;
    return false;
}

bool LineFile::moveTo(const std::filesystem::path& to) {
    if (::rename(path_.c_str(), to.c_str()) != 0) return false;
    int fd;
    try {
        fd = openRegularFile(path_, O_WRONLY | O_CREAT | O_APPEND);
    } catch (const DataFileError&) {
        // Keep writing to the moved file rather than losing lines.
        errno = EEXIST;
        return false;
    }
    ::close(fd_);
    fd_ = fd;
    size_ = 0;
    return true;
}

}  // namespace fp
