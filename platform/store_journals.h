#pragma once
// The journals beside a progress file, looked at before SQLite is given them. SQLite applies a
// -wal or a hot -journal to the file it lies beside as soon as it opens it, whoever wrote it, and
// drops one it cannot use; neither may happen to one that is not the file's own.
#include <filesystem>
#include <string>
#include <vector>

namespace fp {

struct JournalCheck {
    // Why the file and its journals cannot be given to SQLite as they are ("" when they can): a
    // journal beside no database, one that is not a journal, one of another page size or mode.
    std::string unusable;
    // The journals SQLite would apply ("-wal", "-journal"): whether the file is still ours with
    // them applied is tried on a copy first.
    std::vector<std::string> toApply;
};

// Reads the headers of `file` and of its -wal and -journal (regular files, or none, are expected:
// the caller has refused anything else).
JournalCheck checkJournals(const std::filesystem::path& file);

}  // namespace fp
