// An effect's burst over its life: what each style shows at the start, that everything fades,
// that droplets fall back into the water, and that nothing shows before the start or after the
// end (a burst is kept between 0.3 and 0.8 s whatever the effect's duration).
#include <gtest/gtest.h>

#include <vector>

#include "app/window/view/effects.h"

namespace fp {
namespace {

float meanAlpha(const std::vector<Sprite>& list) {
    float sum = 0;
    for (const Sprite& s : list) sum += s.color.a;
    return list.empty() ? 0 : sum / static_cast<float>(list.size());
}

TEST(Effects, EachBurstShowsItsSpritesFadesAndEnds) {
    struct Case {
        Effect::Style style;
        size_t atStart;   // sprites in the first frame
        bool fewerLater;  // some go out before the end (droplets back in the water)
    };
    const Case cases[] = {
        {Effect::Style::Sparks, 16, false},
        {Effect::Style::Splash, 1 + 18, true},        // the ring on the water and the droplets
        {Effect::Style::Sparkle, 1 + 12 * 2, false},  // the flash, a glow and a point per twinkle
        {Effect::Style::Coins, 6 * 5, false},         // each coin: its disc, rim, face, stamped ring, glint
    };
    for (const Case& c : cases) {
        fx::Burst b;
        b.style = c.style;
        b.color = Color{0.2f, 0.6f, 1.0f, 1.0f};
        b.at = {3, 1, -2};
        b.length = 0.8f;
        const auto at = [&](float age) {
            b.age = age;
            std::vector<Sprite> out;
            fx::emit(b, out);
            return out;
        };
        const std::vector<Sprite> first = at(0), middle = at(0.4f), late = at(0.76f);
        EXPECT_EQ(first.size(), c.atStart) << static_cast<int>(c.style);
        for (const Sprite& s : first) EXPECT_LT(glm::distance(s.centre, b.at), 1.0f) << "bursts from its place";
        EXPECT_LT(meanAlpha(late), meanAlpha(middle) * 0.5f) << static_cast<int>(c.style);
        EXPECT_LE(meanAlpha(middle), meanAlpha(first)) << static_cast<int>(c.style);
        if (c.fewerLater) EXPECT_LT(late.size(), middle.size()) << static_cast<int>(c.style);
        else EXPECT_EQ(late.size(), c.atStart) << static_cast<int>(c.style);
        EXPECT_TRUE(at(-0.01f).empty()) << "not yet started";
        EXPECT_TRUE(at(0.81f).empty()) << "over";
    }

    // Bigger objects burst bigger.
    fx::Burst small, big;
    big.scale = 3;
    small.age = big.age = 0.3f;
    std::vector<Sprite> a, z;
    fx::emit(small, a);
    fx::emit(big, z);
    ASSERT_EQ(a.size(), z.size());
    EXPECT_NEAR(glm::length(z[0].ax), 3 * glm::length(a[0].ax), 1e-4f);
    EXPECT_GT(glm::distance(z[0].centre, big.at), 2.5f * glm::distance(a[0].centre, small.at));
}

TEST(Effects, ABurstLastsItsDurationKeptBetweenItsShortestAndLongest) {
    Effect e;
    for (auto [duration, length] : {std::pair{0.05f, 0.3f}, {0.5f, 0.5f}, {4.0f, 0.8f}}) {
        e.duration = duration;
        EXPECT_FLOAT_EQ(fx::length(e), length) << duration;
    }
}

}  // namespace
}  // namespace fp
