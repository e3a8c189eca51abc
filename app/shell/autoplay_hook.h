#pragma once
// The built-in player's step in a window: when set (by autoplay/) and --autoplay is given, the
// window front end calls it once per frame before stepping the engine, with the frame's length.
// It drives the engine's input (the joystick) like a person would. Unset: --autoplay in a window
// leaves the player to the mouse and keys.
#include <functional>

namespace fp {

class Engine;

inline std::function<void(Engine& engine, double dt)> windowAutoplayStep;

}  // namespace fp
