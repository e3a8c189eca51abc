#pragma once
// The command line of floatpark (`floatpark --help` prints it).
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>

namespace fp {

struct Options {
    std::optional<std::filesystem::path> dataDir;  // --data-dir
    std::optional<std::filesystem::path> assets;   // --assets
    bool headless = false;
    bool autoplay = false;
    std::optional<int> levels;         // headless: stop with success after this many completed levels
    std::optional<double> maxSeconds;  // headless: stop after this many simulated seconds
    std::optional<uint64_t> seed;      // absent: 1 headless, the time in a window
    std::optional<std::filesystem::path> screenshot;
    int frames = 1;  // with --screenshot
    bool checkData = false;
    bool listComponents = false;  // hidden: every component kind with its designer fields
    bool reset = false;
    std::optional<std::filesystem::path> font;
    // --size WxH: the window's size in screen pixels, and so the screenshot's.
    int width = 1280, height = 720;
    // --away S: start as if closed S seconds ago (headless takes no time away otherwise);
    // --no-away: none, whatever the saved moment says.
    std::optional<double> away;
    bool noAway = false;
    bool awayFull = false;  // hidden: every frame of the time away played
    // Hidden: the process kills itself (SIGKILL) at this simulated second, to test what a crash keeps.
    std::optional<double> killAtSecond;
};

struct CommandLine {
    // Absent when the program ends at once with `exitCode`: after --help or --version (0),
    // or on a bad command line (2, the reason printed to `err`).
    std::optional<Options> options;
    int exitCode = 0;
};

CommandLine parseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace fp
