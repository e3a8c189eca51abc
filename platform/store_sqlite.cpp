#include "platform/store_sqlite.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <set>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/log.h"
#include "platform/log_files.h"
#include "platform/numbers.h"
#include "platform/store_values.h"

namespace fp {

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL CHECK (type IN "
    "('int','float','string')), value NOT NULL) WITHOUT ROWID;";

// Why a file cannot be used: it is someone else's to keep (busy), it is not ours to read
// (unusable: renamed and replaced), or the system refuses it (failed).
enum class Trouble { Busy, Unusable, Failed };

struct OpenFailure {
    Trouble trouble;
    std::string reason;
};

Trouble troubleOf(int code) {
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return Trouble::Busy;
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT: return Trouble::Unusable;
        default: return Trouble::Failed;
    }
}

class Statement {
public:
    Statement() = default;
    Statement(sqlite3* db, const char* sql) {
        const int rc = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
        if (rc != SQLITE_OK) throw OpenFailure{troubleOf(rc), sqlite3_errmsg(db)};
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(Statement&& other) noexcept : stmt_(other.stmt_) { other.stmt_ = nullptr; }
    Statement& operator=(Statement&& other) noexcept {
        std::swap(stmt_, other.stmt_);
        return *this;
    }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

void exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        std::string reason = error ? error : sqlite3_errstr(rc);
        sqlite3_free(error);
        throw OpenFailure{troubleOf(rc), reason};
    }
}

// Runs a statement to its end; `row` sees each row.
template <class Row>
void each(sqlite3* db, const char* sql, Row row) {
    Statement stmt(db, sql);
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) row(stmt.get());
    if (rc != SQLITE_DONE) throw OpenFailure{troubleOf(rc), sqlite3_errmsg(db)};
}

std::string columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

// The table layout this game writes; anything else in the file means it is not ours.
void checkLayout(sqlite3* db, bool& hasPrefs) {
    hasPrefs = false;
    std::string foreign;
    each(db, "SELECT type, name FROM sqlite_master", [&](sqlite3_stmt* s) {
        const std::string type = columnText(s, 0), name = columnText(s, 1);
        if (name.rfind("sqlite_", 0) == 0) return;
        if (type == "table" && name == "prefs")
            hasPrefs = true;
        else if (foreign.empty())
            foreign = type + " '" + name + "'";
    });
    if (!foreign.empty()) throw OpenFailure{Trouble::Unusable, "it holds a " + foreign + " this game does not write"};
    if (!hasPrefs) return;

    struct Column {
        std::string name, type;
        bool notNull;
        bool key;
    };
    const std::vector<Column> expected = {
        {"key", "TEXT", true, true}, {"type", "TEXT", true, false}, {"value", "", true, false}};
    std::vector<Column> found;
    each(db, "PRAGMA table_info(prefs)", [&](sqlite3_stmt* s) {
        found.push_back({columnText(s, 1), columnText(s, 2), sqlite3_column_int(s, 3) != 0,
                         sqlite3_column_int(s, 5) != 0});
    });
    bool same = found.size() == expected.size();
    for (size_t i = 0; same && i < found.size(); ++i)
        same = found[i].name == expected[i].name && sqlite3_stricmp(found[i].type.c_str(), expected[i].type.c_str()) == 0 &&
               found[i].notNull == expected[i].notNull && found[i].key == expected[i].key;
    if (!same) throw OpenFailure{Trouble::Unusable, "its table 'prefs' has another layout"};
}

void quickCheck(sqlite3* db) {
    std::string first;
    each(db, "PRAGMA quick_check", [&](sqlite3_stmt* s) {
        if (first.empty()) first = columnText(s, 0);
    });
    if (first != "ok") throw OpenFailure{Trouble::Unusable, "database disk image is malformed (" + first + ")"};
}

bool fileExists(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(p, ec));
}

constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

