// The window front end: a GLFW window with an OpenGL 3.3 core context, the frame loop, mouse and
// keyboard input (the floating joystick), sound, screenshots.
//
// Environment, for scripts:
// - FLOATPARK_SWAP_INTERVAL=0 turns vsync off.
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
#include "app/window/gl.h"
#include <GLFW/glfw3.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "app/shell/autoplay_hook.h"
#include "app/shell/early_tables.h"
#include "app/shell/window_entry.h"
#include "app/window/gl.h"
#include "app/window/renderer.h"
#include "app/window/sound_al.h"
#include "app/window/text.h"
#include "platform/engine.h"
#include "platform/loader.h"
#include "platform/nav.h"
#include "platform/numbers.h"
#include "platform/visuals.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace fp {

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr double kMaxFrame = 0.1;  // longest frame the game sees after a stall
constexpr double kFixedFrame = 1.0 / 60.0;

volatile std::sig_atomic_t stopRequested = 0;
void requestStop(int) { stopRequested = 1; }

// Mouse and keys of the window, turned into the engine's input each frame.
struct Controls {
    Renderer* renderer = nullptr;
    bool mouseDown = false;
    bool stickActive = false;  // the press started the joystick (not on a button)
    Vec2 origin{}, cursor{};   // framebuffer pixels, y up
    std::vector<int> pressedKeys;
    bool toggleFullscreen = false;
    int releases = 0;
    float scaleX = 1, scaleY = 1;
    int fbHeight = kHeight;
    double pointerX = 0, pointerY = 0;  // window coordinates, y down, from the pointer's events
    bool pointerKnown = false;
};

Vec2 toPixels(const Controls& c, double x, double y) {
    return {static_cast<float>(x) * c.scaleX, static_cast<float>(c.fbHeight) - static_cast<float>(y) * c.scaleY};
}

// Where the pointer is as of the event being handled. The pointer's own events carry it in order;
// asking the display instead gives where it is now, so a press followed at once by a quick drag
// would put the joystick's centre at the end of the drag.
Vec2 cursorPixels(GLFWwindow* window, Controls& c) {
    if (!c.pointerKnown) {
        glfwGetCursorPos(window, &c.pointerX, &c.pointerY);
        c.pointerKnown = true;
    }
    return toPixels(c, c.pointerX, c.pointerY);
}

void onCursorPos(GLFWwindow* window, double x, double y) {
    auto& c = *static_cast<Controls*>(glfwGetWindowUserPointer(window));
    c.pointerX = x;
    c.pointerY = y;
    c.pointerKnown = true;
}

void onMouseButton(GLFWwindow* window, int button, int action, int) {
    auto& c = *static_cast<Controls*>(glfwGetWindowUserPointer(window));
    if (button != GLFW_MOUSE_BUTTON_LEFT) return;
    if (action == GLFW_PRESS) {
        const Vec2 p = cursorPixels(window, c);
        c.mouseDown = true;
        c.cursor = p;
        // A press on a button presses it and never starts the joystick.
        const auto& buttons = c.renderer->buttons();
        for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
            if (p.x >= it->x0 && p.x <= it->x1 && p.y >= it->y0 && p.y <= it->y1) {
                c.stickActive = false;
                if (Button* b = it->button.get(); b && b->onPress) b->onPress();
                return;
            }
        }
        c.stickActive = true;
        c.origin = p;
    } else if (action == GLFW_RELEASE) {
        if (c.stickActive) ++c.releases;
        c.mouseDown = false;
        c.stickActive = false;
    }
}

void onKey(GLFWwindow* window, int key, int, int action, int) {
    auto& c = *static_cast<Controls*>(glfwGetWindowUserPointer(window));
    if (action != GLFW_PRESS) return;
    if (key == GLFW_KEY_ESCAPE) glfwSetWindowShouldClose(window, GLFW_TRUE);
    else if (key == GLFW_KEY_F11) c.toggleFullscreen = true;
    else if ((key >= GLFW_KEY_A && key <= GLFW_KEY_Z) || (key >= GLFW_KEY_0 && key <= GLFW_KEY_9) || key == GLFW_KEY_SPACE)
        c.pressedKeys.push_back(key);  // GLFW's codes for these are their ASCII upper case
}

// A window that loses the focus may never hear the button's release: the joystick lets go.
void onFocus(GLFWwindow* window, int focused) {
    auto& c = *static_cast<Controls*>(glfwGetWindowUserPointer(window));
    if (focused) return;
    if (c.mouseDown && c.stickActive) ++c.releases;
    c.mouseDown = false;
    c.stickActive = false;
}

float stickRadius(int fbHeight) { return 0.09f * static_cast<float>(fbHeight); }

