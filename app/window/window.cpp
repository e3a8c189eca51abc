// The desktop's window: a GLFW window with an OpenGL 3.3 core context and the frame loop, which
// paces frames, takes signals and toggles fullscreen; the game inside is WindowGame (frame.h),
// shared with the browser's front end.
//
// Environment, for scripts (and those of frame.h):
// - FLOATPARK_SWAP_INTERVAL=0 turns vsync off.
#include "app/window/gl.h"
#include <GLFW/glfw3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "app/shell/signals.h"
#include "app/shell/window_entry.h"
#include "app/window/frame.h"
#include "platform/engine.h"

#include <X11/Xlib.h>  // last: its macros (None, Bool, Status) would clash with names above

namespace fp {

namespace {

// A display that goes away (its server killed) ends the program from inside Xlib, which would exit
// with 1 after this returns: the game quits here instead, saved as on SIGHUP, and exits with 4.
// Nothing more is asked of the display; the connection's lock may be held.
std::function<void()> onDisplayLost;
int displayLost(Display*) {
    std::fputs("floatpark: the display was lost; quitting (progress saved)\n", stderr);
    if (onDisplayLost) onDisplayLost();
    std::fflush(nullptr);
    std::_Exit(4);
}

// Multisampling for the window: 4 samples on a graphics card; none on a software renderer (Mesa's
// llvmpipe and the like), which pays for every sample of every pixel and would halve its frame
// rate. FLOATPARK_SAMPLES=N chooses. The renderer is learnt from a small hidden window.
int samplesFor(int forced) {
    if (forced >= 0) return forced;
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow* probe = glfwCreateWindow(16, 16, "floatpark probe", nullptr, nullptr);
    glfwWindowHint(GLFW_VISIBLE, GLFW_TRUE);
    if (!probe) return 4;  // the real window will say what is wrong
    glfwMakeContextCurrent(probe);
    const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string renderer = name ? name : "";
    glfwMakeContextCurrent(nullptr);
    glfwDestroyWindow(probe);
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "SwiftShader", "Software"})
        if (renderer.find(software) != std::string::npos) return 0;
    return 4;
}

struct GlfwSession {
    bool ok;
    GlfwSession() : ok(glfwInit() == GLFW_TRUE) {}
    ~GlfwSession() {
        if (ok) glfwTerminate();
    }
};

void toggleFullscreen(GLFWwindow* window, int (&windowedPos)[4]) {
    if (glfwGetWindowMonitor(window)) {
        glfwSetWindowMonitor(window, nullptr, windowedPos[0], windowedPos[1], windowedPos[2], windowedPos[3], 0);
    } else if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) {
        glfwGetWindowPos(window, &windowedPos[0], &windowedPos[1]);
        glfwGetWindowSize(window, &windowedPos[2], &windowedPos[3]);
        const GLFWvidmode* mode = glfwGetVideoMode(monitor);
        glfwSetWindowMonitor(window, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
    }
}

}  // namespace

int runWindow(const Options& options, Services& services, std::function<void(Engine& engine, double dt)> autoplay,
              std::function<int(int code)> finishRun) {
    onDisplayLost = [&] {
        services.log.error("the display was lost; quitting");
        if (finishRun) std::_Exit(finishRun(4));
    };
    glfwSetErrorCallback([](int, const char* text) { std::fprintf(stderr, "floatpark: window: %s\n", text); });
    WindowEnvironment env = WindowEnvironment::read();
    if (!env.display) {
        std::fprintf(stderr, "floatpark: no display to open a window on; run with --headless (or under xvfb-run)\n");
        return 4;
    }
    GlfwSession glfw;
    if (!glfw.ok) {
        std::fprintf(stderr, "floatpark: cannot open a window on this display; run with --headless\n");
        return 4;
    }
    XSetIOErrorHandler(displayLost);
    const bool screenshot = options.screenshot.has_value();
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    glfwWindowHint(GLFW_SAMPLES, screenshot ? 0 : samplesFor(env.samples));
    GLFWwindow* window = glfwCreateWindow(options.width, options.height, "floatpark", nullptr, nullptr);
    if (!window) {
        std::fprintf(stderr, "floatpark: no OpenGL 3.3 window could be made on this display; run with --headless\n");
        return 4;
    }
    glfwMakeContextCurrent(window);
    glfwSwapInterval(screenshot || !env.waitForDisplay ? 0 : 1);

    int code = 0;
    {
        // Ctrl-C, SIGTERM and a closed terminal (SIGHUP) quit normally: progress and play time are saved.
        std::unique_ptr<WindowGame> game = WindowGame::open(
            window, options, services, {options.font, [] { return stopRequested(); }, std::move(autoplay), std::move(env)});
        if (!game) {
            glfwDestroyWindow(window);
            return 4;
        }
        const auto lostBefore = onDisplayLost;
        onDisplayLost = [&] {
            game->finish();
            lostBefore();
        };

        int windowedPos[4] = {100, 100, options.width, options.height};
        if (game->start()) {
            while (!glfwWindowShouldClose(window) && !stopRequested()) {
                glfwPollEvents();
                if (game->fullscreenAsked()) toggleFullscreen(window, windowedPos);
                if (!game->frame()) break;
                // The frame rate the game asks for, when the display does not hold it already.
                if (const double rate = game->pacedFrameRate(); rate > 0) {
                    const auto next = game->frameBegan() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                               std::chrono::duration<double>(1.0 / rate));
                    std::this_thread::sleep_until(next);
                }
            }
        }
        onDisplayLost = lostBefore;
        game->finish();
        code = game->code();
    }
    glfwDestroyWindow(window);
    onDisplayLost = {};
    return code;
}

}  // namespace fp
