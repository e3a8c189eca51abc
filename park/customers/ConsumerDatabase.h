#pragma once
// The customer demand tables: which group sizes a level offers for the owned pumps and the
// opening stage, and which ring demands (weighted) each group size draws.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/BotTask.h"
#include "platform/engine.h"

namespace fp {

class ConsumerDatabase : public Component {
public:
    struct ConsumerDatas {
        int level = 0;
        int caseNumber = 0;
        bool has1ring = false;
        bool has2ring = false;
        bool has3ring = false;
        bool has4ring = false;
        int onboardingNumber = 0;
        std::vector<int> outputs;
    };
    struct ConsumerTasks {
        Types::Type type = Types::Type::DEFLATED_pink;
        int amount = 0;
    };
    struct ConsumerDemandData {
        int caseNumber = 0;
        int customerCount = 0;
        int demandRatio = 0;
        std::vector<ConsumerTasks> tasks;
        int line = 0;  // in its table, for messages
    };
    struct ReturnTask {
        std::vector<BotTask> testTasks;
        int totalCustomerCount = 0;
    };

    // Text assets the tables are read from.
    static constexpr const char* kCustomerTable = "ConsumerData";
    static constexpr const char* kDemandTable = "ConsumerDemandData";
    // Highest level the tables know; later levels draw as this one.
    static constexpr int kMaxLevel = 5;

    std::vector<ConsumerDatas> consumerNumberData;
    std::vector<ConsumerDemandData> consumerDemandData;
    bool isLoaded = false;

    static void describe(FieldList<ConsumerDatabase>& f);
    void onFirstActive() override;

    // Reads both tables through the engine's text assets (once). A missing or malformed table
    // throws LoadError reading "file: line N: what".
    void Load();
    // Replaces the tables with the given texts (same checks as Load).
    void LoadFrom(std::string_view customerText, std::string_view demandText);

    ReturnTask GetCustomerData(int level, int onboarding, bool isSinlePumpOn, bool isDoublePumpOn, bool isTriplePumpOn,
                               bool isQuadPumpOn);
    std::vector<BotTask> GetTask(int caseID, int customerCount);
    // The demand row a draw `r` (0..99) picks for that case and group size; none when the rates
    // never reach r.
    const ConsumerDemandData* ChooseDemand(int caseID, int customerCount, int r) const;
    // Parses one "Demand" cell; throws std::invalid_argument on an entry without an amount or a
    // kind word.
    static std::vector<ConsumerTasks> ConvertStringToType(const std::string& inputString);
    // A kind word, ignoring letter case; unknown words give DEFLATED_pink.
    static Types::Type KindOf(std::string_view word);

    static std::vector<ConsumerDatas> ParseCustomerTable(std::string_view text, const std::string& file);
    static std::vector<ConsumerDemandData> ParseDemandTable(std::string_view text, const std::string& file);

    // The demand row with the most rows a group of `level` (later levels as kMaxLevel) can draw,
    // the first of them when several tie; none when the level draws nothing.
    static const ConsumerDemandData* LongestDemand(const std::vector<ConsumerDatas>& customers,
                                                   const std::vector<ConsumerDemandData>& demands, int level);

    // The rules the tables must keep, as "file: where: what" lines (empty when all is well):
    // every level 1..5 has a row for every combination of owned pumps at every onboarding stage
    // from 0 to `openingStages`; every case and group size a row can produce has demand rows
    // whose rates add up to 100; demands name only kinds of owned pumps (the single ring while
    // none is owned) and amounts of at least one.
    static std::vector<std::string> CheckRules(const std::vector<ConsumerDatas>& customers,
                                               const std::vector<ConsumerDemandData>& demands, int openingStages);
    // Loads both texts (none: the asset is missing) and applies the rules.
    static std::vector<std::string> CheckTables(const std::optional<std::string>& customerText,
                                                const std::optional<std::string>& demandText, int openingStages);
    // The same for the tables among an engine's text assets. `openingStages` is the longest opening
    // sequence of the levels (the largest onboardingLimit of their spawners).
    static std::vector<std::string> CheckAssets(const Engine& engine, int openingStages = kShippedOpeningStages);
    // Opening stages the shipped tables provide for.
    static constexpr int kShippedOpeningStages = 3;
};

}  // namespace fp
