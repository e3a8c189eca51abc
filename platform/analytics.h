#pragma once
// Reports to the analytics service: game started, game finished, custom events.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fp {

struct AnalyticsReport {
    enum class Kind { GameStarted, GameFinished, Custom };
    Kind kind = Kind::Custom;
    std::string level;  // started / finished
    bool completed = false;  // finished
    double score = 0;  // finished
    std::string name;  // custom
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

}  // namespace fp
