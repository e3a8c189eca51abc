/*
 * Turns the command line into Options in two passes. During the parse, flags go straight into
 * their fields while values stay text, which validators check along with the rules between
 * options. Only after a successful parse is the text converted, with the same range helpers that
 * checked it, so the unchecked dereferences at the end rely on each option keeping its validator.
 * A value is stored only when its option was given; otherwise the field keeps its default or stays
 * absent.
 */
#include "app/shell/cli.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>

#include "platform/log_files.h"

#ifndef FLOATPARK_VERSION
// Used when the build does not define a version, so that --version still has something to print.
#define FLOATPARK_VERSION "0"
#endif

namespace fp {

namespace {

std::string formatCount(unsigned long long n) { return std::to_string(n); }

// Every number on the command line stays inside a range its help text states, so that nothing
// converts it past a type's range later (a count of frames, the generator's seed).
constexpr double kMaxSeconds = 1e9;  // about 31 years of simulated time
// Has to fit an int: the counts are cast to int after the check against this limit.
constexpr long long kMaxCount = 1000000;

std::string secondsText(bool zeroAllowed) {
    // The cast to a whole number keeps the text short: to_string of the double would give
    // 1000000000.000000 instead of 1000000000.
    return std::string(zeroAllowed ? "0" : "above 0") + " to " + formatCount(static_cast<unsigned long long>(kMaxSeconds));
}

// Seconds: a finite decimal number in (0, kMaxSeconds], or [0, kMaxSeconds] when zero is allowed.
CLI::Validator seconds(bool zeroAllowed) {
    // An empty string returned from a CLI11 validator accepts the value; any other text becomes
    // the error message.
    return CLI::Validator(
        [zeroAllowed](std::string& text) -> std::string {
            double value = 0;
            const char* end = text.data() + text.size();
            const auto [ptr, ec] = std::from_chars(text.data(), end, value);
            // from_chars also reads "inf" and "nan", and a NaN would slip through each of the
            // range comparisons, so isfinite has to refuse it. The ptr test refuses trailing text:
            // "5s" reads as 5 but stops at the s. A number too large for a double, such as 1e999,
            // is caught by ec.
            if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value) || value < 0 ||
                (!zeroAllowed && value == 0) || value > kMaxSeconds)
                return "must be a number of seconds, " + secondsText(zeroAllowed);
            return {};
        },
        "SECONDS");
}

// A whole number in plain decimal digits (no sign, no exponent) from `low` to `high`.
std::optional<unsigned long long> wholeNumber(const std::string& text, unsigned long long low, unsigned long long high) {
    unsigned long long value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be used up, so "12.5" fails at the dot, while leading zeros pass: "007"
    // is 7. A number past 64 bits sets ec rather than wrapping round to a small value that would
    // fit the range.
    if (text.empty() || text[0] < '0' || text[0] > '9' || ec != std::errc() || ptr != end || value < low || value > high)
        return std::nullopt;
    return value;
}

// "WxH" (or "WXH") with each side a whole number from 64 to 8192.
std::optional<std::pair<int, int>> windowSize(const std::string& text) {
    // Splits at the first x only. "720x1280" gives 720 and 1280; "720x1280x2" leaves "1280x2" for
    // the height, which wholeNumber refuses, as it does the empty side of "x720".
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return std::nullopt;
    const auto w = wholeNumber(text.substr(0, x), 64, 8192), h = wholeNumber(text.substr(x + 1), 64, 8192);
    if (!w || !h) return std::nullopt;
    return std::make_pair(static_cast<int>(*w), static_cast<int>(*h));
}

CLI::Validator whole(unsigned long long low, unsigned long long high) {
    // The limits are captured by value because the validator is kept by its option and runs long
    // after this function has returned.
    return CLI::Validator(
        [low, high](std::string& text) -> std::string {
            if (!wholeNumber(text, low, high))
                return "must be a whole number from " + formatCount(low) + " to " + formatCount(high);
            return {};
        },
        "N");
}

