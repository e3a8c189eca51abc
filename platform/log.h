#pragma once
// The engine's debug log: entries kept in memory (for tests) and, when a sink is set, written
// one line per entry with its level.
#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fp {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

class Log {
public:
    void info(std::string_view text) { add(LogLevel::Info, text); }
    void warning(std::string_view text) { add(LogLevel::Warning, text); }
    void error(std::string_view text) { add(LogLevel::Error, text); }
    void add(LogLevel level, std::string_view text);

    // Entries kept in memory; bounded so a long session does not grow without end.
    const std::vector<LogEntry>& entries() const { return entries_; }
    void clearEntries() { entries_.clear(); }
    // Whether / how many kept entries contain `text` (a substring match).
    bool contains(std::string_view text) const;
    size_t count(std::string_view text) const;
    void setKeep(size_t maxEntries) { keep_ = maxEntries; }

    // Where lines go besides memory (the debug.log file of the data dir).
    void setSink(std::function<void(LogLevel, std::string_view)> sink) { sink_ = std::move(sink); }

    static const char* levelName(LogLevel level);

private:
    std::vector<LogEntry> entries_;
    size_t keep_ = 100000;
    std::function<void(LogLevel, std::string_view)> sink_;
};

// `text` on one line: control bytes written as escapes (a newline as \n, a NUL as \x00; a tab stays), cut to
// `max` bytes with "..." after. For a log line or a message that shows what a file holds.
std::string printable(std::string_view text, size_t max = static_cast<size_t>(-1));

}  // namespace fp
