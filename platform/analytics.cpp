/*
 * Builds analytics reports and writes them to a file as lines of JSON. The helpers on the base
 * class fill in a report and pass it to the virtual send, so a new destination only has to supply
 * send. The file version stamps the report with its clock, turns it into text and appends it, and
 * a failed append is noted instead of thrown.
 */
#include "platform/analytics.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/log.h"
#include "platform/log_files.h"

namespace fp {

void Analytics::gameStarted(const std::string& level) {
    AnalyticsReport report;
    report.kind = AnalyticsReport::Kind::GameStarted;
    report.level = level;
    send(report);
}

void Analytics::gameFinished(bool completed, double score, const std::string& level) {
    AnalyticsReport report;
    report.kind = AnalyticsReport::Kind::GameFinished;
    report.completed = completed;
    report.score = score;
    report.level = level;
    send(report);
}

void Analytics::custom(const std::string& name, std::map<std::string, std::string> properties) {
    AnalyticsReport report;
    report.kind = AnalyticsReport::Kind::Custom;
    report.name = name;
    report.properties = std::move(properties);
    send(report);
}

std::vector<std::string> MemoryAnalytics::customNames() const {
    std::vector<std::string> names;
    for (const AnalyticsReport& r : reports)
        if (r.kind == AnalyticsReport::Kind::Custom) names.push_back(r.name);
    return names;
}

FileAnalytics::FileAnalytics(const std::filesystem::path& file, Log* log, Clock clock) : log_(log), clock_(std::move(clock)) {
    // An empty std::function tests as false, so leaving the clock out selects system time in whole
    // seconds.
    if (!clock_) {
        clock_ = [] {
            return static_cast<long long>(
                std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
        };
    }
    try {
        file_ = std::make_unique<LineFile>(file);
    } catch (const DataFileError& e) {
        // Callers are promised std::runtime_error, so the file layer's exception is converted with
        // its message kept.
        throw std::runtime_error(e.what());
    }
}

// Defined here because destroying the unique_ptr needs the full LineFile type, which the header
// only declares.
FileAnalytics::~FileAnalytics() = default;

std::string FileAnalytics::line(const AnalyticsReport& report, long long unixSeconds) {
    // The ordered variant keeps keys in insertion order, so t comes first. Plain json would sort
    // them.
    nlohmann::ordered_json j;
    j["t"] = unixSeconds;
    switch (report.kind) {
        case AnalyticsReport::Kind::GameStarted:
            j["type"] = "game_started";
            j["level"] = report.level;
            break;
        case AnalyticsReport::Kind::GameFinished:
            j["type"] = "game_finished";
            j["completed"] = report.completed;
            j["score"] = report.score;
            j["level"] = report.level;
            break;
        case AnalyticsReport::Kind::Custom:
            j["type"] = "custom";
            j["name"] = report.name;
            if (!report.properties.empty()) j["properties"] = report.properties;
            break;
    }
    // Text that is not UTF-8 is replaced, not allowed to throw in the middle of play.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void FileAnalytics::send(const AnalyticsReport& report) {
    const std::string text = line(report, clock_()) + "\n";
    // Written as it is sent, so a game that is killed loses none that were sent.
    if (!file_->append(text)) {
        // Saved at once, since building the message may change errno.
        const int error = errno;
        if (!failureReported_) {
            // This is not reset, so later failures stay silent even if a write succeeds in
            // between.
            failureReported_ = true;
            const std::string message = file_->path().string() + ": cannot write analytics report: " + std::strerror(error);
            std::fprintf(stderr, "floatpark: %s\n", message.c_str());
            if (log_) log_->warning(message);
        }
    }
}

}  // namespace fp
