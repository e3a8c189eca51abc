#pragma once
// The window front end (app/window/), built when FLOATPARK_HAS_WINDOW is defined.
// Returns the exit code: 0 done, 3 bad data, 4 no display (with a message suggesting --headless).
#include "app/core/cli.h"
#include "app/core/services.h"

namespace fp {

int runWindow(const Options& options, Services& services);

}  // namespace fp
