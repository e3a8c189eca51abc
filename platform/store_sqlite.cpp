#include "platform/store_sqlite.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>
#include <set>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/log.h"
#include "platform/log_files.h"
#include "platform/numbers.h"
#include "platform/store_journals.h"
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
    // Unusable only for some of its rows: the others go over to the file that replaces it.
    bool carryValues = false;
};

// SQLite's message, and what the system said when that is the cause: "unable to open database
// file" alone does not tell a full inode table from too many open files.
std::string sqliteReason(sqlite3* db, int code, std::string reason = {}) {
    if (reason.empty()) reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    const int primary = code & 0xff;
    const int error = db ? sqlite3_system_errno(db) : 0;
    if (error != 0 && (primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR || primary == SQLITE_FULL))
        reason += " (" + systemError(error) + ")";
    return reason;
}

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
        if (rc != SQLITE_OK) throw OpenFailure{troubleOf(rc), sqliteReason(db, rc)};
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
        std::string reason = sqliteReason(db, rc, error ? error : sqlite3_errstr(rc));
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
    if (rc != SQLITE_DONE) throw OpenFailure{troubleOf(rc), sqliteReason(db, rc)};
}

std::string columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

// Runs of white space as one space, none beside brackets and commas: the table as SQLite keeps its
// text, however it was spaced when it was made.
std::string squeezed(std::string_view sql) {
    std::string out;
    bool space = false;
    for (const char c : sql) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            space = true;
            continue;
        }
        const bool tight = c == '(' || c == ')' || c == ',' || c == ';';
        if (space && !out.empty() && !tight && out.back() != '(' && out.back() != ',') out += ' ';
        space = false;
        out += c;
    }
    while (!out.empty() && out.back() == ';') out.pop_back();
    return out;
}

// The table layout this game writes; anything else in the file means it is not ours. The table's
// text is compared whole, so that a constraint of someone else's (an extra CHECK that refuses
// the game's writes) is found here and not by every save of a session.
void checkLayout(sqlite3* db, bool& hasPrefs) {
    hasPrefs = false;
    std::string foreign, prefs;
    each(db, "SELECT type, name, sql FROM sqlite_master", [&](sqlite3_stmt* s) {
        const std::string type = columnText(s, 0), name = columnText(s, 1);
        if (name.rfind("sqlite_", 0) == 0) return;
        if (type == "table" && name == "prefs") {
            hasPrefs = true;
            prefs = columnText(s, 2);
        } else if (foreign.empty()) {
            foreign = type + " '" + printable(name, 80) + "'";
        }
    });
    if (!foreign.empty()) throw OpenFailure{Trouble::Unusable, "it holds a " + foreign + " this game does not write"};
    if (hasPrefs && squeezed(prefs) != squeezed(kCreateTable))
        throw OpenFailure{Trouble::Unusable, "its table 'prefs' has another layout"};
}

// quick_check at every start; the whole integrity_check where a journal has been applied to a copy.
void quickCheck(sqlite3* db, const char* pragma = "PRAGMA quick_check") {
    std::string first;
    each(db, pragma, [&](sqlite3_stmt* s) {
        if (first.empty()) first = columnText(s, 0);
    });
    if (first != "ok") throw OpenFailure{Trouble::Unusable, "database disk image is malformed (" + first + ")"};
}

bool fileExists(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(p, ec));
}

// In the order they are moved aside: the journals before the file, so that a game killed between
// two renames leaves the file with fewer journals, never a journal without its file.
constexpr const char* kCompanions[] = {"-wal", "-journal", "-shm"};

// The journal is checkpointed into the file once it holds this many pages, and cut back to this
// size after: a game that commits twice a second keeps a small journal, and a small disk is not
// filled by it.
constexpr int kCheckpointPages = 32;
constexpr const char* kJournalSizeLimit = "PRAGMA journal_size_limit=131072";

// The longest row (key and value) a progress file may hold; the game's own are a few dozen bytes.
// SQLite reads a longer row whole each time a write searches past it, so one huge value left by
// someone else would slow every save.
constexpr size_t kMaxRowBytes = 64 * 1024;

constexpr const char* kUpsert =
    "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";