// The engine's input for this frame: the mouse joystick, else the keys.
void feedInput(GLFWwindow* window, Controls& c, InputState& in) {
    in.keysDown.clear();
    for (int k : c.pressedKeys) in.keysDown.insert(k);
    c.pressedKeys.clear();
    in.stickHeld = false;
    in.stick = {};
    if (c.mouseDown && c.stickActive) {
        c.cursor = cursorPixels(window, c);
        const float R = stickRadius(c.fbHeight);
        Vec2 d = (c.cursor - c.origin) * (1.0f / R);
        if (d.length() > 1) d = d * (1.0f / d.length());
        in.stickHeld = true;
        in.stick = d;
        return;
    }
    auto held = [&](int a, int b) { return glfwGetKey(window, a) == GLFW_PRESS || glfwGetKey(window, b) == GLFW_PRESS; };
    Vec2 k{};
    if (held(GLFW_KEY_A, GLFW_KEY_LEFT)) k.x -= 1;
    if (held(GLFW_KEY_D, GLFW_KEY_RIGHT)) k.x += 1;
    if (held(GLFW_KEY_W, GLFW_KEY_UP)) k.y += 1;
    if (held(GLFW_KEY_S, GLFW_KEY_DOWN)) k.y -= 1;
    if (k.x != 0 || k.y != 0) {
        in.stickHeld = true;
        in.stick = k * (1.0f / k.length());
    }
}

// A number from the environment, or `absent`.
double envNumber(const char* name, double absent) {
    const char* text = std::getenv(name);
    if (!text || !*text) return absent;
    const std::optional<float> value = parseFloat(text);
    return value && *value >= 0 ? static_cast<double>(*value) : absent;
}

// The built-in player's joystick as the outside mouse driver reads it: a line per change.
struct IntentOut {
    bool held = false;
    int x = 0, y = 0;  // the stick in 1/1000
    bool first = true;
    void write(const InputState& in) {
        const bool h = in.stickHeld;
        const int nx = h ? static_cast<int>(std::lround(in.stick.x * 1000)) : 0;
        const int ny = h ? static_cast<int>(std::lround(in.stick.y * 1000)) : 0;
        if (!first && h == held && nx == x && ny == y) return;
        first = false;
        held = h, x = nx, y = ny;
        std::printf("stick %d %.3f %.3f\n", h ? 1 : 0, x / 1000.0, y / 1000.0);
        std::fflush(stdout);
    }
};

bool writePng(const std::filesystem::path& file, int width, int height) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL's rows go bottom up; PNG's top down. Opaque, whatever the blending left in alpha.
    std::vector<unsigned char> flipped(pixels.size());
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(&pixels[static_cast<size_t>(height - 1 - y) * row], row, &flipped[static_cast<size_t>(y) * row]);
    for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    return stbi_write_png(file.c_str(), width, height, 4, flipped.data(), static_cast<int>(row)) != 0;
}

// An offscreen 1280×720 target for screenshots, whatever the screen's size.
struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    bool create(int w, int h) {
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return ok;
    }
    ~Target() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (color) glDeleteRenderbuffers(1, &color);
        if (depth) glDeleteRenderbuffers(1, &depth);
    }
};

// Where the player stands, for scripted checks of the window (FLOATPARK_REPORT_PLAYER).
void reportPlayer(Engine& engine, const char* when) {
    Scene* scene = engine.scene();
    SceneObject* player = scene ? scene->findByName("Player") : nullptr;
    if (!player && scene) player = scene->findByTag("Player");
    if (!player) return;
    const Vec3 p = player->position();
    std::fprintf(stderr, "player %s %.3f %.3f %.3f\n", when, p.x, p.y, p.z);
    std::fflush(stderr);
}

// Multisampling for the window: 4 samples on a graphics card; none on a software renderer (Mesa's
// llvmpipe and the like), which pays for every sample of every pixel and would halve its frame
// rate. FLOATPARK_SAMPLES=N chooses. The renderer is learnt from a small hidden window.
int samplesFor() {
    if (const double forced = envNumber("FLOATPARK_SAMPLES", -1); forced >= 0) return static_cast<int>(forced);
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

}  // namespace

