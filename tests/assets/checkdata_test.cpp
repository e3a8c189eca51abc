// --check-data on the shipped assets and on broken copies of them: each fault exits 3 and names
// the file it is in.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

#include "app/shell/checkdata.h"
#include "core/registration.h"
#include "platform/fields.h"
#include "tests/support/temp_dir.h"

namespace fp {
namespace {

// Runs the asset checker in-process, first on the shipped assets, which must pass silently, then
// once per deliberate fault on a private copy. Each fault is a function that edits files under the
// copy's root; the parameterised test copies the assets, applies the edit, runs the checker and
// looks at its exit status and captured text. The JSON helpers make such edits by loading a
// document, changing it through references and writing it back before the checker reads it.
struct CheckResult {
    int status;
    std::string out;
};

// Only the text written to the first stream is returned. Text on the second is discarded, so a
// message sent there could not satisfy a test.
CheckResult check(const std::filesystem::path& assets) {
    registerGameComponents();
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const int status = runCheckData(assets, out, err);
    // The stream stands at its end after the checker's writes, and C requires a reposition between
    // writing and reading it.
    std::rewind(out);
    std::string text;
    // c is an int so that EOF stays distinct from every byte value.
    for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
    std::fclose(out);
    std::fclose(err);
    return {status, text};
}

Json readJson(const std::filesystem::path& file) { return Json::parse(test::readFile(file)); }
// The temporary stream closes at the end of the statement, so the file is flushed before anything
// reads it back.
void writeJson(const std::filesystem::path& file, const Json& doc) { std::ofstream(file) << doc.dump(1); }

TEST(CheckData, TheShippedAssetsPass) {
    const CheckResult r = check(FP_ASSETS_DIR);
    EXPECT_EQ(r.status, 0) << r.out;
    // A zero status is not enough: any line printed about the shipped assets fails too.
    EXPECT_EQ(r.out, "");
}

struct Breakage {
    const char* name;
    const char* file;  // the file the message must name
    const char* says;  // a piece of the message
    // Receives the root of the temporary copy, never the shipped folder.
    std::function<void(const std::filesystem::path&)> breakIt;
};
// A failing case names itself.
void PrintTo(const Breakage& c, std::ostream* os) { *os << c.name; }


// A change to one object of level1.json, found by its path of names.
std::function<void(const std::filesystem::path&)> inLevel1(const std::string& path, std::function<void(Json&)> edit) {
    // Path and edit are captured by value because the function runs later, inside the test, when
    // the arguments are gone.
    return [path, edit](const std::filesystem::path& dir) {
        Json doc = readJson(dir / "level1.json");
        Json* list = &doc["objects"];
        Json* found = nullptr;
        size_t start = 0;
        // One name per turn. For "Park/Slide2Zone" the first turn takes "Park" from the top-level
        // objects and moves on to its children; the second finds no slash, takes "Slide2Zone" and
        // stops.
        while (start <= path.size()) {
            const size_t slash = path.find('/', start);
            const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            found = nullptr;
            // If siblings share a name, the last one is taken.
            for (Json& o : *list)
                if (o.value("name", "") == name) found = &o;
            // A renamed object stops the case here, instead of letting it check a copy that was
            // never broken.
            if (!found) throw std::runtime_error("no " + name);
            if (slash == std::string::npos) break;
            list = &(*found)["children"];
            start = slash + 1;
        }
        // found points into doc, so the edit changes the document written next.
        edit(*found);
        writeJson(dir / "level1.json", doc);
    };
}

// Returns a reference into o, so assigning through it changes the document. The first component of
// the kind wins. It serves a level object and a prefab's root alike.
Json& fieldsOf(Json& o, const std::string& kind) {
    for (Json& c : o["components"])
        if (c["type"] == kind) return c["fields"];
    throw std::runtime_error("no " + kind);
}

class BrokenCopy : public ::testing::TestWithParam<Breakage> {};

TEST_P(BrokenCopy, ExitsThreeNamingTheFile) {
    test::TempDir dir;
    std::filesystem::copy(FP_ASSETS_DIR, dir.path(), std::filesystem::copy_options::recursive);
    GetParam().breakIt(dir.path());
    const CheckResult r = check(dir.path());
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.out.find(GetParam().file), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(GetParam().says), std::string::npos) << r.out;
}

// Some faults sit just past a limit: erasing index 11 from twelve points leaves 11, and 90000
// seconds is 25 hours against a day's 86400.
INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenCopy,
    ::testing::Values(Breakage{"UnknownField", "prefabs/Slide.json", "unknownField",
                               [](const std::filesystem::path& d) {
                                   Json doc = readJson(d / "prefabs/Slide.json");
                                   doc["components"][1]["fields"]["unknownField"] = 1;
                                   writeJson(d / "prefabs/Slide.json", doc);
                               }},
                      Breakage{"DanglingReference", "level1.json", "Park/Nowhere",
                               inLevel1("Tutorial", [](Json& o) { fieldsOf(o, "Tutorial")["slideBuyArea"] = "Park/Nowhere"; })},
                      Breakage{"TableWithoutCase", "ConsumerData", "Case",
                               [](const std::filesystem::path& d) {
                                   std::string t = test::readFile(d / "ConsumerData.csv");
                                   // Swaps four characters for four, so only the first column's
                                   // name changes. "Kase" does not contain "Case", so the message
                                   // must give the expected name itself.
                                   t.replace(0, 4, "Kase");
                                   std::ofstream(d / "ConsumerData.csv") << t;
                               }},
                      Breakage{"TutorialShortOfPoints", "level1.json", "11 points",
                               inLevel1("Tutorial", [](Json& o) { fieldsOf(o, "Tutorial")["pos"].erase(11); })},
                      Breakage{"SameIdForTwoSlides", "level1.json", "slide purchases with id 1",
                               inLevel1("Park/Slide2Zone", [](Json& o) { fieldsOf(o, "BuySlide")["id"] = 1; })},
                      Breakage{"TimeAwayPastADay", "level1.json", "GameManager.maxAwaySeconds",
                               inLevel1("Registry", [](Json& o) { fieldsOf(o, "GameManager")["maxAwaySeconds"] = 90000; })},
                      Breakage{"VipsWithoutTheirPump", "level1.json", "vipChance",
                               inLevel1("Registry", [](Json& o) { fieldsOf(o, "ConsumerManager")["vipChance"] = 10; })},
                      Breakage{"DestinationOffTheSurface", "level1.json", "off the walking surface",
                               inLevel1("Park/Exit",
                                        [](Json& o) {
                                            o["position"] = Json::array({300, 0, 300});
                                        })},
                      Breakage{
                          "GroupTemplateWithAChild", "level1.json", "group template has children",
                          inLevel1("Registry",
                                   [](Json& o) { fieldsOf(o, "ConsumerManager")["consumerGroup"] = "prefab:Workers/Cashier"; })},
                      // Level 1's tables draw up to two demand rows (case 304, group 3 in the shipped ones).
                      Breakage{"SlideShortOfBubbles", "level1.json",
                               "Slide1/SlideController.bubbles: 1 for a demand bubble, but ConsumerDemandData.csv line",
                               inLevel1("Park/Slide1Zone",
                                        [](Json& o) {
                                            // The override belongs to this one instance in the
                                            // level, so the prefab file stays intact and
                                            // level1.json is at fault. One bubble is left where
                                            // two rows can be drawn.
                                            o["children"][0]["overrides"]["."]["SlideController.bubbles"] =
                                                Json::array({"./Bubbles/Bubble1"});
                                        })},
                      Breakage{"SlideShortOfIconPlaces", "level1.json", "SlideController.spritePos: 1 for a demand bubble",
                               inLevel1("Park/Slide2Zone",
                                        [](Json& o) {
                                            o["children"][0]["overrides"]["."]["SlideController.spritePos"] =
                                                Json::array({"./Icons/Icon1"});
                                        })},
                      Breakage{"PoolWithOneWaypoint", "level2.json", "PlayerPool.slidePos: 1 waypoints",
                               [](const std::filesystem::path& d) {
                                   Json doc = readJson(d / "prefabs/PlayerPool.json");
                                   // The edit goes into the prefab, yet the expected message names
                                   // level2.json, the level, not the edited file.
                                   fieldsOf(doc, "PlayerPool")["slidePos"] = Json::array({"Path/P0"});
                                   writeJson(d / "prefabs/PlayerPool.json", doc);
                               }},
                      Breakage{"PoolRiderWithoutPivot", "level2.json", "PlayerManager.child: no pivot",
                               [](const std::filesystem::path& d) {
                                   Json doc = readJson(d / "level2.json");
                                   // inLevel1 is tied to level1.json, so this case searches
                                   // level2.json itself, among top-level objects only.
                                   for (Json& o : doc["objects"])
                                       if (o.value("name", "") == "Player") fieldsOf(o, "PlayerManager")["child"] = nullptr;
                                   writeJson(d / "level2.json", doc);
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fp