// Binds one row to kUpsert: ints as INTEGER, floats as REAL, strings as TEXT.
void bindRow(sqlite3_stmt* s, const std::string& key, const StoreValues::Value& value) {
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const long long* i = std::get_if<long long>(&value)) {
        sqlite3_bind_text(s, 2, "int", 3, SQLITE_STATIC);
        sqlite3_bind_int64(s, 3, *i);
    } else if (const double* d = std::get_if<double>(&value)) {
        sqlite3_bind_text(s, 2, "float", 5, SQLITE_STATIC);
        sqlite3_bind_double(s, 3, *d);
    } else {
        const std::string& text = std::get<std::string>(value);
        sqlite3_bind_text(s, 2, "string", 6, SQLITE_STATIC);
        sqlite3_bind_text(s, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
}

// A copy of `from` made at `to` (a new file, 0600). Throws OpenFailure.
void copyFile(const std::string& from, const std::string& to) {
    int in = -1, out = -1;
    try {
        in = openRegularFile(from, O_RDONLY);
    } catch (const DataFileError& e) {
        throw OpenFailure{Trouble::Failed, e.what()};
    }
    out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    bool done = out >= 0;
    char buffer[1 << 16];
    while (done) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got == 0) break;
        done = got > 0 && ::write(out, buffer, static_cast<size_t>(got)) == got;
    }
    const int error = errno;
    ::close(in);
    if (out >= 0) ::close(out);
    if (!done) throw OpenFailure{Trouble::Failed, "cannot copy " + from + " to " + to + ": " + systemError(error)};
}


