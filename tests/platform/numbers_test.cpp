// Numbers in saved values: one format whatever the locale, and strict parsing.
#include "platform/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace fp {
namespace {

// Checks the text form of numbers in both directions: floats and ints written out, and text read
// back strictly. The parsers return an optional, empty when any part of the text does not belong
// to the number. Fields joined by a separator are split and parsed one by one, each keeping its
// place.
TEST(Numbers, FormatFloatIsShortestAndReadsBack) {
    const std::pair<float, const char*> cases[] = {{2.4f, "2.4"},     {24.f, "24"}, {0.1f, "0.1"},         {3.5f, "3.5"},
                                                   {-1.25f, "-1.25"}, {0.f, "0"},   {1234567.f, "1234567"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(formatFloat(value), text) << value;

    // Values that a fixed number of digits would spoil: the smallest denormal, one near the
    // largest float, and 16777217, which a float can only hold as 16777216. They must come back
    // exactly, not nearly.
    const float samples[] = {1.f / 3,   0.1f,      2.4f * 10, 1e-7f, 3.4e38f, std::numeric_limits<float>::denorm_min(),
                             -123.456f, 16777217.f};
    for (float v : samples) {
        const auto back = parseFloat(formatFloat(v));
        ASSERT_TRUE(back) << formatFloat(v);
        EXPECT_EQ(*back, v) << formatFloat(v);
    }
}

TEST(Numbers, FormatScaledGivesWholeNumbersForLadderValues) {
    struct Case {
        float value, scale;
        const char* text;
    };
    // Multiplying in float is not enough: 0.3f * 100 gives 30.000002, yet the text must be "30".
    // Nor may the result be rounded to a whole number, as 2.45 by 10 must stay "24.5".
    const Case cases[] = {
        {2.4f, 10, "24"}, {3.5f, 10, "35"},  {1.5f, 100, "150"},  {0.3f, 100, "30"}, {2.f, 10, "20"},
        {1.1f, 10, "11"}, {0.7f, 100, "70"}, {2.45f, 10, "24.5"}, {0.f, 10, "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatScaled(c.value, c.scale), c.text) << c.value << " x " << c.scale;
    EXPECT_EQ(join({formatInt(2), formatScaled(2.4f, 10), formatInt(2)}, '_'), "2_24_2");
}

TEST(Numbers, ParseIntAcceptsSpacesAndRefusesGarbage) {
    // Blanks are allowed around the number but not inside it. "+-1" must fail even if a leading
    // plus is skipped first, and 99999999999 is beyond a 32-bit int.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"50", 50},
        {" 50", 50},
        {"50 ", 50},
        {"\t-3\r\n", -3},
        {"+7", 7},
        {"0", 0},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"5.0", std::nullopt},
        {"5x", std::nullopt},
        {"x5", std::nullopt},
        {"5 5", std::nullopt},
        {"+-1", std::nullopt},
        {"99999999999", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(parseInt(text), value) << '"' << text << '"';
}

TEST(Numbers, ParseFloatTakesAPointOnlyAndFiniteValues) {
    // "1e39" is well formed but above the largest float, about 3.4e38, so it is refused rather
    // than read as infinity.
    const std::pair<const char*, std::optional<float>> cases[] = {
        {"2.5", 2.5f},
        {" 3.5 ", 3.5f},
        {"35", 35.f},
        {"1e2", 100.f},
        {".5", 0.5f},
        {"-0.25", -0.25f},
        {"+1.5", 1.5f},
        {"2,5", std::nullopt},
        {"", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"1e39", std::nullopt},
        {"1.5.2", std::nullopt},
        {"0x1p3", std::nullopt},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(parseFloat(text), value) << '"' << text << '"';
}

TEST(Numbers, SplitAndParseFieldsKeepEveryField) {
    EXPECT_EQ(split("0_3_3_35", '_'), (std::vector<std::string>{"0", "3", "3", "35"}));
    EXPECT_EQ(split("", '_'), (std::vector<std::string>{""}));
    // Three separators always make four fields, empty ones included, so a field's index never
    // shifts.
    EXPECT_EQ(split("a__b_", '_'), (std::vector<std::string>{"a", "", "b", ""}));
    EXPECT_EQ(split("1-2", '-'), (std::vector<std::string>{"1", "2"}));

    const auto fields = parseFields("0_20_1_0_1");
    ASSERT_EQ(fields.size(), 5u);
    EXPECT_EQ(fields[1], 20.f);
    // A field that does not parse leaves an empty optional in its place, so 2.5 is still at index
    // 2.
    EXPECT_EQ(parseFields("0_x_2.5"), (std::vector<std::optional<float>>{0.f, std::nullopt, 2.5f}));
}

}  // namespace
}  // namespace fp
