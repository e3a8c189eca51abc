// Every kept fuzz input (fuzzing/corpus/<target>/ and fuzzing/crashes/<target>/) replayed through the
// entry points the fuzz programs use, here under the test build's sanitizers. The scene entry
// also gets every shipped scene and prefab, so new asset files are covered as they land.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzzing/entries.h"

namespace fp {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> filesUnder(const fs::path& dir, const std::string& extension = "") {
    std::vector<fs::path> out;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file() && (extension.empty() || e.path().extension() == extension)) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FuzzReplay : public ::testing::TestWithParam<std::string> {};

TEST_P(FuzzReplay, KeptInputsBreakNoRule) {
    const std::string target = GetParam();
    const fs::path fuzzDir = fs::path(FP_TEST_DIR).parent_path() / "fuzzing";
    fuzz::setAssetsDir(FP_ASSETS_DIR);
    auto entry = fuzz::entryFor(target);
    ASSERT_NE(entry, nullptr);

    std::vector<fs::path> inputs = filesUnder(fuzzDir / "corpus" / target);
    const size_t seeds = inputs.size();
    for (const auto& p : filesUnder(fuzzDir / "crashes" / target)) inputs.push_back(p);
    if (target == "scene_json")
        for (const auto& p : filesUnder(FP_ASSETS_DIR, ".json")) inputs.push_back(p);
    EXPECT_GT(seeds, 0u) << "no seed corpus for " << target;

    std::string current;
    fuzz::onFault = [&](const std::string& what) { ADD_FAILURE() << current << ": " << what; };
    for (const auto& p : inputs) {
        current = p.string();
        const std::string bytes = readAll(p);
        entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    fuzz::onFault = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay,
                         ::testing::ValuesIn(std::vector<std::string>(std::begin(fuzz::kTargets), std::end(fuzz::kTargets))),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace fp