// Options with their value's name only; the constraints between options are told by the errors.
class HelpFormatter : public CLI::Formatter {
public:
    std::string make_option_opts(const CLI::Option* option) const override {
        // Flags set no option text, so they add nothing after their name.
        return option->get_option_text().empty() ? std::string() : " " + option->get_option_text();
    }
};

}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app("floatpark — a water-park idle game", "floatpark");
    app.formatter(std::make_shared<HelpFormatter>());
    app.set_version_flag("--version", std::string("floatpark ") + FLOATPARK_VERSION);
    app.footer(
        "Exit codes: 0 done, 1 a headless goal not reached, 2 bad command line, 3 bad data, an unusable\n"
        "data dir, a data dir held by another running game, progress that could not be written by the\n"
        "time the game quits, or memory run out, 4 no window (use --headless) or the display lost while\n"
        "playing (progress saved), 5 stdout or stderr could not be written (a closed pipe; the game\n"
        "played on and saved).");
    // The parser keeps references to this object and to the strings below, so they must outlive
    // the parse.
    Options o;
    // Numbers are taken as text and converted here, once they passed their range check.
    std::string dataDir, assets, screenshot, font, size, levels, maxSeconds, seed, frames, killAt, away;
    const std::string maxCount = formatCount(static_cast<unsigned long long>(kMaxCount));
    const std::string maxSeed = formatCount(std::numeric_limits<uint64_t>::max());

    auto* dataDirOpt = app.add_option("--data-dir", dataDir,
                                      "where progress, analytics and the log live (default $FLOATPARK_DATA, "
                                      "else ${XDG_DATA_HOME:-~/.local/share}/floatpark)");
    // A quoted shell variable that is unset arrives as an empty value; it is refused here instead
    // of being taken as a path.
    dataDirOpt->option_text("DIR")->check(
        [](const std::string& s) { return s.empty() ? std::string("must not be empty") : std::string(); });
    auto* assetsOpt = app.add_option("--assets", assets, "the game's data (default: assets/ beside the program)");
    assetsOpt->option_text("DIR")->check(
        [](const std::string& s) { return s.empty() ? std::string("must not be empty") : std::string(); });
    auto* headlessOpt =
        app.add_flag("--headless", o.headless, "no window, no sound; frames of exactly 1/60 s, as fast as possible");
    auto* autoplayOpt = app.add_flag("--autoplay", o.autoplay, "the built-in player plays");
    auto* levelsOpt =
        app.add_option("--levels", levels, "headless: exit 0 once N levels are completed in this run (N: 1 to " + maxCount + ")");
    // needs() makes the parse fail when --levels comes without --headless, so a window never sees
    // a level goal.
    levelsOpt->option_text("N")->check(whole(1, kMaxCount))->needs(headlessOpt);
    auto* maxOpt = app.add_option(
        "--max-seconds", maxSeconds,
        "headless: quit after S simulated seconds (exit 1 if --levels was not reached; S: " + secondsText(false) + ")");
    maxOpt->option_text("S")->check(seconds(false))->needs(headlessOpt);
    auto* seedOpt = app.add_option(
        "--seed", seed, "seed of the random generator (default 1 headless, the time in a window; N: 0 to " + maxSeed + ")");
    seedOpt->option_text("N")->check(whole(0, std::numeric_limits<uint64_t>::max()));
    auto* shotOpt = app.add_option("--screenshot", screenshot, "render --frames frames, write the last one as PNG, exit");
    shotOpt->option_text("FILE")->excludes(headlessOpt);
    auto* framesOpt =
        app.add_option("--frames", frames, "frames to render before the screenshot (default 1; N: 1 to " + maxCount + ")");
    framesOpt->option_text("N")->check(whole(1, kMaxCount))->needs(shotOpt);
    auto* checkOpt =
        app.add_flag("--check-data", o.checkData, "load every scene, prefab and table, print what is wrong, exit 0 or 3");
    auto* resetOpt = app.add_flag("--reset", o.reset, "erase saved progress before starting");
    auto* fontOpt = app.add_option("--font", font, "TrueType/OpenType font for labels (default: a CJK font from fontconfig)");
    // A FIFO or a device would hang the font library's open, or feed it without end.
    fontOpt->option_text("FILE")->check([](const std::string& s) {
        std::error_code ec;
        // canonical follows links and fails when the target is missing; the error_code form
        // reports that without throwing. Only the check uses the resolved path: the option keeps
        // the text as typed.
        const std::filesystem::path real = std::filesystem::canonical(s, ec);  // a link to a font is a font
        if (ec) return "File does not exist: " + s;
        if (const std::string kind = notARegularFile(real); !kind.empty()) return s + " is " + kind + ", not a regular file";
        return std::string();
    });
    auto* sizeOpt = app.add_option("--size", size,
                                   "the window's size, and so the screenshot's (default 1280x720; 720x1280 is a phone held "
                                   "upright; each side 64 to 8192)");
    sizeOpt->option_text("WxH")->excludes(headlessOpt)->check([](const std::string& s) {
        if (!windowSize(s)) return std::string("must be WIDTHxHEIGHT, each side 64 to 8192, such as 720x1280");
        return std::string();
    });
    auto* awayOpt = app.add_option("--away", away,
                                   "start as if the game had been closed S seconds: the park plays them, its coins are "
                                   "collected (S: " +
                                       secondsText(true) + ")");
    awayOpt->option_text("S")->check(seconds(true));
    auto* noAwayOpt = app.add_flag("--no-away", o.noAway, "no time away: the park starts as it was left");
    // CLI11 applies an exclusion in both directions, so declaring it on one of the two options is
    // enough.
    noAwayOpt->excludes(awayOpt);
    // Hidden, for the figures: every frame of the time away played, nothing cut short.
    app.add_flag("--away-full", o.awayFull, "")->group("")->needs(awayOpt);
    // An empty group name keeps an option out of the help text; it is parsed like the others.
    app.add_flag("--list-components", o.listComponents, "")->group("");
    auto* killOpt = app.add_option("--kill-at-second", killAt, "");
    killOpt->check(seconds(true))->group("");
    // --assets is left out of this list on purpose of use: it names the folder to check. --frames
    // and --away-full need no entry, since each requires an option that is excluded here.
    for (CLI::Option* other : {headlessOpt, autoplayOpt, levelsOpt, maxOpt, shotOpt, resetOpt, awayOpt, noAwayOpt})
        checkOpt->excludes(other);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version arrive as exceptions too, with code 0. exit() prints the help or
        // the error to the matching stream and returns CLI11's own code, and each nonzero one
        // becomes 2, the program's code for a bad command line.
        const int code = app.exit(e, out, err);
        return {std::nullopt, code == 0 ? 0 : 2};
    }
    // The result of from_chars can be ignored because the seconds validator has already accepted
    // the same text.
    auto number = [](const std::string& text) {
        double value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        return value;
    };
    // The lower limit of 0 is looser than the 1 that --levels and --frames were checked against,
    // so this lookup cannot come back empty for them.
    auto count = [](const std::string& text) { return static_cast<int>(*wholeNumber(text, 0, kMaxCount)); };
    // An option tests true when it was given, whatever its value. That keeps --away 0, which
    // stores 0 seconds, apart from no --away at all, which leaves the field absent.
    if (*dataDirOpt) o.dataDir = dataDir;
    if (*assetsOpt) o.assets = assets;
    if (*levelsOpt) o.levels = count(levels);
    if (*maxOpt) o.maxSeconds = number(maxSeconds);
    if (*seedOpt) o.seed = *wholeNumber(seed, 0, std::numeric_limits<uint64_t>::max());
    if (*shotOpt) o.screenshot = screenshot;
    if (*framesOpt) o.frames = count(frames);
    if (*fontOpt) o.font = font;
    // Width comes first: 720x1280 sets width 720 and height 1280. Without --size both defaults
    // stay.
    if (*sizeOpt) std::tie(o.width, o.height) = *windowSize(size);
    if (*killOpt) o.killAtSecond = number(killAt);
    if (*awayOpt) o.away = number(away);
    return {o, 0};
}

}  // namespace fp
