/*
 * Keeps a bounded history of log entries in memory and passes each one on to an optional sink.
 * Searches over that history are linear substring scans, so they see only entries not yet dropped.
 * A separate helper turns raw bytes into one line fit for a message.
 */
#include "platform/log.h"

#include <algorithm>
#include <cstddef>

namespace fp {

void Log::add(LogLevel level, std::string_view text) {
    if (keep_ == 0) {
        entries_.clear();
    } else {
        // Drop the oldest quarter at once so that a full log costs O(1) per entry on average.
        if (entries_.size() >= keep_) {
            // The first term matters after the limit was lowered: 100 entries with a limit of 10
            // drop 91, leaving room for the new one. Otherwise the quarter wins: 100000 drops
            // 25000.
            const size_t drop = std::max(entries_.size() - keep_ + 1, keep_ / 4);
            entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(drop));
        }
        entries_.push_back({level, std::string(text)});
    }
    if (sink_) sink_(level, text);
}

bool Log::contains(std::string_view text) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const LogEntry& e) { return e.text.find(text) != std::string::npos; });
}

size_t Log::count(std::string_view text) const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                             [&](const LogEntry& e) { return e.text.find(text) != std::string::npos; }));
}

const char* Log::levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

std::string printable(std::string_view text, size_t max) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(std::min(text.size(), max) + 8);
    for (size_t i = 0; i < text.size(); ++i) {
        // `max` counts input bytes, not the longer escaped output: "abcd" with 3 gives "abc...",
        // while "abc" stays whole.
        if (i == max) {
            out += "...";
            break;
        }
        // Unsigned, so that bytes from 0x80 up are not negative and taken for control bytes; UTF-8
        // text passes through unchanged.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if ((c < 0x20 && c != '\t') || c == 0x7f) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace fp