// Applies the journals of `file` to a copy of it and checks the copy as the file would be checked:
// SQLite gets the file with its journals only when they leave it a usable progress file, so that
// a journal of another database never writes its pages into the player's progress.
void tryJournalsOnACopy(const std::filesystem::path& file, const std::vector<std::string>& journals) {
    const std::string copy = (file.parent_path() / ".progress-trial.db").string();
    auto removeCopies = [&] {
        for (const char* suffix : {"", "-wal", "-journal", "-shm"}) ::unlink((copy + suffix).c_str());
    };
    struct Cleanup {
        std::function<void()> run;
        ~Cleanup() { run(); }
    } cleanup{removeCopies};
    removeCopies();  // a copy a killed game left
    copyFile(file.string(), copy);
    for (const std::string& journal : journals) copyFile(file.string() + journal, copy + journal);
    sqlite3* db = nullptr;
    struct Close {
        sqlite3*& db;
        ~Close() { sqlite3_close_v2(db); }
    } close{db};
    const int rc = sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    std::string with;
    for (const std::string& journal : journals) with += (with.empty() ? "its " : " and ") + journal;
    try {
        if (rc != SQLITE_OK) throw OpenFailure{troubleOf(rc), sqliteReason(db, rc)};
        exec(db, "PRAGMA locking_mode=EXCLUSIVE");
        bool hasPrefs = false;
        checkLayout(db, hasPrefs);
        quickCheck(db, "PRAGMA integrity_check");
    } catch (const OpenFailure& failure) {
        if (failure.trouble == Trouble::Unusable)
            throw OpenFailure{Trouble::Unusable,
                              "with " + with + " applied, " + failure.reason + ": the journal does not belong to it"};
        throw OpenFailure{Trouble::Failed, "cannot try " + with + " on a copy: " + failure.reason};
    }
}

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

    // Throws OpenFailure; the caller closes nothing (the destructor does). `carried`: the values
    // of a file just moved aside, written into the new one with its table.
    void open(const SqliteStoreOptions& options, const StoreValues* carried) {
        checkKinds();
        const JournalCheck journals = checkJournals(path_);
        if (!journals.unusable.empty()) throw OpenFailure{Trouble::Unusable, journals.unusable};
        if (!journals.toApply.empty()) tryJournalsOnACopy(path_, journals.toApply);
        createPrivately();
        const int rc =
            sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, options.vfs);
        if (rc != SQLITE_OK) throw OpenFailure{troubleOf(rc), sqliteReason(db_, rc)};
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, options.busyTimeoutMs);
        // A file the game may read but not write would fail every save of the session.
        if (sqlite3_db_readonly(db_, "main") == 1)
            throw OpenFailure{Trouble::Failed, "it can be read but not written (read-only)"};
        // Exclusive locking before the first access: the lock is taken by the transaction below
        // and kept until the store closes, and the WAL index lives in memory (no -shm file).
        exec(db_, "PRAGMA locking_mode=EXCLUSIVE");
        exec(db_, "BEGIN EXCLUSIVE");
        bool hasPrefs = false;
        checkLayout(db_, hasPrefs);
        if (hasPrefs) quickCheck(db_);
        if (!hasPrefs) {
            exec(db_, kCreateTable);
            if (carried) {
                Statement insert(db_, kUpsert);
                for (const auto& [key, value] : carried->all()) {
                    bindRow(insert.get(), key, value);
                    const int stepped = sqlite3_step(insert.get());
                    sqlite3_reset(insert.get());
                    if (stepped != SQLITE_DONE) throw OpenFailure{troubleOf(stepped), sqliteReason(db_, stepped)};
                }
            }
        }
        load();
        exec(db_, "COMMIT");
        // Only once the file is known to be ours does it change its journal.
        std::string mode;
        each(db_, "PRAGMA journal_mode=WAL", [&](sqlite3_stmt* st) { mode = columnText(st, 0); });
        if (mode != "wal") log_.warning(path_.string() + ": stays in journal mode '" + mode + "' instead of WAL");
        exec(db_, "PRAGMA synchronous=NORMAL");
        sqlite3_wal_autocheckpoint(db_, kCheckpointPages);
        exec(db_, kJournalSizeLimit);
        upsert_ = Statement(db_, kUpsert);
        deleteAll_ = Statement(db_, "DELETE FROM prefs");
        begin_ = Statement(db_, "BEGIN");
        commit_ = Statement(db_, "COMMIT");
        commitEvery_ = std::max(0, options.commitEveryFrames);
        onCommitted_ = options.onCommitted;
        opened_ = true;
    }

    // What was read from the file (for a file moved aside for its oversized rows).
    const StoreValues& values() const { return values_; }

    int getInt(std::string_view key, int absent) override { return read(values_.readInt(key), key, "an int", absent); }
    float getFloat(std::string_view key, float absent) override { return read(values_.readFloat(key), key, "a float", absent); }
    std::string getString(std::string_view key, std::string_view absent) override {
        return read(values_.readString(key), key, "a string", std::string(absent));
    }
    void setInt(std::string_view key, int value) override { write(key, static_cast<long long>(value)); }
    void setFloat(std::string_view key, float value) override { write(key, static_cast<double>(value)); }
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

    // A new file is made here rather than by SQLite, private like the rest of the data dir; its
    // journals take its mode.
    void createPrivately() const {
        try {
            ::close(openRegularFile(path_, O_RDWR | O_CREAT));
        } catch (const DataFileError& e) {
            throw OpenFailure{Trouble::Failed, e.what()};
        }
    }

    // Each row as its storage holds it (INTEGER, REAL, TEXT), whatever its type column says: a
    // reader of another kind still finds it where it stands for a value of that kind exactly.
    void load() {
        std::string oversized;
        each(db_, "SELECT key, value FROM prefs", [&](sqlite3_stmt* s) {
            const std::string key = columnText(s, 0);
            switch (sqlite3_column_type(s, 1)) {
                case SQLITE_INTEGER: values_.set(key, static_cast<long long>(sqlite3_column_int64(s, 1))); return;
                case SQLITE_FLOAT: values_.set(key, sqlite3_column_double(s, 1)); return;
                case SQLITE_TEXT: {
                    const size_t bytes = key.size() + static_cast<size_t>(sqlite3_column_bytes(s, 1));
                    if (bytes > kMaxRowBytes) {
                        if (oversized.empty())
                            oversized = "its key \"" + printable(key, 80) + "\" holds " +
                                        formatInt(static_cast<long long>(bytes)) + " bytes, more than the " +
                                        formatInt(static_cast<long long>(kMaxRowBytes)) + " a saved value may have";
                        return;
                    }
                    values_.set(key, columnText(s, 1));
                    return;
                }
                default:
                    // Left in the file, where the next write of the key replaces it.
                    warn(path_.string() + ": saved value \"" + printable(key, 80) +
                         "\" holds bytes, not a number or a text; it reads as absent");
            }
        });
        if (!oversized.empty()) throw OpenFailure{Trouble::Unusable, oversized, true};
    }

    // A value read as another kind than the file holds is noted once per key: in the log where it
    // stands for one exactly, on stderr too where it does not and so reads as absent.
    template <class T>
    T read(const StoreValues::Read<T>& found, std::string_view key, const char* kind, T absent) {
        if ((found.wrongKind || found.converted) && noted_.emplace(key).second) {
            const std::string held = StoreValues::describe(values_.all().find(key)->second);
            const std::string where = path_.string() + ": saved value \"" + printable(key, 80) + "\" is " + held;
            if (found.wrongKind) warn(where + ", not " + kind + "; it reads as absent until the game writes it");
            else log_.info(where + "; read as " + kind);
        }
        return found.value ? *found.value : absent;
    }

    void warn(const std::string& message) {
        std::fprintf(stderr, "floatpark: warning: %s\n", message.c_str());
        log_.warning(message);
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
        if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) == SQLITE_OK) tryFlush();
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
        const auto found = values_.all().find(key);
        if (found == values_.all().end()) return true;
        bindRow(upsert_.get(), key, found->second);
        return step(upsert_.get());
    }

    bool step(sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        if (rc == SQLITE_DONE) return true;
        failing_ = true;
        if (!failureReported_) {
            failureReported_ = true;
            const std::string message = path_.string() + ": cannot save progress (" + sqliteReason(db_, rc) +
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
    std::set<std::string, std::less<>> noted_;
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

// Where moveAside put a file and its companions ("" for the file when it was not there).
struct MovedAside {
    std::string file;
    std::vector<std::string> companions;
};

// Moves an unusable file and its companions aside under a name never used before (a counter
// follows the time when that name is taken). The journals go first (see kCompanions); a file
// that is not there leaves only its journals to move.
MovedAside moveAside(const std::filesystem::path& file) {
    const std::string base = file.string() + ".corrupt-" + formatInt(static_cast<long long>(std::time(nullptr)));
    for (int n = 1;; ++n) {
        std::string target = base;
        if (n > 1) target.append("-").append(formatInt(n));
        bool taken = fileExists(target);
        for (const char* c : kCompanions) taken = taken || fileExists(target + c);
        if (taken) continue;
        MovedAside moved;
        // False when `to` was taken since, before anything moved: the next name is tried.
        auto move = [&](const std::string& from, const std::string& to) {
            if (!fileExists(from)) return true;
            if (renameNew(from, to)) return true;
            if (errno == EEXIST && moved.companions.empty()) return false;
            throw StoreOpenError(StoreOpenError::Kind::Failed,
                                 from + ": cannot move it aside to " + to + ": " + std::strerror(errno));
        };
        bool placed = true;
        for (const char* c : kCompanions) {
            const bool there = fileExists(file.string() + c);
            placed = placed && move(file.string() + c, target + c);
            if (placed && there) moved.companions.push_back(target + c);
        }
        const bool there = fileExists(file);
        if (!placed || !move(file.string(), target)) continue;
        if (there) moved.file = target;
        return moved;
    }
}

}  // namespace

std::unique_ptr<Store> openSqliteStore(const std::filesystem::path& file, Log& log, SqliteStoreOptions options) {
    std::optional<StoreValues> carried;
    for (int attempt = 0;; ++attempt) {
        auto store = std::make_unique<SqliteStore>(file, log);
        try {
            store->open(options, carried ? &*carried : nullptr);
            return store;
        } catch (const OpenFailure& failure) {
            if (failure.carryValues) carried = store->values();
            store.reset();  // closes the file before it is moved
            if (failure.trouble == Trouble::Busy)
                throw StoreOpenError(StoreOpenError::Kind::Busy,
                                     file.string() + " is in use by another running game (" + failure.reason + ")");
            if (failure.trouble == Trouble::Failed || attempt > 0)
                throw StoreOpenError(StoreOpenError::Kind::Failed, file.string() + ": " + failure.reason);
            const MovedAside aside = moveAside(file);
            std::string others;
            for (const std::string& name : aside.companions) others += (others.empty() ? "" : ", ") + name;
            const std::string moved = !aside.file.empty()
                                          ? "moved it to " + aside.file + (others.empty() ? "" : " (with " + others + ")")
                                          : "moved what lay there to " + others;
            const std::string message =
                file.string() + " is not a usable progress file (" + failure.reason + "); " + moved + ", unchanged, and " +
                (carried ? "carried the rest of its progress over to a fresh file" : "started with fresh progress");
            std::fprintf(stderr, "floatpark: warning: %s\n", message.c_str());
            log.warning(message);
        }
    }
}

const StoreValues& sqliteStoreValues(const Store& store) { return dynamic_cast<const SqliteStore&>(store).values(); }

}  // namespace fp
