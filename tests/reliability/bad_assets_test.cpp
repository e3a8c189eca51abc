// Broken copies of an assets folder, one fault each: the program refuses them with exit 3 and a
// "file: where: what" line, never crashes, and never plays part of a scene built from them.
#include <gtest/gtest.h>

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

struct Breakage {
    const char* name;
    const char* file;  // the file the message must name
    std::function<void(const fs::path& assets)> breakIt;
};

const Breakage kBreakages[] = {
    {"SceneNotJson", "level1.json",
     [](const fs::path& a) { fs::resize_file(a / "level1.json", fs::file_size(a / "level1.json") / 2); }},
    {"UnknownComponent", "level1.json", [](const fs::path& a) { edit(a / "level1.json", "\"PlayerManager\"", "\"PlayerBoss\""); }},
    {"FieldOfTheWrongType", "level1.json", [](const fs::path& a) { edit(a / "level1.json", "\"maxItem\": 3", "\"maxItem\": \"three\""); }},
    {"DanglingReference", "level1.json", [](const fs::path& a) { edit(a / "level1.json", "\"Sign/Text\"", "\"Sign/Nothing\""); }},
    {"MissingPrefab", "level1.json", [](const fs::path& a) { fs::remove(a / "prefabs/Sign.json"); }},
    {"PrefabNotJson", "Sign.json", [](const fs::path& a) { test::writeFile(a / "prefabs/Sign.json", "{\"children\": ["); }},
    {"SceneListNotJson", "scenes.json", [](const fs::path& a) { test::writeFile(a / "scenes.json", "{\"scenes\": [\"intro.json\""); }},
    {"SceneListLeavingTheFolder", "scenes.json",
     [](const fs::path& a) { edit(a / "scenes.json", "\"level1.json\"", "\"../level1.json\""); }},
    // A sound scene, but named by an absolute path: refused all the same.
    {"SceneListWithAnAbsolutePath", "scenes.json",
     [](const fs::path& a) { edit(a / "scenes.json", "\"level1.json\"", "\"" + (a / "level1.json").string() + "\""); }},
    {"DemandTableWithoutCase", "ConsumerDemandData.csv",
     [](const fs::path& a) { edit(a / "ConsumerDemandData.csv", "Case,", "Kase,"); }},
    {"TableCellNotANumber", "ConsumerData.csv", [](const fs::path& a) { edit(a / "ConsumerData.csv", "\n1,1,", "\n1,one,"); }},
    {"TableMissing", "ConsumerData.csv", [](const fs::path& a) { fs::remove(a / "ConsumerData.csv"); }},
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

    const test::Run run = test::runProgram(test::headlessArgs(data, assets, {"--autoplay", "--max-seconds", "5"}));
    EXPECT_EQ(run.signal, 0) << "crashed: " << run.err;
    EXPECT_EQ(run.code, 3) << run.err;
    EXPECT_TRUE(std::regex_search(run.err, located)) << run.err;
    EXPECT_EQ(test::readFile(data / "analytics.jsonl").find("game_started"), std::string::npos)
        << "a scene of the broken folder ran";

    const test::Run check = test::runProgram({"--check-data", "--assets", assets.string()});
    EXPECT_EQ(check.signal, 0);
    EXPECT_EQ(check.code, 3) << check.out << check.err;
    EXPECT_TRUE(std::regex_search(check.out, located)) << check.out;
}

INSTANTIATE_TEST_SUITE_P(Faults, BrokenAssets, ::testing::ValuesIn(kBreakages),
                         [](const auto& info) { return std::string(info.param.name); });

// The folder as it is plays, and the checker has nothing to say of the files broken above (the
// park is no full level, so the level rules have their own remarks on it).
TEST(BrokenAssets, TheUnbrokenFolderPlays) {
    test::TempDir dir;
    const test::Run run = test::runProgram(test::headlessArgs(dir / "data", test::fixtureAssets(), {"--max-seconds", "1"}));
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(test::readFile(dir / "data/analytics.jsonl").find("game_started"), std::string::npos);
    const test::Run check = test::runProgram({"--check-data", "--assets", test::fixtureAssets().string()});
    for (const Breakage& b : kBreakages) {
        if (std::string(b.file) == "level1.json") continue;
        EXPECT_FALSE(std::regex_search(check.out, locatedIn(b.file))) << check.out;
    }
    EXPECT_EQ(check.out.find("level1.json: /"), std::string::npos) << check.out;
}

}  // namespace
}  // namespace fp
