// The key-value store: typed values in memory and in progress.db, and what happens to files that
// are not ours, held by another game, or cannot be written.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <variant>

#include "platform/log.h"
#include "platform/numbers.h"
#include "platform/store.h"
#include "platform/store_sqlite.h"
#include "support/file_size_limit.h"
#include "support/foreign_journals.h"
#include "support/temp_dir.h"

namespace fp {
namespace {

namespace fs = std::filesystem;
using test::FileSizeLimit;
using test::TempDir;

// A raw connection, as another program would have it.
struct Sqlite {
    // SQLite hands back a handle even when opening fails, so the error text can be read from it
    // and the destructor still has something to close. A missing file is created, which the
    // builders of unusable files depend on. A failure is recorded without stopping the test.
    explicit Sqlite(const fs::path& file) {
        if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) ADD_FAILURE() << sqlite3_errmsg(db);
    }
    ~Sqlite() { sqlite3_close(db); }
    void exec(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) ADD_FAILURE() << sql << ": " << error;
        // SQLite allocates the message, so it has to be released through SQLite. It stays null on
        // success, and freeing null does nothing.
        sqlite3_free(error);
    }
    // Returns each result row as one string with its columns joined by "|", so a key, a type and a
    // storage class come out as "big|int|integer". If the statement does not compile, `s` stays
    // null: stepping it yields no row, finalizing it is harmless, and the result is empty.
    std::vector<std::string> rows(const std::string& sql) {
        std::vector<std::string> out;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) ADD_FAILURE() << sqlite3_errmsg(db);
        while (sqlite3_step(s) == SQLITE_ROW) {
            std::string row;
            for (int i = 0; i < sqlite3_column_count(s); ++i) {
                // Numbers are converted to text by SQLite, and an SQL NULL comes back as a null
                // pointer, shown here as "NULL". The pointer is good only until the next step, so
                // the text is copied at once.
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
                row += (i ? "|" : "") + std::string(t ? t : "NULL");
            }
            out.push_back(row);
        }
        sqlite3_finalize(s);
        return out;
    }
    sqlite3* db = nullptr;
};

// The same contract for both stores.
class StoreContract : public ::testing::TestWithParam<bool> {
protected:
    // The test parameter picks the store: true for SQLite, false for memory. A store held in a
    // test body is destroyed before the fixture's `log` and `dir`, so it can use both for its
    // whole life.
    std::unique_ptr<Store> make() { return GetParam() ? openSqliteStore(dir / "progress.db", log) : makeMemoryStore(); }
    TempDir dir;
    Log log;
};

