#include "platform/store_journals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "platform/log_files.h"
#include "platform/numbers.h"

namespace fp {

namespace {

// The first `n` bytes of a file and its size; nothing when it is not there.
struct Head {
    bool exists = false;
    bool read = false;
    std::uintmax_t size = 0;
    std::string bytes;
};

Head readHead(const std::filesystem::path& path, size_t n) {
    Head head;
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(path, ec);
    if (ec || !std::filesystem::is_regular_file(status)) return head;
    head.exists = true;
    head.size = std::filesystem::file_size(path, ec);
    int fd;
    try {
        fd = openRegularFile(path, O_RDONLY);
    } catch (const DataFileError&) {
        return head;  // unreadable: SQLite says why when it opens the file
    }
    head.read = true;
    head.bytes.resize(n);
    size_t got = 0;
    while (got < n) {
        const ssize_t r = ::read(fd, head.bytes.data() + got, n - got);
        if (r <= 0) break;
        got += static_cast<size_t>(r);
    }
    ::close(fd);
    head.bytes.resize(got);
    return head;
}

uint32_t bigEndian32(const std::string& b, size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.data() + at);
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}
uint32_t littleEndian32(const std::string& b, size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.data() + at);
    return (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | uint32_t{p[0]};
}

constexpr size_t kDatabaseHeader = 100;
constexpr size_t kWalHeader = 32;
constexpr size_t kJournalHeader = 28;
constexpr char kDatabaseMagic[] = "SQLite format 3";  // with its NUL: 16 bytes

// A -wal's header: its magic (the last bit names the byte order of its checksums), the format
// version, the page size, and a checksum over the first 24 bytes, as SQLite writes it.
std::string walProblem(const std::string& head, unsigned pageSize) {
    const uint32_t magic = head.size() >= kWalHeader ? bigEndian32(head, 0) : 0;
    if ((magic & ~1u) != 0x377f0682u || bigEndian32(head, 4) != 3007000u) return "its -wal is not a SQLite journal";
    uint32_t s0 = 0, s1 = 0;
    for (size_t at = 0; at < 24; at += 8) {
        const bool big = magic & 1u;
        s0 += (big ? bigEndian32(head, at) : littleEndian32(head, at)) + s1;
        s1 += (big ? bigEndian32(head, at + 4) : littleEndian32(head, at + 4)) + s0;
    }
    if (s0 != bigEndian32(head, 24) || s1 != bigEndian32(head, 28)) return "the header of its -wal is damaged";
    if (bigEndian32(head, 8) != pageSize)
        return "its -wal holds pages of " + formatInt(bigEndian32(head, 8)) + " bytes, the file's are " + formatInt(pageSize) +
               ": it belongs to another database";
    return "";
}

// A rollback journal's header: its magic, and the page size and the size in pages of the database
// it was written for. Undoing a transaction only ever cuts a file back: a journal that would
// make the file larger was written for a larger one.
std::string journalProblem(const std::string& head, unsigned pageSize, std::uintmax_t pages) {
    static constexpr unsigned char kMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
    if (head.size() < kJournalHeader || std::memcmp(head.data(), kMagic, sizeof kMagic) != 0)
        return "its -journal is not a SQLite journal";
    if (bigEndian32(head, 24) != pageSize)
        return "its -journal holds pages of " + formatInt(bigEndian32(head, 24)) + " bytes, the file's are " +
               formatInt(pageSize) + ": it belongs to another database";
    if (bigEndian32(head, 16) > pages)
        return "its -journal was written for a file of " + formatInt(bigEndian32(head, 16)) + " pages, the file has " +
               formatInt(static_cast<long long>(pages)) + ": it belongs to another database";
    return "";
}

}  // namespace

JournalCheck checkJournals(const std::filesystem::path& file) {
    JournalCheck out;
    const Head db = readHead(file, kDatabaseHeader);
    const Head wal = readHead(file.string() + "-wal", kWalHeader);
    const Head journal = readHead(file.string() + "-journal", kJournalHeader);
    // What cannot be read here, SQLite cannot read either: it says why when it opens the file.
    if ((db.exists && !db.read) || (wal.exists && !wal.read) || (journal.exists && !journal.read)) return out;
    if (db.size > 0 &&
        (db.bytes.size() < sizeof kDatabaseMagic || std::memcmp(db.bytes.data(), kDatabaseMagic, sizeof kDatabaseMagic) != 0)) {
        out.unusable = "file is not a database";
        return out;
    }
    // SQLite's own test for a journal worth playing back: a rollback journal whose first byte is
    // not zero (one it has finished with is zeroed), a -wal with anything in it.
    const bool walInUse = wal.size > 0;
    const bool journalHot = journal.size > 0 && !journal.bytes.empty() && journal.bytes[0] != 0;
    if (!walInUse && !journalHot) return out;
    const char* const which = walInUse && journalHot ? "a -wal and a -journal" : walInUse ? "a -wal" : "a -journal";
    // SQLite drops the journals of an empty file, and would play them into a new one.
    if (db.size == 0) {
        out.unusable = std::string(db.exists ? "it is empty" : "it is not there") + " but " + which +
                       " of it is: they belong to no database here";
        return out;
    }
    if (db.bytes.size() < kDatabaseHeader) {
        out.unusable = "file is not a database";
        return out;
    }
    const auto* h = reinterpret_cast<const unsigned char*>(db.bytes.data());
    const unsigned pageSize = (h[16] << 8 | h[17]) == 1 ? 65536u : static_cast<unsigned>(h[16] << 8 | h[17]);
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) {
        out.unusable = "file is not a database";
        return out;
    }
    if (walInUse) {
        // A -wal is only ever written for a file in WAL mode (read and write versions 2).
        if (h[18] != 2 || h[19] != 2)
            out.unusable = "it is not in WAL mode, yet a -wal lies beside it: the -wal belongs to another database";
        else out.unusable = walProblem(wal.bytes, pageSize);
        if (!out.unusable.empty()) return out;
        out.toApply.push_back("-wal");
    }
    if (journalHot) {
        out.unusable = journalProblem(journal.bytes, pageSize, db.size / pageSize);
        if (!out.unusable.empty()) return out;
        out.toApply.push_back("-journal");
    }
    return out;
}

}  // namespace fp
