#pragma once
// The windowed game once a window and its GL context exist: renderer, font, sound, engine, the
// pointer and keys turned into the engine's input, and one frame at a time. The desktop's loop and
// the browser's both drive it; each owns only its window and the way frames are paced.
//
// Environment, for scripts (read once, by WindowEnvironment in environment.h):
// - FLOATPARK_REPORT_PLAYER makes the window write "player start|released|exit X Y Z" lines to
//   stderr (after the first frames are drawn, when a joystick press ends, on exit).
// - FLOATPARK_WARMUP_SECONDS=S: before the first frame is drawn the game runs S simulated seconds
//   undrawn, in frames of 1/60 s (the built-in player plays along with --autoplay).
// - FLOATPARK_FPS_FRAMES=N: after the warm-up, draws N frames, quits and writes
//   "fps: F frames per second (...)" to stderr, timed from the end of the first drawn frame.
// - FLOATPARK_AUTOPLAY_MOUSE=1 with --autoplay: the built-in player's joystick is not applied;
//   instead each change of it goes to stdout as "stick 1 X Y" (held, the stick's axes) or
//   "stick 0 0 0" (released), for an outside driver to play with real mouse events. The window's
//   size in screen pixels and its joystick radius come first, as "window W H R".
// - FLOATPARK_SAFE_AREA=L,T,R,B: framebuffer pixels the HUD keeps clear at the left, top, right
//   and bottom edges (as a phone's notch and home bar would), for trying the layout on a desktop.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "app/shell/cli.h"
#include "app/shell/services.h"
#include "app/window/environment.h"

struct GLFWwindow;

namespace fp {

class Engine;

class WindowGame {
public:
    struct Setup {
        // The font file; unset, the system's Chinese font (see FontAtlas::open).
        std::optional<std::filesystem::path> font;
        // Asked between the undrawn warm-up frames, so a signal can end a long warm-up.
        std::function<bool()> stopAsked;
        // The built-in player's step (with --autoplay): called once per frame before the engine
        // steps, with the frame's length; it drives the engine's input like a person would. Unset:
        // --autoplay leaves the player to the mouse and keys.
        std::function<void(Engine& engine, double dt)> autoplay;
        // What the environment set (see above).
        WindowEnvironment environment;
        // For a front end whose frames share a thread with everything else (a browser page): the
        // start goes in small parts, open only asking for the renderer's programs and opening the
        // font, prepare() doing the rest a part per call; and a frame whose step loaded a scene
        // is not drawn (the next one is), so that the load and the first drawing of its scene are
        // two tasks.
        bool inParts = false;
    };

    // Makes the renderer, font, sound and engine in the window's current GL context and listens to
    // the window's keys, pointer and focus. On failure writes why to stderr and returns null.
    static std::unique_ptr<WindowGame> open(GLFWwindow* window, const Options& options, Services& services, Setup setup);
    ~WindowGame();

    // With Setup::inParts, one more part of what open leaves (the renderer's programs checked,
    // then the font's glyphs drawn in a few milliseconds at a time); Ready once all is done.
    enum class Prepared { More, Ready, Failed };
    Prepared prepare();

    // Loads the first level and runs the warm-up; false when the data is bad (code() is 3).
    bool start();
    // One frame: input, the game's step, sound, drawing, the buffers swapped. False once the game
    // is done (the picture written, the frame rate measured, bad data met).
    bool frame();
    // Quitting: play time saved, the game-finished report sent (not after bad data).
    void finish();
    int code() const;

    // When the frame that just ran began, and the frame rate the game asks for (0: the display's),
    // for a loop that paces frames itself. Zero as well when frames must not wait (pictures, timing).
    std::chrono::steady_clock::time_point frameBegan() const;
    double pacedFrameRate() const;

    // The pointer, in window coordinates (y down), for front ends that read it themselves (touch).
    void pointerPress(double x, double y);
    void pointerMove(double x, double y);
    void pointerRelease();
    // The window lost the focus or the page was hidden: a held joystick lets go.
    void lostFocus();

    // What the screen keeps clear at its edges (a phone's notch and home bar), in framebuffer
    // pixels; the HUD stays inside the rest.
    void setSafeArea(float left, float top, float right, float bottom);

    bool fullscreenAsked();  // F11 since the last ask
    int framesDrawn() const;
    Engine& engine();

private:
    struct State;
    explicit WindowGame(std::unique_ptr<State> state);
    std::unique_ptr<State> s_;
};

}  // namespace fp