TEST_P(StoreContract, TypedValuesAndTheirAbsentValues) {
    auto store = make();
    EXPECT_EQ(store->getInt("PlayerLevel", 1), 1);
    EXPECT_EQ(store->getString("Player", "0_3"), "0_3");
    EXPECT_FALSE(store->has("PlayerLevel"));

    store->setInt("PlayerLevel", 2);
    store->setFloat("Time", 12.5f);
    store->setString("Player", "1_5");
    EXPECT_EQ(store->getInt("PlayerLevel", 1), 2);
    EXPECT_EQ(store->getFloat("Time", 0), 12.5f);
    EXPECT_EQ(store->getString("Player", "0_3"), "1_5");
    EXPECT_TRUE(store->has("Time"));

    // Read with another type than written: the value where it stands for one exactly, else the
    // absent value.
    EXPECT_EQ(store->getFloat("PlayerLevel", -1), 2.f);
    EXPECT_EQ(store->getString("PlayerLevel", "none"), "2");
    EXPECT_EQ(store->getInt("Time", 7), 7);
    EXPECT_EQ(store->getInt("Player", 7), 7);
    EXPECT_EQ(store->getFloat("Player", 7), 7);

    // A new write replaces the type too.
    store->setString("PlayerLevel", "x");
    EXPECT_EQ(store->getInt("PlayerLevel", 1), 1);
    EXPECT_EQ(store->getString("PlayerLevel", ""), "x");

    store->clear();
    EXPECT_FALSE(store->has("Player"));
    EXPECT_EQ(store->getFloat("Time", 0), 0);
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreContract, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Sqlite" : "Memory"; });

TEST(SqliteStore, KeepsValuesAcrossRunsInTheDocumentedLayout) {
    TempDir dir;
    Log log;
    const fs::path file = dir / "progress.db";
    {
        auto store = openSqliteStore(file, log);
        store->setInt("playerMoney", 430);
        store->setInt("big", -2147483647 - 1);
        store->setFloat("Time", 0.1f);
        store->setString("Level", "关卡\n1_2");
        store->setString("gone", "x");
        store->clear();
        store->setInt("playerMoney", 431);
        store->setFloat("Time", 1e-30f);
        store->setString("Level", "关卡\n1_2");
        store->setInt("big", -2147483647 - 1);
    }
    {
        Sqlite raw(file);
        EXPECT_EQ(
            raw.rows("SELECT key, type, typeof(value) FROM prefs ORDER BY key"),
            (std::vector<std::string>{"Level|string|text", "Time|float|real", "big|int|integer", "playerMoney|int|integer"}));
        EXPECT_EQ(
            raw.rows("SELECT sql FROM sqlite_master"),
            (std::vector<std::string>{"CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL CHECK (type IN "
                                      "('int','float','string')), value NOT NULL) WITHOUT ROWID"}));
        EXPECT_EQ(raw.rows("PRAGMA journal_mode"), (std::vector<std::string>{"wal"}));
    }
    auto store = openSqliteStore(file, log);
    EXPECT_EQ(store->getInt("playerMoney", 0), 431);
    EXPECT_EQ(store->getInt("big", 0), -2147483647 - 1);
    EXPECT_EQ(store->getFloat("Time", 0), 1e-30f);
    EXPECT_EQ(store->getString("Level", ""), "关卡\n1_2");
    EXPECT_FALSE(store->has("gone"));
    EXPECT_TRUE(log.entries().empty());
}

// Rows another program (or a hand) wrote with another kind than the game reads them as: read
// where they stand for a value of that kind exactly, else absent with a warning naming the key,
// once. The file keeps them until the game writes the key, in its own type.
TEST(SqliteStore, ValuesOfAnotherKindReadWhereTheyStandForOneExactly) {
    Log log;
    enum Kind { Int, Float, Text };
    struct Case {
        const char* key;
        const char* row;  // type and value, as SQL
        Kind read;
        std::variant<int, float, std::string> expected;  // absent values: -1, -1, "?"
        bool warns;
    };
    const Case cases[] = {
        {"PlayerLevel", "'float', 3.0", Int, 3, false},
        {"Level2", "'string', '3'", Int, 3, false},
        {"Level3", "'int', ' 4 '", Int, 4, false},
        {"Level4", "'string', '5.0'", Int, 5, false},
        {"playerMoney", "'float', 285.0", Int, 285, false},
        {"Level5", "'float', 3.5", Int, -1, true},
        {"Tutorial", "'string', 'three'", Int, -1, true},
        {"CashierSold", "'int', 5000000000", Int, -1, true},
        {"Time", "'int', 40", Float, 40.f, false},
        {"TimeText", "'string', '40.5'", Float, 40.5f, false},
        {"TimeHuge", "'float', 1e300", Float, -1.f, true},
        {"Player", "'int', 3", Text, std::string("3"), false},
        {"BoxesArea", "'float', 0.5", Text, std::string("0.5"), false},
        {"Blob", "'int', x'03'", Int, -1, true},
        {"Nul", "'string', CAST(x'315f00335f1b' AS TEXT)", Int, -1, true},
    };
    TempDir dir;
    const fs::path file = dir / "progress.db";
    openSqliteStore(file, log).reset();
    {
        Sqlite raw(file);
        for (const Case& c : cases) raw.exec(std::string("INSERT INTO prefs VALUES ('") + c.key + "', " + c.row + ")");
    }
    auto store = openSqliteStore(file, log);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        for (int twice = 0; twice < 2; ++twice) {
            if (c.read == Int) {
                EXPECT_EQ(store->getInt(c.key, -1), std::get<int>(c.expected));
            } else if (c.read == Float) {
                EXPECT_EQ(store->getFloat(c.key, -1), std::get<float>(c.expected));
            } else {
                EXPECT_EQ(store->getString(c.key, "?"), std::get<std::string>(c.expected));
            }
        }
        size_t warnings = 0;
        for (const LogEntry& e : log.entries())
            if (e.level == LogLevel::Warning && e.text.find("\"" + std::string(c.key) + "\"") != std::string::npos) ++warnings;
        EXPECT_EQ(warnings, c.warns ? 1u : 0u);
    }
    EXPECT_TRUE(log.contains("\"Nul\" is the text \"1_\\x003_\\x1b\""));
    EXPECT_TRUE(log.contains("\"Level5\" is the real number 3.5, not an int; it reads as absent"));

    store->setInt("Level5", 4);
    store->setInt("PlayerLevel", 3);
    store.reset();
    Sqlite raw(file);
    EXPECT_EQ(raw.rows("SELECT type, typeof(value), value FROM prefs WHERE key IN ('Level5', 'PlayerLevel', 'Time')"),
              (std::vector<std::string>{"int|integer|4", "int|integer|3", "int|integer|40"}));
}

// A locale that writes decimals with a comma: de_DE if installed, else one made from the locale
// sources into a private folder.
bool useCommaLocale(const fs::path& scratch) {
    // On success the locale is already in force for the whole process, so the caller has to put
    // the old one back. On failure nothing has changed.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
        if (std::setlocale(LC_ALL, name)) return true;
    if (!fs::exists("/usr/share/i18n/locales/de_DE")) return false;
    const fs::path dir = scratch / "locales";
    fs::create_directories(dir);
    // The output name contains a slash, so localedef writes a folder there and leaves the system's
    // locale archive alone. The folder carries the locale's own name, which is how the lookup
    // through LOCPATH finds it.
    const std::string cmd = "localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return false;
    ::setenv("LOCPATH", dir.c_str(), 1);
    // LOCPATH is needed only while the locale is loaded. Once setlocale has succeeded, the locale
    // stays in use after the variable is removed.
    const bool ok = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    ::unsetenv("LOCPATH");
    return ok;
}

TEST(SqliteStore, ACommaDecimalLocaleChangesNothingThatIsReadBack) {
    TempDir dir;
    if (!useCommaLocale(dir.path())) GTEST_SKIP() << "no comma-decimal locale available";
    // Puts the "C" locale back on each way out of the test, including the early return of the
    // ASSERT below. Otherwise later tests in this process would format numbers with a comma.
    struct Restore {
        ~Restore() { std::setlocale(LC_ALL, "C"); }
    } restore;
    char probe[16];
    // Confirms that printf really writes "2,5" here. Without this check the test could pass under
    // a locale that changes nothing.
    std::snprintf(probe, sizeof probe, "%.1f", 2.5);
    ASSERT_STREQ(probe, "2,5") << "the locale in use does not write a comma";

    Log log;
    {
        auto store = openSqliteStore(dir / "progress.db", log);
        store->setFloat("Time", 2.5f);
        // 1.35 scaled by 100 is written as 135, so the joined text is "1_135" with no decimal mark
        // in it.
        store->setString("BoxesArea", join({formatInt(1), formatScaled(1.35f, 100)}, '_'));
        store->setString("ServerPumper", join({formatInt(0), formatFloat(2.5f), formatInt(1)}, '_'));
    }
    auto store = openSqliteStore(dir / "progress.db", log);
    EXPECT_EQ(store->getFloat("Time", 0), 2.5f);
    EXPECT_EQ(store->getString("BoxesArea", ""), "1_135");
    EXPECT_EQ(store->getString("ServerPumper", ""), "0_2.5_1");
    // Reading must ignore the locale as well as writing: a parser that expects a comma would stop
    // at the point in "2.5" and return 2.
    EXPECT_EQ(parseFields(store->getString("ServerPumper", ""))[1], 2.5f);
}