// The journal is checkpointed into the file once it holds this many pages, and cut back to this
// size after: a game that commits twice a second keeps a small journal, and a small disk is not
// filled by it.
constexpr int kCheckpointPages = 32;
constexpr const char* kJournalSizeLimit = "PRAGMA journal_size_limit=131072";

class SqliteStore : public Store {
public:
    SqliteStore(std::filesystem::path path, Log& log) : path_(std::move(path)), log_(log) {}

    ~SqliteStore() override {
        if (opened_) flushPending();
        upsert_ = Statement();
        deleteAll_ = Statement();
        begin_ = Statement();
        commit_ = Statement();
        if (db_) sqlite3_close_v2(db_);
    }

    // Throws OpenFailure; the caller closes nothing (the destructor does).
    void open(const SqliteStoreOptions& options) {
        checkKinds();
        checkHeader();
        const int rc = sqlite3_open_v2(path_.c_str(), &db_,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                                       options.vfs);
        if (rc != SQLITE_OK) throw OpenFailure{troubleOf(rc), db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)};
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, options.busyTimeoutMs);
        // Exclusive locking before the first access: the lock is taken by the transaction below
        // and kept until the store closes, and the WAL index lives in memory (no -shm file).
        exec(db_, "PRAGMA locking_mode=EXCLUSIVE");
        exec(db_, "BEGIN EXCLUSIVE");
        bool hasPrefs = false;
        checkLayout(db_, hasPrefs);
        if (hasPrefs)
            quickCheck(db_);
        else
            exec(db_, kCreateTable);
        load();
        exec(db_, "COMMIT");
        // Only once the file is known to be ours does it change its journal.
        std::string mode;
        each(db_, "PRAGMA journal_mode=WAL", [&](sqlite3_stmt* st) { mode = columnText(st, 0); });
        if (mode != "wal") log_.warning(path_.string() + ": stays in journal mode '" + mode + "' instead of WAL");
        exec(db_, "PRAGMA synchronous=NORMAL");
        sqlite3_wal_autocheckpoint(db_, kCheckpointPages);
        exec(db_, kJournalSizeLimit);
        upsert_ = Statement(db_,
                            "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                            "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value");
        deleteAll_ = Statement(db_, "DELETE FROM prefs");
        begin_ = Statement(db_, "BEGIN");
        commit_ = Statement(db_, "COMMIT");
        commitEvery_ = std::max(0, options.commitEveryFrames);
        onCommitted_ = options.onCommitted;
        opened_ = true;
    }

    int getInt(std::string_view key, int absent) override { return values_.get(key, absent); }
    float getFloat(std::string_view key, float absent) override { return values_.get(key, absent); }
    std::string getString(std::string_view key, std::string_view absent) override {
        return values_.get(key, std::string(absent));
    }
    void setInt(std::string_view key, int value) override { write(key, value); }
    void setFloat(std::string_view key, float value) override { write(key, value); }
    void setString(std::string_view key, std::string_view value) override { write(key, std::string(value)); }
    bool has(std::string_view key) override { return values_.has(key); }

    void frameDone() override {
        if (pending_.empty() && !clearPending_) return;
        // A clear goes out at the end of its frame, with what the frame wrote after it (the next
        // level's keys), in one transaction: the file never holds less than a whole frame's progress.
        // Without kept writes, what is left here is a failed write, tried again each frame.
        if (commitEvery_ > 0 && (!clearPending_ || failing_) && ++heldFrames_ < commitEvery_) return;
        heldFrames_ = 0;
        flushPending();
    }

    // Held until the end of the frame, or until the next write when writes are not kept.
    void clear() override {
        values_.clear();
        pending_.clear();
        clearPending_ = true;
    }

    bool flush() override {
        flushPending();
        return pending_.empty() && !clearPending_;
    }

