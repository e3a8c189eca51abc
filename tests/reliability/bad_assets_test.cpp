// Broken copies of an assets folder, one fault each: the program refuses them with exit 3 and a
// "file: where: what" line, never crashes, and never plays part of a scene built from them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ostream>
#include <regex>

#include "reliability/program.h"

namespace fp {
namespace {

namespace fs = std::filesystem;

// Replaces the first `from` in a file with `to`.
void edit(const fs::path& file, const std::string& from, const std::string& to) {
    std::string text = test::readFile(file);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " not in " << file;
    text.replace(at, from.size(), to);
    test::writeFile(file, text);
}

// `levels` objects each inside the one before, as JSON text.
std::string nested(int levels) {
    std::string open, close;
    for (int i = 0; i < levels; ++i) {
        open += "{\"name\": \"N\", \"children\": [";
        close += "]}";
    }
    return open + "{\"name\": \"Leaf\"}" + close;
}

// Puts `file` outside the folder and a link to it in its place.
void linkFromOutside(const fs::path& assets, const std::string& file) {
    const fs::path outside = assets.parent_path() / "outside" / file;
    fs::create_directories(outside.parent_path());
    fs::rename(assets / file, outside);
    fs::create_symlink(outside, assets / file);
}

// Puts a FIFO in place of `file`: opening it to read would wait for a writer for ever.
void fifoFor(const fs::path& assets, const std::string& file) {
    fs::remove(assets / file);
    ASSERT_EQ(::mkfifo((assets / file).c_str(), 0600), 0);
}

struct Breakage {
    const char* name;
    const char* file;  // the file the message must name
    std::function<void(const fs::path& assets)> breakIt;
};
// A failing case names itself.
void PrintTo(const Breakage& c, std::ostream* os) { *os << c.name; }


const Breakage kBreakages[] = {
    {"SceneNotJson", "level1.json",
     [](const fs::path& a) { fs::resize_file(a / "level1.json", fs::file_size(a / "level1.json") / 2); }},
    {"UnknownComponent", "level1.json", [](const fs::path& a) { edit(a / "level1.json", "\"PlayerManager\"", "\"PlayerBoss\""); }},
    {"FieldOfTheWrongType", "level1.json",
     [](const fs::path& a) { edit(a / "level1.json", "\"maxItem\": 3", "\"maxItem\": \"three\""); }},
    {"DanglingReference", "level1.json", [](const fs::path& a) { edit(a / "level1.json", "\"Sign/Text\"", "\"Sign/Nothing\""); }},
    {"MissingPrefab", "level1.json", [](const fs::path& a) { fs::remove(a / "prefabs/Sign.json"); }},
    {"PrefabNotJson", "Sign.json", [](const fs::path& a) { test::writeFile(a / "prefabs/Sign.json", "{\"children\": ["); }},
    {"SceneListNotJson", "scenes.json",
     [](const fs::path& a) { test::writeFile(a / "scenes.json", "{\"scenes\": [\"intro.json\""); }},
    {"SceneListLeavingTheFolder", "scenes.json",
     [](const fs::path& a) { edit(a / "scenes.json", "\"level1.json\"", "\"../level1.json\""); }},
    // A sound scene, but named by an absolute path: refused all the same.
    {"SceneListWithAnAbsolutePath", "scenes.json",
     [](const fs::path& a) { edit(a / "scenes.json", "\"level1.json\"", "\"" + (a / "level1.json").string() + "\""); }},
    {"DemandTableWithoutCase", "ConsumerDemandData.csv",
     [](const fs::path& a) { edit(a / "ConsumerDemandData.csv", "Case,", "Kase,"); }},
    {"TableCellNotANumber", "ConsumerData.csv", [](const fs::path& a) { edit(a / "ConsumerData.csv", "\n1,1,", "\n1,one,"); }},
    {"TableMissing", "ConsumerData.csv", [](const fs::path& a) { fs::remove(a / "ConsumerData.csv"); }},
    // Numbers past their type's range and documents nested past the loader's bounds.
    {"NumberPastADoubleInAScene", "level1.json",
     [](const fs::path& a) { edit(a / "level1.json", "\"maxItem\": 3", "\"maxItem\": 1e400"); }},
    {"NumberPastADoubleInAPrefab", "Sign.json",
     [](const fs::path& a) { edit(a / "prefabs/Sign.json", "\"fontSize\": 4", "\"fontSize\": -1e400"); }},
    {"NumberPastAFloat", "Sign.json",
     [](const fs::path& a) { edit(a / "prefabs/Sign.json", "\"fontSize\": 4", "\"fontSize\": 1e300"); }},
    {"PositionPastAFloat", "level1.json", [](const fs::path& a) { edit(a / "level1.json", "[0, 1, 0]", "[0, 1e39, 0]"); }},
    {"SceneNestedTenThousandDeep", "level1.json",
     [](const fs::path& a) { edit(a / "level1.json", "\"objects\": [", "\"objects\": [" + nested(10000) + ", "); }},
    {"PrefabNestedTenThousandDeep", "Sign.json",
     [](const fs::path& a) { edit(a / "prefabs/Sign.json", "\"children\": [", "\"children\": [" + nested(10000) + ", "); }},
    // Each file shallow, the objects deep: prefabs inside prefabs, forty files down.
    {"PrefabsInsidePrefabsFortyDeep", "P31.json",
     [](const fs::path& a) {
         for (int i = 0; i < 40; ++i)
             test::writeFile(a / ("prefabs/P" + std::to_string(i) + ".json"),
                             i == 39 ? std::string("{}") : "{\"children\": [{\"prefab\": \"P" + std::to_string(i + 1) + "\"}]}");
         edit(a / "level1.json", "\"objects\": [", "\"objects\": [{\"prefab\": \"P0\"}, ");
     }},
    {"SceneListNestedTenThousandDeep", "scenes.json",
     [](const fs::path& a) {
         test::writeFile(a / "scenes.json", "{\"scenes\": " + std::string(10000, '[') + std::string(10000, ']') + "}");
     }},
    {"SceneListNumberPastADouble", "scenes.json",
     [](const fs::path& a) { edit(a / "scenes.json", "\"level1.json\"", "\"level1.json\", 1e400"); }},
    // Only regular files inside the folder are opened.
    {"SceneLinkedFromOutside", "level1.json", [](const fs::path& a) { linkFromOutside(a, "level1.json"); }},
    {"PrefabLinkedFromOutside", "Sign.json", [](const fs::path& a) { linkFromOutside(a, "prefabs/Sign.json"); }},
    {"TableLinkedFromOutside", "ConsumerDemandData.csv", [](const fs::path& a) { linkFromOutside(a, "ConsumerDemandData.csv"); }},
    {"SceneListLinkedFromOutside", "scenes.json", [](const fs::path& a) { linkFromOutside(a, "scenes.json"); }},
    {"SceneIsAFifo", "level1.json", [](const fs::path& a) { fifoFor(a, "level1.json"); }},
    {"PrefabIsAFifo", "Sign.json", [](const fs::path& a) { fifoFor(a, "prefabs/Sign.json"); }},
    {"TableIsAFifo", "ConsumerData.csv", [](const fs::path& a) { fifoFor(a, "ConsumerData.csv"); }},
    {"SceneListIsAFifo", "scenes.json", [](const fs::path& a) { fifoFor(a, "scenes.json"); }},
    // The parser would stop at the NUL and take what stands before it for the whole file.
    {"SceneFollowedByANulAndGarbage", "level1.json",
     [](const fs::path& a) {
         test::writeFile(a / "level1.json", test::readFile(a / "level1.json") + std::string("\0garbage", 8));
     }},
    {"SceneIsADevice", "level1.json",
     [](const fs::path& a) {
         fs::remove(a / "level1.json");
         fs::create_symlink("/dev/zero", a / "level1.json");
     }},
};

// A "<file>: <where>: <what>" line, the file possibly with its folder.
std::regex locatedIn(const std::string& file) {
    return std::regex("(^|\n)([^\n]*/)?" + std::regex_replace(file, std::regex(R"(\.)"), R"(\.)") + ": [^:\n]+: [^\n]+");
}

class BrokenAssets : public ::testing::TestWithParam<Breakage> {};

TEST_P(BrokenAssets, AreRefusedWithExit3AndWhereTheFaultIsBeforeAnythingPlays) {
    const Breakage& b = GetParam();
    test::TempDir dir;
    const fs::path assets = dir / "assets", data = dir / "data";
    fs::copy(test::fixtureAssets(), assets, fs::copy_options::recursive);
    b.breakIt(assets);

    const std::regex located = locatedIn(b.file);

    test::RunOptions bounded;
    bounded.alarmSeconds = 60;  // a hang fails the case instead of the whole test program
    const test::Run run = test::runProgram(test::headlessArgs(data, assets, {"--autoplay", "--max-seconds", "5"}), bounded);
    EXPECT_EQ(run.signal, 0) << "crashed: " << run.err;
    EXPECT_EQ(run.code, 3) << run.err;
    EXPECT_TRUE(std::regex_search(run.err, located)) << run.err;
    EXPECT_EQ(test::readFile(data / "analytics.jsonl").find("game_started"), std::string::npos)
        << "a scene of the broken folder ran";

    const test::Run check = test::runProgram({"--check-data", "--assets", assets.string()}, bounded);
    EXPECT_EQ(check.signal, 0);
    EXPECT_EQ(check.code, 3) << check.out << check.err;
    EXPECT_TRUE(std::regex_search(check.out, located)) << check.out;
}

INSTANTIATE_TEST_SUITE_P(Faults, BrokenAssets, ::testing::ValuesIn(kBreakages),
                         [](const auto& info) { return std::string(info.param.name); });

// The folder as it is plays, and the checker has nothing to say of it.
TEST(BrokenAssets, TheUnbrokenFolderPlays) {
    test::TempDir dir;
    const test::Run run = test::runProgram(test::headlessArgs(dir / "data", test::fixtureAssets(), {"--max-seconds", "1"}));
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(test::readFile(dir / "data/analytics.jsonl").find("game_started"), std::string::npos);
    const test::Run check = test::runProgram({"--check-data", "--assets", test::fixtureAssets().string()});
    EXPECT_EQ(check.code, 0) << check.out << check.err;
    EXPECT_EQ(check.out, "");
}

// Files that load but break a rule of the game: what --check-data refuses, play refuses before its
// first frame with the same line; what it lets through, play starts. Each breakage is one that
// play could never finish (a level whose groups draw no demand, an intro with no level after it)
// or that the checker refuses for a reason play would meet.
struct RuleBreak {
    const char* name;
    const char* line;  // the start of the line both must print; "" when both accept the folder
    std::function<void(const fs::path& assets)> breakIt;
};
// A failing case names itself.
void PrintTo(const RuleBreak& c, std::ostream* os) { *os << c.name; }


// Keeps the header line of a table only.
void headerOnly(const fs::path& table) {
    const std::string text = test::readFile(table);
    test::writeFile(table, text.substr(0, text.find('\n') + 1));
}

const RuleBreak kRuleBreaks[] = {
    {"Unbroken", "", [](const fs::path&) {}},
    {"DemandTableWithOnlyItsHeader", "ConsumerDemandData.csv: case 1, group size 1: no demand row",
     [](const fs::path& a) { headerOnly(a / "ConsumerDemandData.csv"); }},
    {"CustomerTableWithOnlyItsHeader", "ConsumerData.csv: level 1, pumps banana, onboarding stage 0: no row",
     [](const fs::path& a) { headerOnly(a / "ConsumerData.csv"); }},
    {"EveryRateZero", "ConsumerDemandData.csv: case 1, group size 1: rates add up to 0, not 100",
     [](const fs::path& a) {
         std::string text = test::readFile(a / "ConsumerDemandData.csv");
         text = std::regex_replace(text, std::regex(",[0-9]+\n"), ",0\n");
         text = std::regex_replace(text, std::regex(",[0-9]+$"), ",0");
         test::writeFile(a / "ConsumerDemandData.csv", "Case,Customer Group,Demand,Rate" + text.substr(text.find('\n')));
     }},
    {"SceneListWithOnlyTheIntro", "scenes.json: /scenes: only the intro",
     [](const fs::path& a) { test::writeFile(a / "scenes.json", "{\"scenes\": [\"intro.json\"]}"); }},
    {"LevelWithoutItsTutorial", "level1.json: scene: expected one tutorial, found 0",
     [](const fs::path& a) { edit(a / "level1.json", "{\"type\": \"EndLevelTut\", \"fields\": {\"pos\": [\"Sign\"]}}", ""); }},
    // The built-in player used to search the walking surface for ever from there.
    {"PlayerFarOffTheGround", "level1.json: Player: the player's starting place is off the walking surface",
     [](const fs::path& a) {
         edit(a / "level1.json", "\"tag\": \"Player\",", "\"tag\": \"Player\", \"position\": [1e7, 0, 1e7],");
     }},
};

// Table cells that say what is wrong with them, whatever bytes they hold.
const RuleBreak kTableMessages[] = {
    {"ByteOrderMarks", "",
     [](const fs::path& a) {
         for (const char* table : {"ConsumerData.csv", "ConsumerDemandData.csv"})
             test::writeFile(a / table, "\xEF\xBB\xBF" + test::readFile(a / table));
     }},
    {"NegativeAmount", "ConsumerDemandData.csv: line 2: column \"Demand\": \"-2 Kirmizi\" has a negative amount",
     [](const fs::path& a) { edit(a / "ConsumerDemandData.csv", "\n1,1,1 Kirmizi,", "\n1,1,-2 Kirmizi,"); }},
    {"NulInADemand", "ConsumerDemandData.csv: line 2: column \"Demand\": \"1\\x00Kirmizi\" does not start with an amount",
     [](const fs::path& a) { edit(a / "ConsumerDemandData.csv", "\n1,1,1 Kirmizi,", std::string("\n1,1,1\0Kirmizi,", 15)); }},
};

class PlayAgreesWithTheDataCheck : public ::testing::TestWithParam<RuleBreak> {};

TEST_P(PlayAgreesWithTheDataCheck, RefusingTheSameFilesWithTheSameLine) {
    const RuleBreak& b = GetParam();
    test::TempDir dir;
    const fs::path assets = dir / "assets", data = dir / "data";
    fs::copy(test::fixtureAssets(), assets, fs::copy_options::recursive);
    b.breakIt(assets);
    const std::string line = b.line;

    test::RunOptions bounded;
    bounded.alarmSeconds = 60;
    const test::Run check = test::runProgram({"--check-data", "--assets", assets.string()}, bounded);
    const test::Run run = test::runProgram(test::headlessArgs(data, assets, {"--autoplay", "--max-seconds", "5"}), bounded);
    EXPECT_EQ(check.signal, 0);
    EXPECT_EQ(run.signal, 0) << run.err;
    const bool started = test::readFile(data / "analytics.jsonl").find("game_started") != std::string::npos;
    if (line.empty()) {
        EXPECT_EQ(check.code, 0) << check.out;
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_TRUE(started);
        return;
    }
    EXPECT_EQ(check.code, 3) << check.out;
    EXPECT_NE(check.out.find(line), std::string::npos) << check.out;
    EXPECT_EQ(run.code, 3) << run.err;
    EXPECT_NE(run.err.find(line), std::string::npos) << run.err;
    // The line play gives is one the checker gives, word for word.
    const std::string first = run.err.substr(0, run.err.find(" (and "));
    EXPECT_NE(check.out.find(first.substr(0, first.find('\n'))), std::string::npos) << run.err << "\n---\n" << check.out;
    EXPECT_FALSE(started) << "a scene the checker refuses ran";
}

INSTANTIATE_TEST_SUITE_P(Rules, PlayAgreesWithTheDataCheck, ::testing::ValuesIn(kRuleBreaks),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(TableMessages, PlayAgreesWithTheDataCheck, ::testing::ValuesIn(kTableMessages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fp