// Builds a file this game cannot use in `file`.
using BadFile = std::function<void(const fs::path& file)>;

void malformedDatabase(const fs::path& file) {
    {
        Sqlite raw(file);
        raw.exec("PRAGMA page_size=1024");
        raw.exec(
            "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL CHECK (type IN "
            "('int','float','string')), value NOT NULL) WITHOUT ROWID");
        raw.exec(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
            "INSERT INTO prefs SELECT 'key' || i, 'string', printf('%.100c', 'v') FROM n");
    }
    // Scribble over the pages after the first: the header still says "database".
    std::string bytes = test::readFile(file);
    for (size_t i = 2048; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(0xA5);
    test::writeFile(file, bytes);
}

struct BadCase {
    const char* name;
    BadFile make;
};
// A failing case names itself.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }


class UnusableFile : public ::testing::TestWithParam<BadCase> {};

TEST_P(UnusableFile, IsMovedAsideWithItsCompanionsAndTheStoreStartsFresh) {
    TempDir dir;
    Log log;
    const fs::path file = dir / "progress.db";
    GetParam().make(file);
    const std::string original = test::readFile(file);
    test::writeFile(dir / "progress.db-wal", "old wal");
    test::writeFile(dir / "progress.db-shm", "old shm");

    auto store = openSqliteStore(file, log);
    EXPECT_FALSE(store->has("key1"));
    store->setInt("PlayerLevel", 3);
    store.reset();
    EXPECT_EQ(openSqliteStore(file, log)->getInt("PlayerLevel", 1), 3);

    std::string aside;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("progress.db.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos)
            aside = name;
    }
    ASSERT_FALSE(aside.empty()) << "nothing moved aside";
    const std::string stamp = aside.substr(std::string("progress.db.corrupt-").size());
    EXPECT_TRUE(parseInt(stamp).has_value()) << aside;
    EXPECT_EQ(test::readFile(dir / aside), original);
    // A -wal that is not a journal is moved before SQLite sees it (SQLite would reset it).
    EXPECT_EQ(test::readFile(dir / (aside + "-wal")), "old wal");
    EXPECT_EQ(test::readFile(dir / (aside + "-shm")), "old shm");
    EXPECT_NE(test::readFile(dir / "progress.db-wal"), "old wal");
    EXPECT_NE(test::readFile(dir / "progress.db-shm"), "old shm");
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, LogLevel::Warning);
    EXPECT_NE(log.entries()[0].text.find(file.string()), std::string::npos);
    EXPECT_NE(log.entries()[0].text.find((dir / aside).string()), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnusableFile,
    ::testing::Values(
        BadCase{"NotADatabase", [](const fs::path& f) { test::writeFile(f, std::string(3000, 'x') + "not sqlite"); }},
        BadCase{"Short", [](const fs::path& f) { test::writeFile(f, "SQLite"); }}, BadCase{"Malformed", malformedDatabase},
        BadCase{"OtherTables", [](const fs::path& f) { Sqlite(f).exec("CREATE TABLE scores (name TEXT, points INTEGER)"); }},
        BadCase{"OtherPrefsLayout",
                [](const fs::path& f) { Sqlite(f).exec("CREATE TABLE prefs (key TEXT PRIMARY KEY, value TEXT)"); }},
        // The game's columns, and a rule of someone else's that would refuse its saves.
        BadCase{"PrefsWithAnExtraCheck",
                [](const fs::path& f) {
                    Sqlite(f).exec(
                        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL CHECK (type IN "
                        "('int','float','string')), value NOT NULL CHECK (length(value) < 3)) WITHOUT ROWID");
                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SqliteStore, AFileHeldByAnotherProgramIsBusyAndLeftAlone) {
    TempDir dir;
    Log log;
    const fs::path file = dir / "progress.db";
    openSqliteStore(file, log)->setInt("playerMoney", 430);

    {
        Sqlite other(file);
        // Takes the write lock at once and holds it until the ROLLBACK, so the open below meets a
        // locked file for its entire wait. The inserted row is never committed.
        other.exec("BEGIN EXCLUSIVE");
        other.exec("INSERT INTO prefs VALUES ('x', 'int', 1)");
        try {
            // A short wait keeps the test quick. Options that are not named keep their defaults.
            openSqliteStore(file, log, {.busyTimeoutMs = 50});
            ADD_FAILURE() << "opened a file another connection holds";
        } catch (const StoreOpenError& e) {
            EXPECT_EQ(e.kind, StoreOpenError::Kind::Busy);
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos);
        }
        other.exec("ROLLBACK");
    }
    // A busy file is healthy, so it must not be treated like an unusable one and moved aside.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();
    EXPECT_EQ(openSqliteStore(file, log)->getInt("playerMoney", 0), 430);
}

TEST(SqliteStore, ASecondGameOnTheSameFileIsBusy) {
    TempDir dir;
    Log log;
    auto first = openSqliteStore(dir / "progress.db", log);
    // No write is in progress once this returns, yet the second open must still be refused: the
    // first store holds the file for as long as it lives, not just while writing.
    first->setInt("playerMoney", 1);
    // The inner catch checks the kind of error and throws it again, so that EXPECT_THROW can also
    // confirm that an exception arrived at all.
    EXPECT_THROW(
        {
            try {
                openSqliteStore(dir / "progress.db", log, {.busyTimeoutMs = 50});
            } catch (const StoreOpenError& e) {
                EXPECT_EQ(e.kind, StoreOpenError::Kind::Busy);
                throw;
            }
        },
        StoreOpenError);
    // The refused attempt must leave the first store working, and the reopen below proves that
    // this write was saved.
    first->setInt("playerMoney", 2);
    first.reset();
    EXPECT_EQ(openSqliteStore(dir / "progress.db", log)->getInt("playerMoney", 0), 2);
}

TEST(SqliteStore, AFileThatCannotBeCreatedIsAFailure) {
    TempDir dir;
    Log log;
    // A regular file stands where a folder is needed, so no path below it can be created. Waiting
    // would not help, which is why the kind is Failed and not Busy.
    test::writeFile(dir / "plain", "a file, not a folder");
    try {
        openSqliteStore(dir / "plain" / "progress.db", log);
        ADD_FAILURE() << "opened a store under a regular file";
    } catch (const StoreOpenError& e) {
        EXPECT_EQ(e.kind, StoreOpenError::Kind::Failed);
    }
}

// Runs `body` in a child process that then dies without closing anything, as a killed game does.
void inKilledProcess(const std::function<void()>& body) {
    // Empties the output buffers before the fork. Text still in them would be copied into the
    // child and printed twice.
    std::fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The child works on its own copy of memory: variables it sets and checks that fail are
        // not visible to the parent. Only the files on disk and the exit status come back.
        body();
        std::fflush(nullptr);
        // `_exit` skips exit handlers and static destructors. Locals of `body` are still destroyed
        // when it returns, so a body that wants to leave its store unclosed has to release the
        // pointer itself.
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal fails this check too. The ASSERT leaves only this helper, so the
    // calling test goes on with its own checks.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's checks failed";
}

// ---- Journals beside the file ----

// What was moved aside in `dir`, sorted: a file before its companions.
std::vector<std::string> corruptNames(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(dir))
        if (const std::string name = entry.path().filename().string(); name.rfind("progress.db.corrupt-", 0) == 0)
            out.push_back(name);
    std::sort(out.begin(), out.end());
    return out;
}

// The game's own file, closed as a game that quit closes it, at level 3.
void gameFileAtLevel3(const fs::path& file) {
    Log log;
    openSqliteStore(file, log)->setInt("PlayerLevel", 3);
}

// A game killed with level 4 in its -wal, not yet in the file.
void killedAtLevel4(const fs::path& file) {
    inKilledProcess([&] {
        Log log;
        auto store = openSqliteStore(file, log);
        store->setInt("PlayerLevel", 4);
        store.release();
    });
}

struct Beside {
    const char* name;
    // Adds to (or takes from) the game's own file at level 3 in `dir`.
    std::function<void(const fs::path& dir)> make;
    int level;  // what the store reads afterwards: 1 when the files were moved aside
};
void PrintTo(const Beside& c, std::ostream* os) { *os << c.name; }

class JournalBesideTheFile : public ::testing::TestWithParam<Beside> {};

// A journal SQLite would apply is tried on a copy first: the file's own is applied, any other is
// moved aside with the file, both byte for byte, before SQLite reads either; nothing is deleted.
TEST_P(JournalBesideTheFile, IsAppliedOnlyWhenItIsTheFilesOwn) {
    TempDir dir;
    Log log;
    const fs::path file = dir / "progress.db";
    gameFileAtLevel3(file);
    GetParam().make(dir.path());
    std::map<std::string, std::string> before;
    for (const char* part : {"", "-wal", "-journal"})
        if (fs::exists(file.string() + part)) before[part] = test::readFile(file.string() + part);

    auto store = openSqliteStore(file, log);
    EXPECT_EQ(store->getInt("PlayerLevel", 1), GetParam().level);
    store.reset();
    const auto aside = corruptNames(dir.path());
    if (GetParam().level != 1) {
        EXPECT_TRUE(aside.empty());
        EXPECT_TRUE(log.entries().empty()) << log.entries().front().text;
        return;
    }
    ASSERT_FALSE(aside.empty());
    const std::string base = aside.front().substr(0, aside.front().find_first_of("-", 20));
    for (const auto& [part, bytes] : before) EXPECT_EQ(test::readFile(dir / (base + part)), bytes) << "progress.db" << part;
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_NE(log.entries()[0].text.find(file.string() + " is not a usable progress file"), std::string::npos);
    EXPECT_NE(log.entries()[0].text.find((dir / aside.front()).string()), std::string::npos) << log.entries()[0].text;
    EXPECT_FALSE(fs::exists(dir / ".progress-trial.db")) << "the copy tried was left behind";
}

INSTANTIATE_TEST_SUITE_P(
    Files, JournalBesideTheFile,
    ::testing::Values(
        Beside{"TheGamesOwnWalOfAKill", [](const fs::path& dir) { killedAtLevel4(dir / "progress.db"); }, 4},
        Beside{"AZeroedJournalOfAFirstStart",
               [](const fs::path& dir) { test::writeFile(dir / "progress.db-journal", std::string(512, '\0')); }, 3},
        Beside{"AWalOfAnotherDatabase",
               [](const fs::path& dir) { test::writeFile(dir / "progress.db-wal", test::walOfAnotherDatabase()); }, 1},
        Beside{"AWalOfAnotherPageSize",
               [](const fs::path& dir) { test::writeFile(dir / "progress.db-wal", test::walOfAnotherDatabase(1024)); }, 1},
        Beside{"AHotJournalOfAnotherDatabase",
               [](const fs::path& dir) { test::writeFile(dir / "progress.db-journal", test::hotJournalOfAnotherDatabase()); }, 1},
        Beside{"TheGamesWalWithoutItsFile",
               [](const fs::path& dir) {
                   killedAtLevel4(dir / "progress.db");
                   fs::remove(dir / "progress.db");
               },
               1}),
    [](const auto& info) { return std::string(info.param.name); });

// A game killed while it moved an unusable file and its journal aside: whichever renames were
// done, the next start keeps every file, never lets SQLite at the journal, and plays on either the
// file alone (what the journals-first order leaves) or a fresh one.
TEST(SqliteStore, AMoveAsideCutShortByAKillLosesNothing) {
    struct Done {
        const char* name;
        bool walMoved, fileMoved;
        int level;
    };
    const Done states[] = {
        {"nothing moved yet", false, false, 1},
        {"the journal moved", true, false, 3},
        {"the file moved (the order before)", false, true, 1},
        {"both moved", true, true, 1},
    };
    for (const Done& state : states) {
        SCOPED_TRACE(state.name);
        TempDir dir;
        Log log;
        const fs::path file = dir / "progress.db";
        gameFileAtLevel3(file);
        const std::string progress = test::readFile(file);
        const std::string foreign = test::walOfAnotherDatabase();
        test::writeFile(dir / "progress.db-wal", foreign);
        if (state.walMoved) fs::rename(dir / "progress.db-wal", dir / "progress.db.corrupt-100-wal");
        if (state.fileMoved) fs::rename(file, dir / "progress.db.corrupt-100");

        EXPECT_EQ(openSqliteStore(file, log)->getInt("PlayerLevel", 1), state.level);
        std::map<std::string, int> found;
        for (const auto& entry : fs::directory_iterator(dir.path())) ++found[test::readFile(entry.path())];
        EXPECT_EQ(found[foreign], 1) << "the journal was lost or copied";
        if (state.level == 1) {
            EXPECT_EQ(found[progress], 1) << "the file was lost";
        }
        EXPECT_FALSE(fs::exists(dir / "progress.db-wal") && test::readFile(dir / "progress.db-wal") == foreign);
    }
}

// One huge value (here 200 kB under a key the game does not know) would be read whole by every
// save that searches past it: the file is moved aside as it is, and the rest of its progress goes
// on in a fresh one, without it.
TEST(SqliteStore, AValueLargerThanASavedValueMayBeIsLeftInTheFileMovedAside) {
    TempDir dir;
    Log log;
    const fs::path file = dir / "progress.db";
    gameFileAtLevel3(file);
    Sqlite(file).exec("INSERT INTO prefs VALUES ('Unknown', 'string', printf('%.200000c', 'x'))");
    const std::string original = test::readFile(file);

    auto store = openSqliteStore(file, log);
    EXPECT_EQ(store->getInt("PlayerLevel", 1), 3);
    EXPECT_FALSE(store->has("Unknown"));
    store->setInt("playerMoney", 5);
    store.reset();
    ASSERT_EQ(log.count("\"Unknown\" holds 200007 bytes, more than the 65536 a saved value may have"), 1u);
    EXPECT_TRUE(log.contains("carried the rest of its progress over to a fresh file"));
    const auto aside = corruptNames(dir.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(test::readFile(dir / aside[0]), original);
    EXPECT_LT(fs::file_size(file), 65536u);
    EXPECT_EQ(Sqlite(file).rows("SELECT key, value FROM prefs"), (std::vector<std::string>{"PlayerLevel|3", "playerMoney|5"}));
}

// A system that refuses to make new files with `error` (ENOSPC: no free inodes; EMFILE: no file
// handles left): files already there open, a new one cannot be made.
class RefusingNewFiles {
public:
    static constexpr const char* kName = "refusing-new-files";
    explicit RefusingNewFiles(int error) {
        error_ = error;
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = kName;
        vfs_.xOpen = open;
        vfs_.xGetLastError = [](sqlite3_vfs*, int, char*) { return error_; };
        vfs_.pNext = nullptr;
        sqlite3_vfs_register(&vfs_, 0);
    }
    ~RefusingNewFiles() { sqlite3_vfs_unregister(&vfs_); }
    RefusingNewFiles(const RefusingNewFiles&) = delete;
    RefusingNewFiles& operator=(const RefusingNewFiles&) = delete;

private:
    static int open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
        if (name && (flags & SQLITE_OPEN_CREATE) && ::access(name, F_OK) != 0) {
            f->pMethods = nullptr;
            return SQLITE_CANTOPEN;
        }
        return real_->xOpen(real_, name, f, flags, outFlags);
    }
    static inline int error_ = 0;
    static inline sqlite3_vfs* real_ = nullptr;
    static inline sqlite3_vfs vfs_{};
};

// The system's reason comes with SQLite's ("unable to open database file" alone used to be all):
// out of inodes or file handles when the journal is made is said as such.
TEST(SqliteStore, OpeningThatTheSystemRefusesSaysWhy) {
    TempDir dir;
    const fs::path file = dir / "progress.db";
    gameFileAtLevel3(file);
    const std::pair<int, const char*> cases[] = {
        {ENOSPC, "No space left on device (no room or no free inodes left)"},
        {EMFILE, "Too many open files"},
    };
    for (const auto& [error, text] : cases) {
        SCOPED_TRACE(text);
        RefusingNewFiles refusing(error);
        Log log;
        std::string said;
        try {
            auto store = openSqliteStore(file, log, {.vfs = RefusingNewFiles::kName});
            store->setInt("playerMoney", 1);
            for (const LogEntry& e : log.entries()) said += e.text;
        } catch (const StoreOpenError& e) {
            said = e.what();
        }
        EXPECT_NE(said.find(text), std::string::npos) << said;
    }
}

TEST(SqliteStore, AFailedWriteIsReportedOnceKeptAndWrittenWithTheNextWrite) {
    TempDir dir;
    const fs::path file = dir / "progress.db";
    inKilledProcess([&] {
        Log log;
        auto store = openSqliteStore(file, log);
        store->setInt("playerMoney", 10);
        {
            FileSizeLimit full(fs::file_size(dir / "progress.db-wal"));
            store->setString("Player", std::string(5000, '7'));
            store->setInt("playerMoney", 20);
            store->setInt("playerMoney", 30);
            EXPECT_EQ(store->getString("Player", ""), std::string(5000, '7'));
            EXPECT_EQ(store->getInt("playerMoney", 0), 30);
        }
        EXPECT_EQ(log.count("cannot save progress"), 1u);
        EXPECT_EQ(log.entries().back().level, LogLevel::Error);
        store->setString("Player", std::string(6000, '8'));  // room again
        store.release();                                     // killed: nothing is flushed on the way out
    });
    Log log;
    auto again = openSqliteStore(file, log);
    EXPECT_EQ(again->getString("Player", ""), std::string(6000, '8'));
    EXPECT_EQ(again->getInt("playerMoney", 0), 30) << "the kept balance went out with the next write";
}

TEST(SqliteStore, AClearThatFailedIsDoneBeforeTheNextWrite) {
    TempDir dir;
    const fs::path file = dir / "progress.db";
    inKilledProcess([&] {
        Log log;
        auto store = openSqliteStore(file, log);
        for (int i = 0; i < 50; ++i) store->setString("key" + formatInt(i), std::string(200, 'v'));
        {
            FileSizeLimit full(fs::file_size(dir / "progress.db-wal"));
            store->clear();
        }
        // The pending clear has to go first. In the other order it would delete PlayerLevel along
        // with the old keys.
        store->setInt("PlayerLevel", 2);
        store.release();
    });
    Log log;
    auto again = openSqliteStore(file, log);
    EXPECT_FALSE(again->has("key0"));
    EXPECT_EQ(again->getInt("PlayerLevel", 1), 2);
}

// Writes kept for three frames: read back at once, in the file only at the end of the third
// frame after the first one kept, all of them together; a kill before that loses them all.
TEST(SqliteStore, WritesKeptForSomeFramesReachTheFileTogether) {
    TempDir dir;
    const fs::path file = dir / "progress.db";
    SqliteStoreOptions options;
    options.commitEveryFrames = 3;
    // Reads what the file holds, using -1 for an absent key. The store closes when the lambda
    // returns, which frees the file for the next child.
    auto inFile = [&] {
        Log log;
        auto store = openSqliteStore(file, log);
        return std::pair{store->getInt("playerMoney", -1), store->getInt("PlayerLevel", -1)};
    };
    // The run of two frames comes first and must leave the file without either value. The run of
    // three then commits 11 + 3 = 14 and 3.
    for (int frames : {2, 3}) {
        inKilledProcess([&] {
            Log log;
            auto store = openSqliteStore(file, log, options);
            store->setInt("playerMoney", 10);
            // Counting starts with the first kept write. The later writes do not restart it, or
            // the run of three frames would be one frame short.
            store->frameDone();
            store->setInt("playerMoney", 11 + frames);
            store->setInt("PlayerLevel", frames);
            EXPECT_EQ(store->getInt("playerMoney", 0), 11 + frames);
            // One frame has already ended, so this brings the total to `frames`.
            for (int i = 1; i < frames; ++i) store->frameDone();
            store.release();  // killed
        });
        if (frames == 2) EXPECT_EQ(inFile(), std::pair(-1, -1)) << "killed one frame early";
        else EXPECT_EQ(inFile(), std::pair(14, 3));
    }
    // Closing writes what is kept.
    {
        Log log;
        auto store = openSqliteStore(file, log, options);
        // No frame ends here, so 99 can reach the file only when the store is closed.
        store->setInt("playerMoney", 99);
    }
    EXPECT_EQ(inFile().first, 99);
}

// A transaction that cannot be written keeps every value, and a later frame writes them all.
TEST(SqliteStore, KeptWritesThatFailAreWrittenByALaterFrame) {
    TempDir dir;
    const fs::path file = dir / "progress.db";
    SqliteStoreOptions options;
    options.commitEveryFrames = 1;
    inKilledProcess([&] {
        Log log;
        auto store = openSqliteStore(file, log, options);
        // A first successful commit gives the -wal file a size that the limit below can be set to.
        store->setInt("playerMoney", 10);
        store->frameDone();
        {
            FileSizeLimit full(fs::file_size(dir / "progress.db-wal"));
            store->setString("Player", std::string(5000, '7'));
            store->setInt("playerMoney", 20);
            // Both values belong to one transaction, so they fail together and both stay waiting.
            store->frameDone();
        }
        EXPECT_EQ(log.count("cannot save progress"), 1u);
        // No value is set after the room returns: ending a frame is enough to try the kept batch
        // again.
        store->frameDone();  // room again
        store.release();
    });
    Log log;
    auto again = openSqliteStore(file, log);
    EXPECT_EQ(again->getString("Player", ""), std::string(5000, '7'));
    EXPECT_EQ(again->getInt("playerMoney", 0), 20);
}

// A front end that copies the file on (a browser's lasting storage) hears of each batch that reached
// the file, and of nothing else: not of kept writes, idle frames or a batch that failed.
TEST(SqliteStore, TheCommittedHookFollowsTheBatchesThatReachTheFile) {
    TempDir dir;
    inKilledProcess([&] {
        int committed = 0;
        SqliteStoreOptions options;
        options.commitEveryFrames = 3;
        options.onCommitted = [&] { ++committed; };
        Log log;
        auto store = openSqliteStore(dir / "progress.db", log, options);
        store->setInt("playerMoney", 10);
        store->setInt("PlayerLevel", 2);
        store->frameDone();
        store->frameDone();
        EXPECT_EQ(committed, 0) << "kept writes";
        store->frameDone();
        // Two values went out in one batch, so the hook is called once and not once per value.
        EXPECT_EQ(committed, 1);
        for (int i = 0; i < 5; ++i) store->frameDone();
        EXPECT_EQ(committed, 1) << "idle frames";
        {
            FileSizeLimit full(fs::file_size(dir / "progress.db-wal"));
            store->setString("Player", std::string(5000, '7'));
            // The batch falls due at the third of these frames and fails there, so the counter
            // must not move.
            for (int i = 0; i < 3; ++i) store->frameDone();
        }
        EXPECT_EQ(committed, 1) << "a batch that failed";
        for (int i = 0; i < 3; ++i) store->frameDone();  // room again
        // Three frames ended with room available, but the count rises by one: the kept batch goes
        // out once and the remaining frames have nothing to write.
        EXPECT_EQ(committed, 2);
        store->clear();
        EXPECT_EQ(committed, 2) << "a clear waits for its frame's other writes";
        store->setInt("PlayerLevel", 3);
        // A single frame is enough although the option says three: the clear sets the pace, and
        // PlayerLevel goes out with it.
        store->frameDone();
        EXPECT_EQ(committed, 3) << "a clear goes out at the end of its frame";
        store.release();
    });
}

// A disk of a few kilobytes: SQLite's own file access, except that a write taking all the files
// past `quota` bytes fails as on a full disk.
class SmallDisk {
public:
    static constexpr const char* kName = "small-disk";
    // Sets the shared state anew for each disk. Since that state is static, only one SmallDisk may
    // exist at a time.
    explicit SmallDisk(sqlite3_int64 bytes) {
        quota_ = bytes;
        largest_ = 0;
        sizes_.clear();
        real_ = sqlite3_vfs_find(nullptr);
        // Starts from a copy of the default file layer, so whatever is not replaced below still
        // runs SQLite's own code.
        vfs_ = *real_;
        vfs_.zName = kName;
        // SQLite allocates this many bytes for each open file: first the wrapper's File, then the
        // room the real layer needs for its own record.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.xOpen = open;
        vfs_.xDelete = remove;
        vfs_.pNext = nullptr;
        // The 0 means it is not the default, so only stores that ask for it by name are limited. A
        // plain open of the same path goes to the real layer.
        sqlite3_vfs_register(&vfs_, 0);
    }
    // Connections using this layer must be closed first, which is why the tests keep their store
    // in an inner block.
    ~SmallDisk() { sqlite3_vfs_unregister(&vfs_); }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // Takes effect at the next write that grows a file. Files already larger are not cut.
    void resize(sqlite3_int64 bytes) { quota_ = bytes; }
    // Adds up the database and its journals, including files that are closed but still on disk.
    // Shared memory is not counted, because it does not pass through `xWrite`.
    static sqlite3_int64 used() {
        sqlite3_int64 sum = 0;
        for (const auto& [name, size] : sizes_) sum += size;
        return sum;
    }
    static sqlite3_int64 largest() { return largest_; }

private:
    // SQLite sees only a pointer to `base`, so `base` has to come first for the cast back to work.
    // The memory comes from SQLite and no constructor runs, hence a plain pointer for the name,
    // created in `open` and deleted in `xClose`.
    struct File {
        sqlite3_file base;
        std::string* name;
        // The real layer's record lies directly behind this one, in the extra room requested
        // through `szOsFile`.
        sqlite3_file* inner() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };
    static File* of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
    static sqlite3_file* in(sqlite3_file* f) { return of(f)->inner(); }
    // Returns a reference into the map, so assigning to it updates the total that `used` computes.
    static sqlite3_int64& size(sqlite3_file* f) { return sizes_[*of(f)->name]; }

    static int open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
        File* file = of(f);
        const int rc = real_->xOpen(real_, name, file->inner(), flags, outFlags);
        if (rc != SQLITE_OK) {
            // Null methods tell SQLite that there is nothing to close after a failed open.
            f->pMethods = nullptr;
            return rc;
        }
        file->name = new std::string(name ? name : "");
        // A file that already exists starts with its real size, so reopening does not make its
        // bytes look free.
        sqlite3_int64 bytes = 0;
        file->inner()->pMethods->xFileSize(file->inner(), &bytes);
        sizes_[*file->name] = bytes;
        static const sqlite3_io_methods methods = makeMethods();
        f->pMethods = &methods;
        return SQLITE_OK;
    }
    static int remove(sqlite3_vfs*, const char* name, int syncDir) {
        // A deleted file gives its bytes back to the others.
        sizes_.erase(name);
        return real_->xDelete(real_, name, syncDir);
    }
    static sqlite3_io_methods makeMethods() {
        sqlite3_io_methods m{};
        // Version 3 announces the shared-memory and fetch calls below. Write-ahead logging needs
        // the shared-memory ones, and forwarding them assumes that the default layer offers them
        // as well.
        m.iVersion = 3;
        m.xClose = [](sqlite3_file* f) {
            const int rc = in(f)->pMethods->xClose(in(f));
            delete of(f)->name;
            return rc;
        };
        m.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 at) { return in(f)->pMethods->xRead(in(f), b, n, at); };
        m.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 at) {
            // Only growth counts; overwriting bytes within the file is never refused. With a quota
            // of 1000, 900 in use and a file of 400, writing 200 bytes at 300 ends at 500 and
            // grows it by 100, which just fits. Starting at 301 makes 1001 and is refused before
            // anything is written.
            const sqlite3_int64 end = at + n, now = size(f);
            if (end > now && used() + (end - now) > quota_) return SQLITE_FULL;
            const int rc = in(f)->pMethods->xWrite(in(f), b, n, at);
            if (rc == SQLITE_OK && end > now) size(f) = end;
            largest_ = std::max(largest_, used());
            return rc;
        };
        m.xTruncate = [](sqlite3_file* f, sqlite3_int64 to) {
            const int rc = in(f)->pMethods->xTruncate(in(f), to);
            // This is how cutting a journal back makes room: the smaller size lowers the total at
            // once.
            if (rc == SQLITE_OK) size(f) = std::min(size(f), to);
            return rc;
        };
        m.xSync = [](sqlite3_file* f, int flags) { return in(f)->pMethods->xSync(in(f), flags); };
        m.xFileSize = [](sqlite3_file* f, sqlite3_int64* out) { return in(f)->pMethods->xFileSize(in(f), out); };
        m.xLock = [](sqlite3_file* f, int l) { return in(f)->pMethods->xLock(in(f), l); };
        m.xUnlock = [](sqlite3_file* f, int l) { return in(f)->pMethods->xUnlock(in(f), l); };
        m.xCheckReservedLock = [](sqlite3_file* f, int* out) { return in(f)->pMethods->xCheckReservedLock(in(f), out); };
        m.xFileControl = [](sqlite3_file* f, int op, void* arg) { return in(f)->pMethods->xFileControl(in(f), op, arg); };
        m.xSectorSize = [](sqlite3_file* f) { return in(f)->pMethods->xSectorSize(in(f)); };
        m.xDeviceCharacteristics = [](sqlite3_file* f) { return in(f)->pMethods->xDeviceCharacteristics(in(f)); };
        m.xShmMap = [](sqlite3_file* f, int page, int bytes, int extend, void volatile** out) {
            return in(f)->pMethods->xShmMap(in(f), page, bytes, extend, out);
        };
        m.xShmLock = [](sqlite3_file* f, int at, int n, int flags) { return in(f)->pMethods->xShmLock(in(f), at, n, flags); };
        m.xShmBarrier = [](sqlite3_file* f) { in(f)->pMethods->xShmBarrier(in(f)); };
        m.xShmUnmap = [](sqlite3_file* f, int del) { return in(f)->pMethods->xShmUnmap(in(f), del); };
        m.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) { return in(f)->pMethods->xFetch(in(f), at, n, out); };
        m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* p) { return in(f)->pMethods->xUnfetch(in(f), at, p); };
        return m;
    }

    // The state is static because SQLite calls plain functions that carry no object of this class.
    static inline sqlite3_vfs* real_ = nullptr;
    static inline sqlite3_vfs vfs_{};
    static inline sqlite3_int64 quota_ = 0;
    static inline sqlite3_int64 largest_ = 0;
    static inline std::map<std::string, sqlite3_int64> sizes_;
};