private:
    // Only regular files are opened: a FIFO would hang the game, and a symbolic link (even one
    // that leads nowhere yet) could make it write outside the data dir. Such a file is nobody's
    // lost progress either, so it is refused, not moved aside.
    void checkKinds() const {
        std::vector<std::string> names{path_.string()};
        for (const char* c : kCompanions) names.push_back(path_.string() + c);
        for (const std::string& name : names)
            if (const std::string kind = notARegularFile(name); !kind.empty())
                throw OpenFailure{Trouble::Failed, name + " is " + kind + ", not a regular file"};
    }

    // A file that does not even start like a database is refused before SQLite opens it, so that
    // its -wal and -shm are moved aside as they were (SQLite would reset a -wal it cannot read).
    void checkHeader() const {
        static constexpr char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
        int fd;
        try {
            fd = openRegularFile(path_, O_RDONLY);
        } catch (const DataFileError& e) {
            if (!fileExists(path_)) return;  // created below
            if (!notARegularFile(path_).empty()) throw OpenFailure{Trouble::Failed, e.what()};
            return;  // unreadable: SQLite says why
        }
        char head[sizeof kMagic] = {};
        size_t n = 0;
        while (n < sizeof head) {
            const ssize_t got = ::read(fd, head + n, sizeof head - n);
            if (got <= 0) break;
            n += static_cast<size_t>(got);
        }
        ::close(fd);
        if (n > 0 && (n < sizeof head || std::memcmp(head, kMagic, sizeof head) != 0))
            throw OpenFailure{Trouble::Unusable, "file is not a database"};
    }

    void load() {
        each(db_, "SELECT key, type, value FROM prefs", [&](sqlite3_stmt* s) {
            const std::string key = columnText(s, 0), type = columnText(s, 1);
            const int storage = sqlite3_column_type(s, 2);
            if (type == "int" && storage == SQLITE_INTEGER) {
                const sqlite3_int64 v = sqlite3_column_int64(s, 2);
                if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
                    values_.set(key, static_cast<int>(v));
                    return;
                }
            } else if (type == "float" && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
                values_.set(key, static_cast<float>(sqlite3_column_double(s, 2)));
                return;
            } else if (type == "string" && storage == SQLITE_TEXT) {
                values_.set(key, columnText(s, 2));
                return;
            }
            // Left in the file, where the next write of the key replaces it.
            log_.warning(path_.string() + ": key '" + key + "' holds a value that is not its type '" + type +
                         "'; it reads as absent");
        });
    }

    void write(std::string_view key, StoreValues::Value value) {
        values_.set(key, std::move(value));
        pending_.emplace(key);
        if (commitEvery_ == 0) flushPending();
    }

    // Writes what has not reached the file yet. On a failure (a full disk) the journal is
    // checkpointed and cut back, which may free the room the write needs, and the write is tried
    // once more; what still fails stays kept for the next try.
    void flushPending() {
        if (pending_.empty() && !clearPending_) return;
        if (tryFlush()) return;
        if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) == SQLITE_OK)
            tryFlush();
    }

    // One statement alone, several in one transaction (all of them or, on a failure, none).
    bool tryFlush() {
        const size_t statements = pending_.size() + (clearPending_ ? 1 : 0);
        bool done;
        if (statements == 1) {
            done = clearPending_ ? step(deleteAll_.get()) : writeRow(*pending_.begin());
        } else {
            done = step(begin_.get());
            done = done && (!clearPending_ || step(deleteAll_.get()));
            for (auto it = pending_.begin(); done && it != pending_.end(); ++it) done = writeRow(*it);
            done = done && step(commit_.get());
            if (!done && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        if (!done) return false;
        clearPending_ = false;
        pending_.clear();
        if (failing_) {
            failing_ = false;
            log_.info(path_.string() + ": progress saved again");
        }
        if (onCommitted_) onCommitted_();
        return true;
    }

    bool writeRow(const std::string& key) {
        sqlite3_stmt* s = upsert_.get();
        const auto found = values_.all().find(key);
        if (found == values_.all().end()) return true;
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        const StoreValues::Value& value = found->second;
        if (const int* i = std::get_if<int>(&value)) {
            sqlite3_bind_text(s, 2, "int", 3, SQLITE_STATIC);
            sqlite3_bind_int64(s, 3, *i);
        } else if (const float* f = std::get_if<float>(&value)) {
            sqlite3_bind_text(s, 2, "float", 5, SQLITE_STATIC);
            sqlite3_bind_double(s, 3, static_cast<double>(*f));
        } else {
            const std::string& text = std::get<std::string>(value);
            sqlite3_bind_text(s, 2, "string", 6, SQLITE_STATIC);
            sqlite3_bind_text(s, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        }
        return step(s);
    }

    bool step(sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        if (rc == SQLITE_DONE) return true;
        failing_ = true;
        if (!failureReported_) {
            failureReported_ = true;
            const std::string message = path_.string() + ": cannot save progress (" + sqlite3_errstr(rc) +
                                        "); keeping it in memory and trying again with the next write";
            std::fprintf(stderr, "floatpark: %s\n", message.c_str());
            log_.error(message);
        }
        return false;
    }

    std::filesystem::path path_;
    Log& log_;
    sqlite3* db_ = nullptr;
    Statement upsert_;
    Statement deleteAll_;
    Statement begin_;
    Statement commit_;
    int commitEvery_ = 0;
    std::function<void()> onCommitted_;
    int heldFrames_ = 0;
    StoreValues values_;
    std::set<std::string, std::less<>> pending_;
    bool clearPending_ = false;
    bool opened_ = false;
    bool failureReported_ = false;
    bool failing_ = false;
};

// Renames `from` to `to` unless `to` exists: false (errno EEXIST) when it does.
bool renameNew(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    // A file system without it: a new link cannot replace anything either.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    if (errno == EEXIST) return false;
    // Nor links: the game holds the data dir, so a name not there now is not taken before the rename.
    if (fileExists(to)) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

// Moves an unusable file and its companions aside under a name never used before (a counter
// follows the time when that name is taken); returns that name.
std::filesystem::path moveAside(const std::filesystem::path& file) {
    const std::string base = file.string() + ".corrupt-" + formatInt(static_cast<long long>(std::time(nullptr)));
    for (int n = 1;; ++n) {
        std::string target = base;
        if (n > 1) target.append("-").append(formatInt(n));
        bool taken = false;
        for (const char* c : kCompanions) taken = taken || fileExists(target + c);
        if (taken) continue;
        if (!renameNew(file.string(), target)) {
            if (errno == EEXIST) continue;
            throw StoreOpenError(StoreOpenError::Kind::Failed,
                                 file.string() + ": cannot move it aside to " + target + ": " + std::strerror(errno));
        }
        for (const char* c : kCompanions) {
            const std::string from = file.string() + c;
            if (!fileExists(from)) continue;
            if (!renameNew(from, target + c))
                throw StoreOpenError(StoreOpenError::Kind::Failed,
                                     from + ": cannot move it aside to " + target + c + ": " + std::strerror(errno));
        }
        return target;
    }
}

}  // namespace

std::unique_ptr<Store> openSqliteStore(const std::filesystem::path& file, Log& log, SqliteStoreOptions options) {
    for (int attempt = 0;; ++attempt) {
        auto store = std::make_unique<SqliteStore>(file, log);
        try {
            store->open(options);
            return store;
        } catch (const OpenFailure& failure) {
            store.reset();  // closes the file before it is moved
            if (failure.trouble == Trouble::Busy)
                throw StoreOpenError(StoreOpenError::Kind::Busy,
                                     file.string() + " is in use by another running game (" + failure.reason + ")");
            if (failure.trouble == Trouble::Failed || attempt > 0)
                throw StoreOpenError(StoreOpenError::Kind::Failed, file.string() + ": " + failure.reason);
            const std::filesystem::path aside = moveAside(file);
            const std::string message = file.string() + " is not a usable progress file (" + failure.reason +
                                        "); moved it to " + aside.string() + " and started with fresh progress";
            std::fprintf(stderr, "floatpark: warning: %s\n", message.c_str());
            log.warning(message);
        }
    }
}

}  // namespace fp
