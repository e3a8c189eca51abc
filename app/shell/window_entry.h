#pragma once
// The window front end (app/window/), built when FLOATPARK_HAS_WINDOW is defined.
// Returns the exit code: 0 done, 3 bad data, 4 no display (with a message suggesting --headless).
// `autoplay`, when given, is the built-in player's step (see WindowGame::Setup). `finishRun` is
// what the caller does once the game has quit (the progress written out, the files closed; it
// gives the exit code): a display lost while playing cannot be returned from, so the game quits
// there as on SIGHUP, calls it with 4 and the program exits with what it gives.
#include <functional>

#include "app/shell/cli.h"
#include "app/shell/services.h"

namespace fp {

class Engine;

int runWindow(const Options& options, Services& services, std::function<void(Engine& engine, double dt)> autoplay = {},
              std::function<int(int code)> finishRun = {});

}  // namespace fp