// Ten minutes of commits, two a second, on disks smaller than a journal left to grow to its
// usual checkpoint: the journal is checkpointed and kept small, a commit that still finds the disk
// full makes room by cutting the journal back and is tried again, and every value reaches the file.
TEST(SqliteStore, OnASmallDiskTheJournalStaysSmallAndEveryCommitIsWritten) {
    struct Disk {
        sqlite3_int64 bytes;
        size_t failuresReported;
    };
    // The disks are 262144 and 40960 bytes. The larger must get through with no failure reported,
    // the smaller with exactly one, and both must end with the last values saved.
    for (const Disk disk : {Disk{256 << 10, 0}, Disk{40 << 10, 1}}) {
        SCOPED_TRACE(std::to_string(disk.bytes) + " bytes");
        TempDir dir;
        const fs::path file = dir / "progress.db";
        SmallDisk small(disk.bytes);
        Log log;
        {
            auto store = openSqliteStore(file, log, {.commitEveryFrames = 1, .vfs = SmallDisk::kName});
            // With a commit at the end of each frame, 1200 rounds stand for 600 seconds at two a
            // second.
            for (int i = 0; i < 1200; ++i) {
                store->setInt("playerMoney", i);
                store->setString("Player", "1_" + formatInt(i));
                store->frameDone();
            }
            // True means that nothing is left waiting, before closing the store could write it.
            EXPECT_TRUE(store->flush());
        }
        EXPECT_LE(SmallDisk::largest(), disk.bytes);
        EXPECT_EQ(log.count("cannot save progress"), disk.failuresReported);
        // Opened through the default layer on the same real files, after the limited store has
        // closed.
        auto again = openSqliteStore(file, log);
        EXPECT_EQ(again->getInt("playerMoney", 0), 1199);
        EXPECT_EQ(again->getString("Player", ""), "1_1199");
    }
}

