#pragma once
// The window front end (app/window/), built when FLOATPARK_HAS_WINDOW is defined.
// Returns the exit code: 0 done, 3 bad data, 4 no display (with a message suggesting --headless).
#include "app/shell/cli.h"
#include "app/shell/services.h"

namespace fp {

int runWindow(const Options& options, Services& services);

}  // namespace fp
