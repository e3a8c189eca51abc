// The screen's sprites put in runs of one mode: fewer runs, and wherever two sprites overlap the
// later one is still drawn after the earlier.
#include <gtest/gtest.h>

#include <random>

#include "app/window/view/sprite_runs.h"

namespace fp {
namespace {

Sprite at(float x, float y, float half, float mode) {
    Sprite s{};
    s.centre = {x, y, 0};
    s.ax = {half, 0, 0};
    s.ay = {0, half, 0};
    s.params = {mode, 0, 0, 0};
    s.color = {x, y, half, 1};  // tells the sprites apart after the reordering
    return s;
}
int modeOf(const Sprite& s) { return static_cast<int>(s.params.x); }

int runsIn(const std::vector<Sprite>& list) {
    int runs = 0;
    for (size_t i = 0; i < list.size(); ++i) runs += i == 0 || modeOf(list[i]) != modeOf(list[i - 1]);
    return runs;
}

TEST(RenderSprites, LabelsApartShareRunsAndWhatOverlapsKeepsItsOrder) {
    // Two labels far apart, each ink, letters and a coin over its letters: six runs as given.
    const std::vector<Sprite> list{at(100, 100, 10, 9), at(100, 100, 8, 0), at(100, 100, 5, 6),
                                   at(500, 100, 10, 9), at(500, 100, 8, 0), at(500, 100, 5, 6)};
    const std::vector<Sprite> runs = sprite::intoRuns(list, modeOf);
    ASSERT_EQ(runs.size(), list.size());
    EXPECT_EQ(runsIn(list), 6);
    EXPECT_EQ(runsIn(runs), 3) << "the second label's ink, letters and coin join the first's";
    // A panel over both labels ends the sharing: what comes after it stays after it.
    std::vector<Sprite> covered = list;
    covered.insert(covered.begin() + 3, at(300, 100, 400, 8));
    EXPECT_EQ(runsIn(sprite::intoRuns(covered, modeOf)), 7);
}

TEST(RenderSprites, NoTwoOverlappingSpritesSwapPlaces) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> where(0, 400), size(2, 40);
    std::uniform_int_distribution<int> mode(0, 3);
    for (int trial = 0; trial < 50; ++trial) {
        std::vector<Sprite> list;
        for (int i = 0; i < 60; ++i)
            list.push_back(at(where(random), where(random), size(random), static_cast<float>(mode(random))));
        const std::vector<Sprite> runs = sprite::intoRuns(list, modeOf);
        ASSERT_EQ(runs.size(), list.size());
        EXPECT_LE(runsIn(runs), runsIn(list));
        // Where each given sprite ended up (their colours are unique).
        std::vector<size_t> place(list.size());
        for (size_t i = 0; i < list.size(); ++i)
            for (size_t j = 0; j < runs.size(); ++j)
                if (runs[j].color == list[i].color) place[i] = j;
        for (size_t i = 0; i < list.size(); ++i)
            for (size_t j = i + 1; j < list.size(); ++j)
                if (sprite::boxOf(list[i]).overlaps(sprite::boxOf(list[j]))) {
                    ASSERT_LT(place[i], place[j]) << "trial " << trial << ": sprite " << j << " went under sprite " << i;
                }
    }
}

}  // namespace
}  // namespace fp
