/*
 * Reads two comma-separated tables and draws from them how many customers a new group has and
 * which rings it asks for. Text is split into a Table, parsed into rows and kept; a draw then
 * finds the row for the level, onboarding stage and pumps, picks a group size from it, and uses
 * its case number and that size to pick a demand by rate. Loading stops at the first unreadable
 * cell with a LoadError naming file and line. The check functions run the same parsers but return
 * their findings as messages and leave the stored rows alone.
 */
#include "customers/ConsumerDatabase.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <stdexcept>
#include <tuple>

#include "platform/numbers.h"

namespace fp {

namespace {

using Type = Types::Type;

// One table split into a header and rows of cells, with line numbers for messages.
struct Table {
    std::string file;
    std::vector<std::string> header;
    struct Row {
        int line = 0;
        std::vector<std::string> cells;
    };
    std::vector<Row> rows;

    // Marked as not returning, which is why column() can end in a call to it without a return
    // value.
    [[noreturn]] void fail(int line, const std::string& what) const {
        throw LoadError(file + ": line " + std::to_string(line) + ": " + what);
    }

    // Columns are found by exact name, so their order in the file is free; if a name occurs twice,
    // the first one counts.
    size_t column(const std::string& name) const {
        for (size_t i = 0; i < header.size(); ++i)
            if (header[i] == name) return i;
        fail(1, "missing column \"" + name + "\"");
    }

    // A short row fails only when a cell it lacks is asked for; extra cells at the end of a row go
    // unnoticed.
    const std::string& cell(const Row& row, size_t column, const std::string& name) const {
        if (column >= row.cells.size())
            fail(row.line, "has " + std::to_string(row.cells.size()) + " cells, no cell for column \"" + name + "\"");
        return row.cells[column];
    }

