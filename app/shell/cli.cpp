#include "app/shell/cli.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>

#ifndef FLOATPARK_VERSION
#define FLOATPARK_VERSION "0"
#endif

namespace fp {

namespace {

// Seconds: a finite number, above zero unless zero is allowed.
CLI::Validator seconds(bool zeroAllowed) {
    return CLI::Validator(
        [zeroAllowed](std::string& text) -> std::string {
            double value = 0;
            if (!CLI::detail::lexical_cast(text, value) || !std::isfinite(value) || value < 0 ||
                (!zeroAllowed && value == 0))
                return zeroAllowed ? "must be a number of seconds, 0 or more" : "must be a number of seconds above 0";
            return {};
        },
        "SECONDS");
}

// Options with their value's name only; the constraints between options are told by the errors.
class HelpFormatter : public CLI::Formatter {
public:
    std::string make_option_opts(const CLI::Option* option) const override {
        return option->get_option_text().empty() ? std::string() : " " + option->get_option_text();
    }
};

}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app("floatpark — a water-park idle game", "floatpark");
    app.formatter(std::make_shared<HelpFormatter>());
    app.set_version_flag("--version", std::string("floatpark ") + FLOATPARK_VERSION);
    app.footer(
        "Exit codes: 0 done, 1 a headless goal not reached, 2 bad command line, 3 bad data or an unusable\n"
        "data dir, 4 no window (use --headless).");
    Options o;
    std::string dataDir, assets, screenshot, font, size;
    int levels = 0;
    double maxSeconds = 0, killAt = 0;
    uint64_t seed = 0;

    auto* dataDirOpt = app.add_option("--data-dir", dataDir,
                                      "where progress, analytics and the log live (default $FLOATPARK_DATA, "
                                      "else ${XDG_DATA_HOME:-~/.local/share}/floatpark)");
    dataDirOpt->option_text("DIR")->check([](const std::string& s) { return s.empty() ? std::string("must not be empty") : std::string(); });
    auto* assetsOpt = app.add_option("--assets", assets, "the game's data (default: assets/ beside the program)");
    assetsOpt->option_text("DIR")->check([](const std::string& s) { return s.empty() ? std::string("must not be empty") : std::string(); });
    auto* headlessOpt = app.add_flag("--headless", o.headless, "no window, no sound; frames of exactly 1/60 s, as fast as possible");
    auto* autoplayOpt = app.add_flag("--autoplay", o.autoplay, "the built-in player plays");
    auto* levelsOpt = app.add_option("--levels", levels, "headless: exit 0 once N levels are completed in this run");
    levelsOpt->option_text("N")->check(CLI::Range(1, std::numeric_limits<int>::max()))->needs(headlessOpt);
    auto* maxOpt = app.add_option("--max-seconds", maxSeconds,
                                  "headless: quit after S simulated seconds (exit 1 if --levels was not reached)");
    maxOpt->option_text("S")->check(seconds(false))->needs(headlessOpt);
    auto* seedOpt = app.add_option("--seed", seed, "seed of the random generator (default 1 headless, the time in a window)");
    seedOpt->option_text("N")->check(CLI::NonNegativeNumber);
    auto* shotOpt = app.add_option("--screenshot", screenshot, "render --frames frames, write the last one as PNG, exit");
    shotOpt->option_text("FILE")->excludes(headlessOpt);
    auto* framesOpt = app.add_option("--frames", o.frames, "frames to render before the screenshot (default 1)");
    framesOpt->option_text("N")->check(CLI::Range(1, std::numeric_limits<int>::max()))->needs(shotOpt);
    auto* checkOpt = app.add_flag("--check-data", o.checkData,
                                  "load every scene, prefab and table, print what is wrong, exit 0 or 3");
    auto* resetOpt = app.add_flag("--reset", o.reset, "erase saved progress before starting");
    auto* fontOpt = app.add_option("--font", font, "TrueType/OpenType font for labels (default: a CJK font from fontconfig)");
    fontOpt->option_text("FILE")->check(CLI::ExistingFile);
    auto* sizeOpt = app.add_option("--size", size,
                                   "the window's size, and so the screenshot's (default 1280x720; 720x1280 is a phone held upright)");
    sizeOpt->option_text("WxH")->excludes(headlessOpt)->check([](const std::string& s) {
        int w = 0, h = 0;
        char x = 0, extra = 0;
        if (std::sscanf(s.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X'))
            return std::string("must be WIDTHxHEIGHT, such as 720x1280");
        if (w < 64 || h < 64 || w > 8192 || h > 8192) return std::string("each side must be 64 to 8192 pixels");
        return std::string();
    });
    app.add_flag("--list-components", o.listComponents, "")->group("");
    auto* killOpt = app.add_option("--kill-at-second", killAt, "");
    killOpt->check(seconds(true))->group("");
    for (CLI::Option* other : {headlessOpt, autoplayOpt, levelsOpt, maxOpt, shotOpt, resetOpt}) checkOpt->excludes(other);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e, out, err);
        return {std::nullopt, code == 0 ? 0 : 2};
    }
    if (*dataDirOpt) o.dataDir = dataDir;
    if (*assetsOpt) o.assets = assets;
    if (*levelsOpt) o.levels = levels;
    if (*maxOpt) o.maxSeconds = maxSeconds;
    if (*seedOpt) o.seed = seed;
    if (*shotOpt) o.screenshot = screenshot;
    if (*fontOpt) o.font = font;
    if (*sizeOpt) {
        char x = 0;
        std::sscanf(size.c_str(), "%d%c%d", &o.width, &x, &o.height);
    }
    if (*killOpt) o.killAtSecond = killAt;
    return {o, 0};
}

}  // namespace fp
