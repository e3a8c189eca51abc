/*
 * Reduces a stop signal to a flag that the running game polls through stopRequested(), and
 * restores the earlier signal actions when ProcessSignals is destroyed.
 */
#include "app/shell/signals.h"

namespace fp {

namespace {

// A handler may portably write this type, so it does nothing more.
volatile std::sig_atomic_t stopFlag = 0;

void requestStop(int) { stopFlag = 1; }

}  // namespace

ProcessSignals::ProcessSignals() {
    stopFlag = 0;
    struct sigaction stop {
    }, ignore{};
    stop.sa_handler = requestStop;
    // The first delivery restores that signal's default action, so repeating it ends the process.
    stop.sa_flags = SA_RESETHAND;
    sigemptyset(&stop.sa_mask);
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (size_t i = 0; i < kSignals.size(); ++i) {
        const bool ignored = kSignals[i] == SIGPIPE || kSignals[i] == SIGXFSZ;
        sigaction(kSignals[i], ignored ? &ignore : &stop, &old_[i]);
    }
}

ProcessSignals::~ProcessSignals() {
    for (size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &old_[i], nullptr);
}

bool stopRequested() { return stopFlag != 0; }

bool outputWritten(std::FILE* out, std::FILE* err) {
    const bool outOk = std::fflush(out) == 0 && !std::ferror(out);
    const bool errOk = std::fflush(err) == 0 && !std::ferror(err);
    return outOk && errOk;
}

}  // namespace fp