    int integer(const Row& row, size_t column, const std::string& name) const {
        const std::string& text = cell(row, column, name);
        auto value = parseInt(text);
        if (!value) fail(row.line, "column \"" + name + "\": " + quotedText(text) + " is not a whole number");
        return *value;
    }
};

Table splitTable(std::string_view text, const std::string& file) {
    Table t;
    t.file = file;
    // A byte-order mark, as some spreadsheet programs write, is not part of the first column's name.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<std::string> lines = split(text, '\n');
    // A line feed closing the last line is tolerated; an empty line anywhere else is not.
    if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
    for (size_t i = 0; i < lines.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        const std::string& line = lines[i];
        if (line.empty()) t.fail(number, i == 0 ? "the header is missing" : "empty line");
        // A carriage return would stick to the last cell of its line, where a column name or TRUE
        // would then no longer match, so the table is refused instead.
        if (line.find('\r') != std::string::npos) t.fail(number, "carriage return in the line");
        if (i == 0) t.header = split(line, ',');
        else t.rows.push_back({number, split(line, ',')});
    }
    if (lines.empty()) t.fail(1, "the header is missing");
    return t;
}

std::string lowered(std::string_view s) {
    std::string out(s);
    // std::tolower is undefined for negative values, which a plain char can hold for bytes above
    // 127; hence the detour through unsigned char.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The way back from KindOf, for messages. DEFLATED_pink, which KindOf gives for a word it does not
// know, falls to the default.
const char* wordOf(Type t) {
    switch (t) {
        case Type::SINGLERING: return "Kirmizi";
        case Type::MULTIPLERING: return "Mavi";
        case Type::TRIPLERING: return "Karpuz";
        case Type::QUADROLING: return "Muz";
        default: return "an unknown kind";
    }
}

// Joins the pumps that are on: has1ring with has3ring gives "single+watermelon", and no pump gives
// "none".
std::string pumpsText(const ConsumerDatabase::ConsumerDatas& r) {
    std::string s;
    auto add = [&](bool on, const char* name) {
        if (!on) return;
        if (!s.empty()) s += "+";
        s += name;
    };
    add(r.has1ring, "single");
    add(r.has2ring, "double");
    add(r.has3ring, "watermelon");
    add(r.has4ring, "banana");
    return s.empty() ? "none" : s;
}

}  // namespace

void ConsumerDatabase::describe(FieldList<ConsumerDatabase>& f) { (void)f; }

void ConsumerDatabase::onFirstActive() { Load(); }

// Does its work once and is cheap to call again. isLoaded is set only after both tables have
// parsed, so after an exception the next call starts over.
void ConsumerDatabase::Load() {
    if (isLoaded) return;
    const std::string customerFile = std::string(kCustomerTable) + ".csv";
    const std::string demandFile = std::string(kDemandTable) + ".csv";
    auto customers = engine().textAsset(kCustomerTable);
    if (!customers) throw LoadError(customerFile + ": line 0: the table is missing");
    auto demands = engine().textAsset(kDemandTable);
    if (!demands) throw LoadError(demandFile + ": line 0: the table is missing");
    consumerNumberData = ParseCustomerTable(*customers, customerFile);
    consumerDemandData = ParseDemandTable(*demands, demandFile);
    isLoaded = true;
}

// Replaces the rows even if tables are already loaded, and sets isLoaded so that a later Load()
// does not overwrite them from the assets.
void ConsumerDatabase::LoadFrom(std::string_view customerText, std::string_view demandText) {
    consumerNumberData = ParseCustomerTable(customerText, std::string(kCustomerTable) + ".csv");
    consumerDemandData = ParseDemandTable(demandText, std::string(kDemandTable) + ".csv");
    isLoaded = true;
}

// Columns are looked up before the rows, so a missing one is reported even for a table without
// rows.
std::vector<ConsumerDatabase::ConsumerDatas> ConsumerDatabase::ParseCustomerTable(std::string_view text, const std::string& file) {
    const Table t = splitTable(text, file);
    const size_t cCase = t.column("Case"), cLevel = t.column("Level"), c1 = t.column("TEKLI POMPA"), c2 = t.column("CIFT POMPA"),
                 c3 = t.column("KARPUZ POMPASI"), c4 = t.column("MUZ POMPASI"), cStage = t.column("Onboarding Stage"),
                 cOut = t.column("Customer Output");
    std::vector<ConsumerDatas> out;
    for (const auto& row : t.rows) {
        ConsumerDatas d;
        d.caseNumber = t.integer(row, cCase, "Case");
        d.level = t.integer(row, cLevel, "Level");
        // Only the exact text TRUE switches a pump on; "true" or "1" reads as off without an
        // error.
        d.has1ring = t.cell(row, c1, "TEKLI POMPA") == "TRUE";
        d.has2ring = t.cell(row, c2, "CIFT POMPA") == "TRUE";
        d.has3ring = t.cell(row, c3, "KARPUZ POMPASI") == "TRUE";
        d.has4ring = t.cell(row, c4, "MUZ POMPASI") == "TRUE";
        d.onboardingNumber = t.integer(row, cStage, "Onboarding Stage");
        // "2-3-3" becomes the sizes 2, 3 and 3. Repeats are kept on purpose of the draw: 3 then
        // holds two of the three places the index can fall on.
        const std::string& sizes = t.cell(row, cOut, "Customer Output");
        for (const std::string& piece : split(sizes, '-')) {
            auto n = parseInt(piece);
            if (!n) t.fail(row.line, "column \"Customer Output\": " + quotedText(sizes) + " is not a list of whole numbers");
            d.outputs.push_back(*n);
        }
        out.push_back(std::move(d));
    }
    return out;
}

std::vector<ConsumerDatabase::ConsumerDemandData> ConsumerDatabase::ParseDemandTable(std::string_view text,
                                                                                     const std::string& file) {
    const Table t = splitTable(text, file);
    const size_t cCase = t.column("Case"), cGroup = t.column("Customer Group"), cDemand = t.column("Demand"),
                 cRate = t.column("Rate");
    std::vector<ConsumerDemandData> out;
    for (const auto& row : t.rows) {
        ConsumerDemandData d;
        d.caseNumber = t.integer(row, cCase, "Case");
        d.customerCount = t.integer(row, cGroup, "Customer Group");
        const std::string& demand = t.cell(row, cDemand, "Demand");
        // ConvertStringToType knows neither file nor line, so its exception is caught here and
        // raised again as a LoadError that names both.
        try {
            d.tasks = ConvertStringToType(demand);
        } catch (const std::invalid_argument& e) {
            t.fail(row.line, std::string("column \"Demand\": ") + e.what());
        }
        d.demandRatio = t.integer(row, cRate, "Rate");
        d.line = row.line;
        out.push_back(std::move(d));
    }
    return out;
}

// Turns "2 Kirmizi-1 Mavi" into two SINGLERING and one MULTIPLERING. Anything after the second
// word of an entry is ignored, and an unknown kind word does not throw: it comes back as
// DEFLATED_pink, which CheckRules reports.
std::vector<ConsumerDatabase::ConsumerTasks> ConsumerDatabase::ConvertStringToType(const std::string& inputString) {
    std::vector<ConsumerTasks> out;
    const std::vector<std::string> entries = split(inputString, '-');
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string& entry = entries[i];
        const std::vector<std::string> pieces = split(entry, ' ');
        // Tested only after the check for a negative amount. "-2 Kirmizi" splits into an empty
        // entry and "2 Kirmizi", and testing first would blame the empty entry instead of the
        // minus sign.
        auto amount = parseInt(pieces[0]);
        // "-2 Kirmizi": the '-' that joins demands stands before an amount.
        if (entry.empty() && i + 1 < entries.size() && parseInt(split(entries[i + 1], ' ')[0]))
            throw std::invalid_argument(quotedText("-" + entries[i + 1]) + " has a negative amount");
        if (!amount) throw std::invalid_argument(quotedText(entry) + " does not start with an amount");
        if (pieces.size() < 2 || pieces[1].empty()) throw std::invalid_argument(quotedText(entry) + " has no kind word");
        out.push_back({KindOf(pieces[1]), *amount});
    }
    return out;
}

// Upper and lower case are alike. DEFLATED_pink doubles as the answer for an unknown word, since
// no demand word stands for it.
Types::Type ConsumerDatabase::KindOf(std::string_view word) {
    const std::string w = lowered(word);
    if (w == "kirmizi") return Type::SINGLERING;
    if (w == "mavi") return Type::MULTIPLERING;
    if (w == "karpuz") return Type::TRIPLERING;
    if (w == "muz") return Type::QUADROLING;
    return Type::DEFLATED_pink;
}

// The first row that matches level, stage and all four pump switches exactly is used; later
// matches are never reached. If none matches, the caller gets a ReturnTask as constructed. The
// level is not limited to kMaxLevel here, so it must be one the table has.
ConsumerDatabase::ReturnTask ConsumerDatabase::GetCustomerData(int level, int onboarding, bool isSinlePumpOn, bool isDoublePumpOn,
                                                               bool isTriplePumpOn, bool isQuadPumpOn) {
    // A group may draw before this object's own first-active call when it comes earlier in the scene.
    Load();
    ReturnTask result;
    for (const ConsumerDatas& row : consumerNumberData) {
        if (row.level != level || row.has1ring != isSinlePumpOn || row.has2ring != isDoublePumpOn ||
            row.has3ring != isTriplePumpOn || row.has4ring != isQuadPumpOn || row.onboardingNumber != onboarding)
            continue;
        const int index = random().rangeInt(0, static_cast<int>(row.outputs.size()));
        result.totalCustomerCount = row.outputs[static_cast<size_t>(index)];
        result.testTasks = GetTask(row.caseNumber, result.totalCustomerCount);
        return result;
    }
    return result;
}

// Adds up the rates of the matching rows in table order and stops at the first where the sum
// reaches r. With rates 30 and 70, r = 30 stops at the first row, and r = 31 goes on to the
// second, where the sum is 100. If the rates never reach r the answer is null. The pointer leads
// into the stored rows and holds only until they are replaced.
const ConsumerDatabase::ConsumerDemandData* ConsumerDatabase::ChooseDemand(int caseID, int customerCount, int r) const {
    long long sum = 0;  // no overflow whatever the rates
    for (const ConsumerDemandData& row : consumerDemandData) {
        if (row.caseNumber != caseID || row.customerCount != customerCount) continue;
        sum += row.demandRatio;
        if (sum >= r) return &row;
    }
    return nullptr;
}

// Where no demand row fits, the list is empty, and the caller still has its customer count.
std::vector<BotTask> ConsumerDatabase::GetTask(int caseID, int customerCount) {
    const ConsumerDemandData* chosen = ChooseDemand(caseID, customerCount, random().rangeInt(0, 100));
    std::vector<BotTask> out;
    if (!chosen) return out;
    for (const ConsumerTasks& t : chosen->tasks) out.push_back(BotTask{t.type, t.amount, 0});
    return out;
}

// Looks through the demands that can really come up at a level: those whose case and group size
// some customer row of that level can produce. Length is the number of entries, not their amounts,
// and the first of equals wins. The result points into the demands passed in, so it lives no
// longer than that vector.
const ConsumerDatabase::ConsumerDemandData* ConsumerDatabase::LongestDemand(const std::vector<ConsumerDatas>& customers,
                                                                            const std::vector<ConsumerDemandData>& demands,
                                                                            int level) {
    // Levels beyond kMaxLevel share the rows of the last one.
    level = std::min(level, kMaxLevel);
    const ConsumerDemandData* longest = nullptr;
    for (const ConsumerDatas& c : customers) {
        if (c.level != level) continue;
        for (const ConsumerDemandData& d : demands) {
            if (d.caseNumber != c.caseNumber) continue;
            if (std::find(c.outputs.begin(), c.outputs.end(), d.customerCount) == c.outputs.end()) continue;
            if (!longest || d.tasks.size() > longest->tasks.size()) longest = &d;
        }
    }
    return longest;
}

// Expects the rows in the order the parsers give them, because line numbers in the messages are
// worked out from the index. An empty result means no rule was broken.
std::vector<std::string> ConsumerDatabase::CheckRules(const std::vector<ConsumerDatas>& customers,
                                                      const std::vector<ConsumerDemandData>& demands, int openingStages) {
    std::vector<std::string> problems;
    const std::string cFile = std::string(kCustomerTable) + ".csv";
    const std::string dFile = std::string(kDemandTable) + ".csv";

    // Every situation of play has a row. The situations the table covers are gathered once; the
    // stages past its last one are all missing alike, so only the first of them is told.
    std::set<std::tuple<int, int, int>> covered;
    int lastStage = -1;
    // One bit per pump, so that a combination can be compared as a number: has1ring with has3ring
    // gives 1 + 4 = 5. The loop below counts through all 16 and turns the bits back into switches
    // for the message.
    auto maskOf = [](const ConsumerDatas& r) {
        return (r.has1ring ? 1 : 0) | (r.has2ring ? 2 : 0) | (r.has3ring ? 4 : 0) | (r.has4ring ? 8 : 0);
    };
    for (const ConsumerDatas& r : customers) {
        covered.emplace(r.level, r.onboardingNumber, maskOf(r));
        lastStage = std::max(lastStage, r.onboardingNumber);
    }
    // (A thousand stages bound the search whatever a scene or a cell says.)
    const int stages = std::min({openingStages, lastStage < 0 ? 1 : lastStage < 999 ? lastStage + 1 : 1000, 1000});
    // The stage loop includes its upper end. With openingStages 5 and a last stage of 3 the bound
    // is 4, so stages 0 to 4 are looked up and stage 4 speaks for all those after it. An empty
    // table has a bound of at most 1.
    for (int level = 1; level <= kMaxLevel; ++level) {
        for (int mask = 0; mask < 16; ++mask) {
            for (int stage = 0; stage <= stages; ++stage) {
                if (covered.count({level, stage, mask})) continue;
                ConsumerDatas key;
                key.has1ring = mask & 1;
                key.has2ring = mask & 2;
                key.has3ring = mask & 4;
                key.has4ring = mask & 8;
                problems.push_back(cFile + ": level " + std::to_string(level) + ", pumps " + pumpsText(key) +
                                   ", onboarding stage " + std::to_string(stage) + ": no row");
            }
        }
    }

    // Every case and group size a row can produce has rates adding up to 100, and its demands
    // can be met with the pumps the row stands for.
    std::map<std::pair<int, int>, std::vector<size_t>> demandRows;
    // Gathers the demand rows by case and group size, so each size below finds its rows without a
    // pass over the whole table.
    for (size_t j = 0; j < demands.size(); ++j) demandRows[{demands[j].caseNumber, demands[j].customerCount}].push_back(j);
    std::map<std::pair<int, int>, bool> seen;
    for (size_t i = 0; i < customers.size(); ++i) {
        const ConsumerDatas& r = customers[i];
        const std::string where = cFile + ": line " + std::to_string(i + 2);
        if (r.outputs.empty()) problems.push_back(where + ": no group size");
        for (int size : r.outputs) {
            if (size < 1) problems.push_back(where + ": group size " + std::to_string(size) + " below 1");
            const auto key = std::make_pair(r.caseNumber, size);
            long long sum = 0;  // rates may be anything a cell holds
            const auto rows = demandRows.find(key);
            const bool any = rows != demandRows.end();
            if (any) {
                for (size_t j : rows->second) {
                    const ConsumerDemandData& d = demands[j];
                    sum += d.demandRatio;
                    const std::string dWhere = dFile + ": line " + std::to_string(j + 2);
                    if (d.tasks.empty()) problems.push_back(dWhere + ": empty demand");
                    for (const ConsumerTasks& t : d.tasks) {
                        // With no pump at all a demand for a single ring is still accepted, but no
                        // other kind is. DEFLATED_pink matches none of the four cases, which is
                        // how an unknown kind word gets reported.
                        const bool noPump = !(r.has1ring || r.has2ring || r.has3ring || r.has4ring);
                        const bool owned = (t.type == Type::SINGLERING && (r.has1ring || noPump)) ||
                                           (t.type == Type::MULTIPLERING && r.has2ring) ||
                                           (t.type == Type::TRIPLERING && r.has3ring) ||
                                           (t.type == Type::QUADROLING && r.has4ring);
                        if (!owned)
                            problems.push_back(dWhere + ": demands " + wordOf(t.type) + ", which the pumps " + pumpsText(r) +
                                               " of " + where + " do not make");
                        if (t.amount < 1) problems.push_back(dWhere + ": an amount below 1");
                    }
                    if (d.demandRatio < 0) problems.push_back(dWhere + ": a rate below 0");
                }
            }
            // Several customer rows can share a case and size. Each checks the demands against its
            // own pumps above, but a missing demand row or a wrong sum is told once, for the first
            // of them.
            if (seen[key]) continue;
            seen[key] = true;
            if (!any)
                problems.push_back(dFile + ": case " + std::to_string(r.caseNumber) + ", group size " + std::to_string(size) +
                                   ": no demand row (needed by " + where + ")");
            else if (sum != 100)
                problems.push_back(dFile + ": case " + std::to_string(r.caseNumber) + ", group size " + std::to_string(size) +
                                   ": rates add up to " + std::to_string(sum) + ", not 100");
        }
    }
    // The same demand line checked from several customer rows is reported once.
    std::sort(problems.begin(), problems.end());
    problems.erase(std::unique(problems.begin(), problems.end()), problems.end());
    return problems;
}

// Both tables are parsed even if the first fails, so one run can report a problem in each. The
// rules are checked only when both could be read, since rows missing from one would show up as
// problems in the other.
std::vector<std::string> ConsumerDatabase::CheckTables(const std::optional<std::string>& customerText,
                                                       const std::optional<std::string>& demandText, int openingStages) {
    std::vector<std::string> problems;
    // Parses one table, or notes why it cannot be read.
    auto parse = [&problems](const std::optional<std::string>& text, const char* name, auto parser, auto& rows) {
        const std::string file = std::string(name) + ".csv";
        if (!text) {
            problems.push_back(file + ": line 0: the table is missing");
            return;
        }
        // A parser stops at its first error, so an unreadable table adds one message and its rows
        // stay empty.
        try {
            rows = parser(*text, file);
        } catch (const LoadError& e) {
            problems.push_back(e.what());
        }
    };
    std::vector<ConsumerDatas> customers;
    std::vector<ConsumerDemandData> demands;
    parse(customerText, kCustomerTable, ParseCustomerTable, customers);
    parse(demandText, kDemandTable, ParseDemandTable, demands);
    if (!problems.empty()) return problems;
    return CheckRules(customers, demands, openingStages);
}

// Reads the assets anew through the engine and parses them into local rows, so it works without a
// loaded database.
std::vector<std::string> ConsumerDatabase::CheckAssets(const Engine& engine, int openingStages) {
    return CheckTables(engine.textAsset(kCustomerTable), engine.textAsset(kDemandTable), openingStages);
}

}  // namespace fp