int runWindow(const Options& options, Services& services) {
    glfwSetErrorCallback([](int, const char* text) { std::fprintf(stderr, "floatpark: window: %s\n", text); });
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!display || !*display) && (!wayland || !*wayland)) {
        std::fprintf(stderr, "floatpark: no display to open a window on; run with --headless (or under xvfb-run)\n");
        return 4;
    }
    GlfwSession glfw;
    if (!glfw.ok) {
        std::fprintf(stderr, "floatpark: cannot open a window on this display; run with --headless\n");
        return 4;
    }
    const bool screenshot = options.screenshot.has_value();
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    glfwWindowHint(GLFW_SAMPLES, screenshot ? 0 : samplesFor());
    GLFWwindow* window = glfwCreateWindow(kWidth, kHeight, "floatpark", nullptr, nullptr);
    if (!window) {
        std::fprintf(stderr, "floatpark: no OpenGL 3.3 window could be made on this display; run with --headless\n");
        return 4;
    }
    glfwMakeContextCurrent(window);
    const char* noVsync = std::getenv("FLOATPARK_SWAP_INTERVAL");
    glfwSwapInterval(screenshot ? 0 : (noVsync && std::string(noVsync) == "0" ? 0 : 1));

    int code = 0;
    {
        Renderer renderer;
        std::string error;
        if (!renderer.init(error)) {
            std::fprintf(stderr, "floatpark: %s\n", error.c_str());
            glfwDestroyWindow(window);
            return 4;
        }
        FontAtlas font;
        if (const std::string note = font.open(options.font); !note.empty()) {
            std::fprintf(stderr, "floatpark: %s\n", note.c_str());
            services.log.warning(note);
        }
        renderer.setFont(&font);
        Target target;
        if (screenshot && !target.create(kWidth, kHeight)) {
            std::fprintf(stderr, "floatpark: cannot make the picture's framebuffer\n");
            glfwDestroyWindow(window);
            return 4;
        }

        AlSound sound(services.log);
        Engine engine(EngineServices{&services.store, &services.analytics, &services.log, &sound}, services.assets);
        engine.random().seed(options.seed.value_or(static_cast<uint64_t>(std::time(nullptr))));
        installSceneLoader(engine);
        const TablesReadWhenBuilt earlyTables;

        Controls controls;
        controls.renderer = &renderer;
        glfwSetWindowUserPointer(window, &controls);
        glfwSetMouseButtonCallback(window, onMouseButton);
        glfwSetCursorPosCallback(window, onCursorPos);
        glfwSetKeyCallback(window, onKey);
        glfwSetWindowFocusCallback(window, onFocus);

        stopRequested = 0;
        struct sigaction action {}, oldInt {}, oldTerm {};
        action.sa_handler = requestStop;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &oldInt);
        sigaction(SIGTERM, &action, &oldTerm);

        const bool report = std::getenv("FLOATPARK_REPORT_PLAYER") != nullptr;
        int windowedPos[4] = {100, 100, kWidth, kHeight};
        try {
            engine.loadSceneList();
            engine.loadSceneNow(0);
            // Undrawn frames first, when a script asks for a park that has been running a while.
            const double warmUp = envNumber("FLOATPARK_WARMUP_SECONDS", 0);
            for (double t = 0; t < warmUp && !stopRequested; t += kFixedFrame) {
                if (options.autoplay && windowAutoplayStep) windowAutoplayStep(engine, kFixedFrame);
                engine.step(kFixedFrame);
                engine.input() = InputState{};
            }
            const int fpsFrames = static_cast<int>(envNumber("FLOATPARK_FPS_FRAMES", 0));
            auto fpsStart = std::chrono::steady_clock::now();
            double gameSeconds = 0;
            const bool mouseIntent = options.autoplay && std::getenv("FLOATPARK_AUTOPLAY_MOUSE") != nullptr;
            IntentOut intent;
            InputState botInput;
            if (mouseIntent) {
                int ww = 0, wh = 0;
                glfwGetWindowSize(window, &ww, &wh);
                std::printf("window %d %d %.1f\n", ww, wh, stickRadius(wh));
                std::fflush(stdout);
            }
            auto last = std::chrono::steady_clock::now();
            int frame = 0;
            int reportedReleases = 0;
            while (!glfwWindowShouldClose(window) && !stopRequested) {
                glfwPollEvents();
                if (controls.toggleFullscreen) {
                    controls.toggleFullscreen = false;
                    if (glfwGetWindowMonitor(window)) {
                        glfwSetWindowMonitor(window, nullptr, windowedPos[0], windowedPos[1], windowedPos[2], windowedPos[3], 0);
                    } else if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) {
                        glfwGetWindowPos(window, &windowedPos[0], &windowedPos[1]);
                        glfwGetWindowSize(window, &windowedPos[2], &windowedPos[3]);
                        const GLFWvidmode* mode = glfwGetVideoMode(monitor);
                        glfwSetWindowMonitor(window, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
                    }
                }
                int fbw = 0, fbh = 0, ww = 0, wh = 0;
                glfwGetFramebufferSize(window, &fbw, &fbh);
                glfwGetWindowSize(window, &ww, &wh);
                controls.scaleX = ww > 0 ? static_cast<float>(fbw) / static_cast<float>(ww) : 1;
                controls.scaleY = wh > 0 ? static_cast<float>(fbh) / static_cast<float>(wh) : 1;
                controls.fbHeight = fbh;

                const auto now = std::chrono::steady_clock::now();
                double dt = std::chrono::duration<double>(now - last).count();
                last = now;
                dt = screenshot ? kFixedFrame : std::clamp(dt, 0.0, kMaxFrame);

                feedInput(window, controls, engine.input());
                if (report && controls.releases != reportedReleases) {
                    reportedReleases = controls.releases;
                    reportPlayer(engine, "released");
                }
                if (options.autoplay && windowAutoplayStep) {
                    if (mouseIntent) {
                        // The player's hand goes out to the driver; the game hears only the mouse.
                        // The player's own joystick carries over from frame to frame, as it would.
                        InputState fromMouse = std::move(engine.input());
                        engine.input() = std::move(botInput);
                        engine.input().keysDown.clear();
                        windowAutoplayStep(engine, dt);
                        botInput = std::move(engine.input());
                        engine.input() = std::move(fromMouse);
                        intent.write(botInput);
                    } else {
                        windowAutoplayStep(engine, dt);
                    }
                }
                const auto gameStart = std::chrono::steady_clock::now();
                engine.step(dt);
                if (frame > 0) gameSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - gameStart).count();
                sound.update();
                ++frame;

                Renderer::Overlay overlay;
                overlay.stickHeld = controls.mouseDown && controls.stickActive;
                overlay.stickRadius = stickRadius(fbh);
                overlay.stickOrigin = controls.origin;
                const Vec2 d = controls.cursor - controls.origin;
                overlay.stickKnob = d.length() > overlay.stickRadius ? controls.origin + d * (overlay.stickRadius / d.length())
                                                                     : controls.cursor;
                if (Scene* scene = engine.scene()) {
                    if (screenshot) {
                        glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
                        renderer.draw(*scene, kWidth, kHeight, overlay);
                        if (frame >= options.frames) {
                            if (!writePng(*options.screenshot, kWidth, kHeight)) {
                                std::fprintf(stderr, "floatpark: %s: cannot write the picture\n", options.screenshot->c_str());
                                code = 3;
                            }
                            glBindFramebuffer(GL_FRAMEBUFFER, 0);
                            break;
                        }
                        glBindFramebuffer(GL_READ_FRAMEBUFFER, target.fbo);
                        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
                        glBlitFramebuffer(0, 0, kWidth, kHeight, 0, 0, fbw, fbh, GL_COLOR_BUFFER_BIT, GL_LINEAR);
                        glBindFramebuffer(GL_FRAMEBUFFER, 0);
                    } else if (fbw > 0 && fbh > 0) {
                        renderer.draw(*scene, fbw, fbh, overlay);
                    }
                }
                glfwSwapBuffers(window);
                if (report && frame == 3) reportPlayer(engine, "start");
                if (fpsFrames > 0) {
                    if (frame == 1) fpsStart = std::chrono::steady_clock::now();
                    if (frame > fpsFrames) {
                        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - fpsStart).count();
                        const double n = frame - 1;
                        const Renderer::Counts& drawn = renderer.counts();
                        const size_t walkers = engine.scene() ? engine.scene()->findAll<WalkAgent>().size() : 0;
                        std::fprintf(stderr,
                                     "fps: %.1f frames per second (%d frames of %dx%d in %.2f s; game %.2f ms, drawing %.2f ms a "
                                     "frame; %zu walking figures, %d shapes, %d sprites, %d draw calls)\n",
                                     n / wall, frame - 1, fbw, fbh, wall, 1000 * gameSeconds / n, 1000 * (wall - gameSeconds) / n,
                                     walkers, drawn.shapes, drawn.sprites, drawn.drawCalls);
                        break;
                    }
                }
                // The frame rate the game asks for, when the display does not hold it already.
                if (!screenshot && fpsFrames == 0 && engine.targetFrameRate > 0) {
                    const auto next = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                std::chrono::duration<double>(1.0 / engine.targetFrameRate));
                    std::this_thread::sleep_until(next);
                }
            }
        } catch (const LoadError& e) {
            engine.onSceneLoaded = {};
            std::fprintf(stderr, "%s\n", e.what());
            code = 3;
        }
        sigaction(SIGINT, &oldInt, nullptr);
        sigaction(SIGTERM, &oldTerm, nullptr);
        if (code != 3) {
            // Quitting: play time saved, the game-finished report sent.
            engine.quit();
            if (report) reportPlayer(engine, "exit");
        }
        glfwSetWindowUserPointer(window, nullptr);
    }
    glfwDestroyWindow(window);
    return code;
}

}  // namespace fp
