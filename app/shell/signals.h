#pragma once
// The process's signals, set once at the very start of main, before anything could block (a
// font, the data dir's lock, the progress file):
// - SIGINT, SIGTERM and SIGHUP (a closed terminal) ask the running game to quit normally, so that
//   progress and play time are saved and the game-finished report is sent; a second one kills as
//   usual. One that comes while the game is still starting ends it right after its first frame.
// - SIGPIPE (a reader that went away, as `| head -1` does) and SIGXFSZ (the file-size limit) are
//   ignored: the writes they stand for fail instead, and the game handles them as it handles a
//   full disk, never dying of them.
#include <array>
#include <csignal>
#include <cstdio>

namespace fp {

class ProcessSignals {
public:
    ProcessSignals();
    ~ProcessSignals();
    ProcessSignals(const ProcessSignals&) = delete;
    ProcessSignals& operator=(const ProcessSignals&) = delete;

private:
    static constexpr std::array<int, 5> kSignals{SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ};
    std::array<struct sigaction, 5> old_{};
};

// A stop signal came since the start.
bool stopRequested();

// Whether stdout and stderr took everything written to them (what is still buffered is sent
// first). False once a write failed: a closed pipe, a full disk under a redirection.
bool outputWritten(std::FILE* out = stdout, std::FILE* err = stderr);

}  // namespace fp
