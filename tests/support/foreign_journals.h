#pragma once
// Journals of a database that is not the game's, as another program leaves them: to lay beside a
// progress file.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace fp::test {

// Runs statements on `file` with SQLite itself; false when one fails.
inline bool runSql(sqlite3* db, const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The -wal a database of another table has while it is open (written, not yet checkpointed).
inline std::string walOfAnotherDatabase(int pageSize = 4096) {
    TempDir scratch;
    const std::filesystem::path other = scratch / "other.db";
    sqlite3* db = nullptr;
    sqlite3_open(other.c_str(), &db);
    runSql(db, "PRAGMA page_size=" + std::to_string(pageSize) +
                   "; PRAGMA journal_mode=WAL;"
                   "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('someone', 10)");
    std::string wal = readFile(other.string() + "-wal");
    sqlite3_close(db);
    return wal;
}

// The hot -journal a database of another table is left with when its program is killed inside a
// transaction that had to write pages out before its end.
inline std::string hotJournalOfAnotherDatabase() {
    TempDir scratch;
    const std::filesystem::path other = scratch / "other.db";
    sqlite3* db = nullptr;
    sqlite3_open(other.c_str(), &db);
    runSql(db,
           "CREATE TABLE scores (name TEXT, points INTEGER);"
           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
           "INSERT INTO scores SELECT printf('%.100c', 'n'), i FROM n");
    sqlite3_close(db);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        sqlite3_open(other.c_str(), &db);
        const bool ok = runSql(db, "PRAGMA cache_size=2; BEGIN; UPDATE scores SET points = points + 1");
        _exit(ok ? 0 : 1);  // killed: the connection is never closed
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return readFile(other.string() + "-journal");
}

}  // namespace fp::test
