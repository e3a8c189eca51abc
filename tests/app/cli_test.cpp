// The command line: what each option sets, and every bad command line ends with exit 2.
#include "app/shell/cli.h"

#include <gtest/gtest.h>

#include <sstream>

namespace fp {
namespace {

// When result.options is empty, result.exitCode says how the program should end.
struct Parsed {
    CommandLine result;
    std::string out, err;
};

Parsed parse(std::vector<std::string> args) {
    // The real argv has the program's name in slot 0, so the options must start at slot 1.
    args.insert(args.begin(), "floatpark");
    std::vector<const char*> argv;
    // The pointers lead into the strings of args, which must not be changed from here until
    // parsing is done.
    for (const auto& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    // The texts start empty because the streams are filled by this very call; they are read
    // afterwards.
    Parsed p{parseCommandLine(static_cast<int>(argv.size()), argv.data(), out, err), "", ""};
    p.out = out.str();
    p.err = err.str();
    return p;
}

TEST(CommandLine, EveryOptionLandsInTheOptions) {
    // The seed is the largest 64-bit unsigned number, which a signed integer or a double could not
    // hold exactly. The font option needs a file that exists, so this source file is passed; its
    // contents are not judged at this stage.
    const Parsed p = parse({"--data-dir", "d", "--assets", "a", "--headless", "--autoplay", "--levels", "3", "--max-seconds",
                            "90.5", "--seed", "18446744073709551615", "--reset", "--font", FP_TEST_DIR "/app/cli_test.cpp",
                            "--kill-at-second", "12", "--away", "7200"});
    // The reference below needs the options to be present, so the test stops here with the
    // parser's message if they are not.
    ASSERT_TRUE(p.result.options) << p.err;
    const Options& o = *p.result.options;
    EXPECT_EQ(o.dataDir, std::filesystem::path("d"));
    EXPECT_EQ(o.assets, std::filesystem::path("a"));
    EXPECT_TRUE(o.headless && o.autoplay && o.reset);
    EXPECT_EQ(o.levels, 3);
    EXPECT_EQ(o.maxSeconds, 90.5);
    EXPECT_EQ(o.seed, 18446744073709551615ull);
    EXPECT_TRUE(o.font);
    EXPECT_EQ(o.killAtSecond, 12.0);
    EXPECT_EQ(o.away, 7200.0);
    EXPECT_FALSE(o.noAway || o.awayFull);
    EXPECT_FALSE(o.checkData);
    EXPECT_FALSE(o.screenshot);

    // This takes a second command line because --screenshot and --headless exclude each other.
    const Parsed shot = parse({"--screenshot", "out.png", "--frames", "30", "--size", "720x1280"});
    ASSERT_TRUE(shot.result.options) << shot.err;
    EXPECT_EQ(shot.result.options->screenshot, std::filesystem::path("out.png"));
    EXPECT_EQ(shot.result.options->frames, 30);
    EXPECT_EQ(shot.result.options->width, 720);
    EXPECT_EQ(shot.result.options->height, 1280);

    // With no arguments the parse succeeds, leaving the optional values unset and giving one frame
    // at 1280 by 720.
    const Parsed none = parse({});
    ASSERT_TRUE(none.result.options);
    EXPECT_FALSE(none.result.options->headless || none.result.options->seed || none.result.options->levels);
    EXPECT_EQ(none.result.options->frames, 1);
    EXPECT_EQ(none.result.options->width, 1280);
    EXPECT_EQ(none.result.options->height, 720);
    EXPECT_FALSE(none.result.options->away || none.result.options->noAway);
    const Parsed noAway = parse({"--no-away"});
    ASSERT_TRUE(noAway.result.options);
    EXPECT_TRUE(noAway.result.options->noAway);
}

TEST(CommandLine, BadCommandLinesExitWith2AndSayWhy) {
    // The list mixes unknown options, missing or malformed values, numbers out of range and
    // options that do not go together. Where a case is about a value, the option it depends on is
    // given too, so that --headless is not missing from "--levels 0".
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"stray"},
        {"--levels", "0", "--headless"},
        {"--levels", "x", "--headless"},
        {"--levels", "3"},  // headless only
        {"--max-seconds", "0", "--headless"},
        {"--max-seconds", "-5", "--headless"},
        {"--max-seconds", "inf", "--headless"},
        {"--max-seconds", "nan", "--headless"},
        {"--max-seconds", "5"},
        {"--seed", "-1"},
        {"--seed", "abc"},
        {"--seed", "1.5"},
        {"--frames", "10"},  // needs --screenshot
        {"--screenshot", "a.png", "--frames", "0"},
        {"--screenshot", "a.png", "--headless"},
        {"--font", "/no/such/font.ttf"},
        {"--data-dir", ""},
        {"--data-dir"},
        {"--check-data", "--headless"},
        {"--check-data", "--reset"},
        {"--kill-at-second", "-1", "--headless"},
        {"--size", "720"},
        {"--size", "720x"},
        {"--size", "0x1280"},
        {"--size", "720x1280x2"},
        {"--size", "720x99999"},
        {"--size", "-720x1280"},
        {"--size", "720x1280", "--headless"},
        {"--away", "x", "--headless"},
        {"--away", "600", "--no-away"},
        {"--check-data", "--away", "600"},
        {"--check-data", "--no-away"},
        {"--away-full", "--headless"},  // only with --away
    };
    for (const auto& args : cases) {
        const Parsed p = parse(args);
        // The joined arguments label a failure, since the checks are the same for each case.
        std::string line;
        for (const auto& a : args) line += a + " ";
        EXPECT_FALSE(p.result.options) << line;
        EXPECT_EQ(p.result.exitCode, 2) << line;
        EXPECT_FALSE(p.err.empty()) << line;
    }
}

// Every number is refused outside the range the help text states, and the refusal names that
// range (not a type's limits): nothing past it reaches a conversion that could overflow.
TEST(CommandLine, NumbersStayInsideTheRangesTheHelpStates) {
    struct Case {
        std::vector<std::string> args;
        const char* range;  // the range as the help and the error state it; "" when accepted
    };
    const std::string seedRange = "0 to 18446744073709551615";
    // Most cases sit just past a limit or right on it. 4294967297 is 2 to the 32nd plus 1 and
    // would turn into a valid 1 if cut to 32 bits; 2147483648 is one more than a 32-bit int holds.
    // "8192X64" tries both ends of the size range at once, along with a capital X.
    const Case cases[] = {
        {{"--headless", "--max-seconds", "1e18"}, "above 0 to 1000000000"},
        {{"--headless", "--max-seconds", "1000000000.5"}, "above 0 to 1000000000"},
        {{"--headless", "--max-seconds", "1e9"}, ""},
        {{"--headless", "--max-seconds", "0x10"}, "above 0 to 1000000000"},
        {{"--headless", "--kill-at-second", "1e300"}, "0 to 1000000000"},
        {{"--seed", "18446744073709551616"}, "0 to 18446744073709551615"},
        {{"--seed", "99999999999999999999999"}, "0 to 18446744073709551615"},
        {{"--seed", "+5"}, "0 to 18446744073709551615"},
        {{"--seed", "1e3"}, "0 to 18446744073709551615"},
        {{"--seed", "0"}, ""},
        {{"--headless", "--levels", "1000001"}, "1 to 1000000"},
        {{"--headless", "--levels", "4294967297"}, "1 to 1000000"},
        {{"--headless", "--levels", "1000000"}, ""},
        {{"--screenshot", "a.png", "--frames", "2147483648"}, "1 to 1000000"},
        {{"--screenshot", "a.png", "--frames", "1000000"}, ""},
        {{"--size", "99999999999x720"}, "each side 64 to 8192"},
        {{"--size", "8193x720"}, "each side 64 to 8192"},
        {{"--size", "8192X64"}, ""},
        {{"--headless", "--away", "-1"}, "0 to 1000000000"},
        {{"--headless", "--away", "1e10"}, "0 to 1000000000"},
        {{"--headless", "--away", "0"}, ""},
        {{"--headless", "--away", "1e9"}, ""},
    };
    // Fetched once, as the refused cases look up their range in the same text.
    const std::string help = parse({"--help"}).out;
    for (const Case& c : cases) {
        std::string line;
        for (const auto& a : c.args) line += a + " ";
        const Parsed p = parse(c.args);
        // An empty range marks a value that must be accepted, so the checks on the refusal are
        // skipped.
        if (std::string(c.range).empty()) {
            EXPECT_TRUE(p.result.options) << line << p.err;
            continue;
        }
        EXPECT_FALSE(p.result.options) << line;
        EXPECT_EQ(p.result.exitCode, 2) << line;
        EXPECT_NE(p.err.find(c.range), std::string::npos) << line << p.err;
        // The largest double is about 1.79769e308; these digits in the message would mean that it
        // quotes the type's limit.
        EXPECT_EQ(p.err.find("179769"), std::string::npos) << line << p.err;
        // Each case ends with an option and its value, so the last but one argument is the
        // option's name. --kill-at-second is left out of the help, so its range is not looked for
        // there.
        if (c.args[c.args.size() - 2] != "--kill-at-second") {
            EXPECT_NE(help.find(c.range), std::string::npos) << c.range;
        }
    }
    // The upper limits have to arrive unchanged as well as being accepted.
    const Parsed top = parse({"--headless", "--max-seconds", "1e9", "--seed", "18446744073709551615", "--levels", "1000000"});
    ASSERT_TRUE(top.result.options);
    EXPECT_EQ(top.result.options->maxSeconds, 1e9);
    EXPECT_EQ(top.result.options->levels, 1000000);
}

TEST(CommandLine, HelpListsTheOptionsButNotTheHiddenOne) {
    const Parsed p = parse({"--help"});
    EXPECT_FALSE(p.result.options);
    EXPECT_EQ(p.result.exitCode, 0);
    for (const char* option : {"--data-dir", "--assets", "--headless", "--autoplay", "--levels", "--max-seconds", "--seed",
                               "--screenshot", "--frames", "--check-data", "--reset", "--font", "--size", "--help", "--version"})
        EXPECT_NE(p.out.find(option), std::string::npos) << option;
    // Searching for the bare word also catches a mention in the running text of the help.
    // --away-full, checked below, has to stay out of it as well.
    EXPECT_EQ(p.out.find("kill"), std::string::npos);
    EXPECT_NE(p.out.find("--away"), std::string::npos);
    EXPECT_NE(p.out.find("--no-away"), std::string::npos);
    EXPECT_EQ(p.out.find("--away-full"), std::string::npos);

    const Parsed v = parse({"--version"});
    EXPECT_EQ(v.result.exitCode, 0);
    // rfind from position 0 can match only at the start, so the output must begin with the
    // program's name and a space.
    EXPECT_EQ(v.out.rfind("floatpark ", 0), 0u) << v.out;
}

}  // namespace
}  // namespace fp
