#pragma once
// Reports to the analytics service: game started, game finished, custom events.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fp {

class Log;
class LineFile;

struct AnalyticsReport {
    enum class Kind { GameStarted, GameFinished, Custom };
    Kind kind = Kind::Custom;
    std::string level;                              // started / finished
    bool completed = false;                         // finished
    double score = 0;                               // finished
    std::string name;                               // custom
    std::map<std::string, std::string> properties;  // custom, optional
};

class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void send(const AnalyticsReport& report) = 0;
    void gameStarted(const std::string& level);
    void gameFinished(bool completed, double score, const std::string& level);
    void custom(const std::string& name, std::map<std::string, std::string> properties = {});
};

// Keeps every report, for tests (and for the built-in player, which reads nothing from it).
class MemoryAnalytics : public Analytics {
public:
    void send(const AnalyticsReport& report) override { reports.push_back(report); }
    std::vector<AnalyticsReport> reports;
    std::vector<std::string> customNames() const;
};

// One JSON object per line, appended to a file and flushed as each report is sent:
//   {"t":1700000000,"type":"game_started","level":"1"}
//   {"t":…,"type":"game_finished","completed":false,"score":120.0,"level":"1"}
//   {"t":…,"type":"custom","name":"level1-CollectedStartMoney","properties":{…}}
// ("properties" only when there are some). `t` is unix seconds. Each line is written whole or not at
// all (a full disk never leaves half a report glued to the next one).
class FileAnalytics : public Analytics {
public:
    using Clock = std::function<long long()>;
    // Throws std::runtime_error naming the file when it cannot be opened for appending or is not a
    // regular file (a FIFO, a device, a symbolic link).
    // A report that cannot be written later is noted once in `log` (when given) and on stderr.
    explicit FileAnalytics(const std::filesystem::path& file, Log* log = nullptr, Clock clock = {});
    ~FileAnalytics() override;
    FileAnalytics(const FileAnalytics&) = delete;
    FileAnalytics& operator=(const FileAnalytics&) = delete;

    void send(const AnalyticsReport& report) override;
    // The line `send` writes, without its newline.
    static std::string line(const AnalyticsReport& report, long long unixSeconds);

private:
    std::unique_ptr<LineFile> file_;
    Log* log_;
    Clock clock_;
    bool failureReported_ = false;
};

}  // namespace fp