// A disk with no room at all: flush says the progress is not written, for as long as that lasts;
// then the kept values go out.
TEST(SqliteStore, FlushSaysWhetherTheProgressReachedTheFile) {
    TempDir dir;
    const fs::path file = dir / "progress.db";
    SmallDisk small(1 << 20);
    Log log;
    {
        // No frame ends in this test, so until the store closes only `flush` can bring values to
        // the file.
        auto store = openSqliteStore(file, log, {.commitEveryFrames = 30, .vfs = SmallDisk::kName});
        store->setInt("PlayerLevel", 3);
        EXPECT_TRUE(store->flush());
        // The quota equals what is in use, so no file can grow by even one byte.
        small.resize(SmallDisk::used());
        store->setString("Player", std::string(9000, '5'));
        EXPECT_FALSE(store->flush());
        EXPECT_FALSE(store->flush()) << "still no room";
        // Queued on top of the batch that already failed. The clear and the new values must
        // replace the text of fives, not be written beside it.
        store->clear();
        store->setInt("PlayerLevel", 4);
        store->setString("Player", std::string(9000, '6'));
        EXPECT_FALSE(store->flush());
        small.resize(1 << 20);
        // One call writes all that was kept: the clear, then level 4 and the text of sixes, which
        // the reopen below finds.
        EXPECT_TRUE(store->flush());
    }
    auto again = openSqliteStore(file, log);
    EXPECT_EQ(again->getInt("PlayerLevel", 0), 4);
    EXPECT_EQ(again->getString("Player", ""), std::string(9000, '6'));
}

}  // namespace
}  // namespace fp
