#pragma once
// The persistent store in an SQLite file: progress.db of the data dir.
//
//   CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL,
//                       type TEXT NOT NULL CHECK (type IN ('int','float','string')),
//                       value NOT NULL) WITHOUT ROWID;
//
// ints are INTEGER, floats REAL, strings TEXT. The file is in WAL mode with synchronous=NORMAL,
// so what has been written survives the game being killed the moment after. Reads come from the
// copy the store keeps in memory, each row as its storage holds it whatever its type column says;
// a read of another kind takes it where it stands for a value of that kind exactly (Store), and a
// value that does not is named on stderr and in the log, once, and reads as absent. The file is
// created 0600, and its journals take its mode.
//
// By default every write is one statement, done when the game writes the key. With
// `commitEveryFrames` N > 0 the writes are kept and written out together, in one transaction, at
// the end of the N-th frame after the first one kept (Store::frameDone), and when the store is
// closed: a key written many times in that span (the coin balance) is written once, and the file
// always holds the progress as it stood at the end of a frame, never half of a frame's writes.
// A game killed loses at most the last N frames.
//
// A clear is not written alone: it goes out at the end of its frame (or, without kept writes, with
// the next write) in one transaction with the writes that follow it, so a level change takes the
// file from one level's progress to the next level's at once and a kill never finds it empty.
//
// The store holds the file's lock for as long as it is open, so a second game started on the
// same data dir cannot interleave its progress with the first one: it is told the file is busy.
//
// Opening reports failure by throwing StoreOpenError:
//   Busy   — another running game (or another program) holds the file; the file is untouched.
//   Failed — the file cannot be opened or created (permissions, I/O, a directory in the way).
//   Failed is also what a FIFO, device, folder or symbolic link in place of the file or of its
//   -wal, -shm or -journal gives: only regular files are opened.
//   Failed is also a file that can be read but not written.
// A file that is not a database, is corrupt or has another table layout (the statement above,
// white space aside) is not an error: it is renamed, with its -wal, -journal and -shm files (those
// first, the file last, so that a kill in between never leaves a journal without its file), to
// <name>.corrupt-<unix time>(-wal, -shm, ...), with -2, -3, ... after the time when that name is
// taken (a name is never reused), a warning naming the files goes to stderr and the log, and the
// store starts empty. So are a -wal or hot -journal that is not the file's own, before SQLite reads
// either: SQLite would apply it to the file whoever wrote it. A journal is the file's own when its
// header fits the file and a copy of the file with it applied is still sound (store_journals.h).
// A file with a row longer than 64 KiB (SQLite reads such a row whole whenever a write searches
// past it) is renamed likewise, and what else it held is carried over to the new file.
//
// The journal is checkpointed into the file every few dozen pages and kept small, so that it does
// not fill a small disk. A write that fails later (disk full) is reported once on stderr and in the
// log; the journal is checkpointed and cut back to make room and the write tried again; what still
// fails stays in memory and is written again with the next write, the next frame's end (or batch)
// and when the store is flushed or closed. flush() says whether everything reached the file.
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/store.h"

namespace fp {

class Log;
class StoreValues;

struct StoreOpenError : std::runtime_error {
    enum class Kind { Busy, Failed };
    StoreOpenError(Kind kind, const std::string& message) : std::runtime_error(message), kind(kind) {}
    Kind kind;
};

struct SqliteStoreOptions {
    // How long opening waits for a lock held by someone else before it reports Busy.
    int busyTimeoutMs = 1000;
    // 0: every write goes to the file at once; N: writes are kept for up to N frames (see above).
    int commitEveryFrames = 0;
    // Called each time writes have reached the file, for a front end that copies the file on to
    // lasting storage (a browser's); unset, nothing is called.
    std::function<void()> onCommitted = {};
    // The SQLite VFS to open the file with (null for the default); tests give one that fails writes.
    const char* vfs = nullptr;
};

std::unique_ptr<Store> openSqliteStore(const std::filesystem::path& file, Log& log, SqliteStoreOptions options = {});

// Every value a store from openSqliteStore holds (what its file had and what was written since),
// for a front end that keeps a copy of them elsewhere as well (a browser's).
const StoreValues& sqliteStoreValues(const Store& store);

}  // namespace fp
