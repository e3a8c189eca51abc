#include "app/window/frame.h"

#include "app/window/gl.h"
#include <GLFW/glfw3.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "app/shell/early_tables.h"
#include "app/window/renderer.h"
#include "app/window/sound_al.h"
#include "app/window/text.h"
#include "app/window/level_end.h"
#include "app/window/welcome_back.h"
#include "core/SceneKeys.h"
#include "platform/engine.h"
#include "platform/loader.h"
#include "platform/log_files.h"
#include "platform/nav.h"
#include "platform/numbers.h"
#include "platform/store_hold.h"
#include "platform/visuals.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace fp {

namespace {

constexpr double kMaxFrame = 0.1;  // longest frame the game sees after a stall
// The step used for warm-up and for pictures, so that 60 frames make one second of game time
// however fast the machine is.
constexpr double kFixedFrame = 1.0 / 60.0;

// Mouse and keys of the window, turned into the engine's input each frame.
struct Controls {
    // Not owned. press() and release() look up its button areas, so it must be set before any
    // event arrives.
    Renderer* renderer = nullptr;
    bool mouseDown = false;
    bool stickActive = false;  // the press started the joystick (not on a button)
    Vec2 origin{}, cursor{};   // framebuffer pixels, y up
    // Presses gathered since the last frame, so a key tapped and let go between two frames still
    // reaches the game.
    std::vector<int> pressedKeys;
    bool toggleFullscreen = false;
    // Counts joystick releases only, not button presses; step() compares it with reportedReleases
    // to notice a new one.
    int releases = 0;
    // Framebuffer pixels per window unit, refreshed at the start of each step because the two
    // sizes can differ.
    float scaleX = 1, scaleY = 1;
    int fbWidth = 1280, fbHeight = 720;
    // The button a press went down on: it acts when the press ends inside it.
    Handle<Button> pressedButton;
    double pointerX = 0, pointerY = 0;  // window coordinates, y down, from the pointer's events
    bool pointerKnown = false;
};

// Scales window coordinates to framebuffer pixels and turns y upward. With a scale of 2 and a
// framebuffer 1440 high, (100, 50) becomes (200, 1340).
Vec2 toPixels(const Controls& c, double x, double y) {
    return {static_cast<float>(x) * c.scaleX, static_cast<float>(c.fbHeight) - static_cast<float>(y) * c.scaleY};
}

// Where the pointer is as of the event being handled. The pointer's own events carry it in order;
// asking the display instead gives where it is now, so a press followed at once by a quick drag
// would put the joystick's centre at the end of the drag.
Vec2 cursorPixels(GLFWwindow* window, Controls& c) {
    // The display is asked only while no pointer event has come yet; after that the stored
    // position is kept up by moveTo().
    if (!c.pointerKnown) {
        glfwGetCursorPos(window, &c.pointerX, &c.pointerY);
        c.pointerKnown = true;
    }
    return toPixels(c, c.pointerX, c.pointerY);
}

void moveTo(Controls& c, double x, double y) {
    c.pointerX = x;
    c.pointerY = y;
    c.pointerKnown = true;
}

void press(GLFWwindow* window, Controls& c) {
    const Vec2 p = cursorPixels(window, c);
    c.mouseDown = true;
    c.cursor = p;
    // A press on a button never starts the joystick, however far it is dragged; the button acts
    // when the press ends inside it, so a drag that happens to start on it changes nothing.
    c.pressedButton = Handle<Button>();
    const auto& buttons = c.renderer->buttons();
    // Searched from the back, so that where areas overlap the one later in the renderer's list
    // takes the press.
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
        if (p.x >= it->x0 && p.x <= it->x1 && p.y >= it->y0 && p.y <= it->y1) {
            c.stickActive = false;
            // Kept as a handle, not a pointer, since frames may pass before the release; release()
            // does nothing when get() gives null.
            c.pressedButton = it->button;
            return;
        }
    }
    c.stickActive = true;
    c.origin = p;
}

// Ends a press. The button's area is looked up again in the renderer's current list, so a button
// that has moved is tested where it is now, and one no longer listed does not act. A release with
// no press before it changes nothing.
void release(Controls& c) {
    if (c.stickActive) ++c.releases;
    if (Button* b = c.pressedButton.get(); b && c.pointerKnown) {
        const Vec2 p = toPixels(c, c.pointerX, c.pointerY);
        for (const auto& area : c.renderer->buttons())
            if (area.button.get() == b && p.x >= area.x0 && p.x <= area.x1 && p.y >= area.y0 && p.y <= area.y1) {
                if (b->onPress) b->onPress();
                // Stops at the first matching area, so one release runs the handler at most once.
                break;
            }
    }
    c.pressedButton = Handle<Button>();
    c.mouseDown = false;
    c.stickActive = false;
}

// A window that loses the focus may never hear the button's release: the joystick lets go, and a
// pressed button does nothing.
void letGo(Controls& c) {
    // Losing the focus counts as a release for the player report too, but only when the joystick
    // was really held.
    if (c.mouseDown && c.stickActive) ++c.releases;
    c.pressedButton = Handle<Button>();
    c.mouseDown = false;
    c.stickActive = false;
}

// Needs the window's user pointer to be the Controls set in open().
Controls& controlsOf(GLFWwindow* window) { return *static_cast<Controls*>(glfwGetWindowUserPointer(window)); }

void onCursorPos(GLFWwindow* window, double x, double y) { moveTo(controlsOf(window), x, y); }

void onMouseButton(GLFWwindow* window, int button, int action, int) {
    if (button != GLFW_MOUSE_BUTTON_LEFT) return;
    if (action == GLFW_PRESS) press(window, controlsOf(window));
    else if (action == GLFW_RELEASE) release(controlsOf(window));
}

// Only the first press counts: GLFW's repeats and releases are dropped here. Steering with held
// keys does not pass this way; feedInput() polls those.
void onKey(GLFWwindow* window, int key, int, int action, int) {
    auto& c = controlsOf(window);
    if (action != GLFW_PRESS) return;
    if (key == GLFW_KEY_ESCAPE) glfwSetWindowShouldClose(window, GLFW_TRUE);
    else if (key == GLFW_KEY_F11) c.toggleFullscreen = true;
    else if ((key >= GLFW_KEY_A && key <= GLFW_KEY_Z) || (key >= GLFW_KEY_0 && key <= GLFW_KEY_9) || key == GLFW_KEY_SPACE)
        c.pressedKeys.push_back(key);  // GLFW's codes for these are their ASCII upper case
}

void onFocus(GLFWwindow* window, int focused) {
    if (!focused) letGo(controlsOf(window));
}

// Measured in the shorter side, as the HUD is: the same under the thumb upright or wide.
float stickRadius(int width, int height) { return 0.09f * static_cast<float>(std::min(width, height)); }

// The engine's input for this frame: the mouse joystick, else the keys.
void feedInput(GLFWwindow* window, Controls& c, InputState& in) {
    // The set is rebuilt each frame, so a press appears in it for one frame only, even while the
    // key stays down.
    in.keysDown.clear();
    for (int k : c.pressedKeys) in.keysDown.insert(k);
    c.pressedKeys.clear();
    in.stickHeld = false;
    in.stick = {};
    if (c.mouseDown && c.stickActive) {
        c.cursor = cursorPixels(window, c);
        // The stick is the drag as a share of this radius, cut to length 1. At 1280x720 the radius
        // is 64.8 pixels, so a drag of 32.4 to the right gives (0.5, 0) and one of 130 gives (1,
        // 0).
        const float R = stickRadius(c.fbWidth, c.fbHeight);
        Vec2 d = (c.cursor - c.origin) * (1.0f / R);
        if (d.length() > 1) d = d * (1.0f / d.length());
        in.stickHeld = true;
        in.stick = d;
        // A held mouse joystick wins over the direction keys, even when it rests at its centre.
        return;
    }
    auto held = [&](int a, int b) { return glfwGetKey(window, a) == GLFW_PRESS || glfwGetKey(window, b) == GLFW_PRESS; };
    Vec2 k{};
    if (held(GLFW_KEY_A, GLFW_KEY_LEFT)) k.x -= 1;
    if (held(GLFW_KEY_D, GLFW_KEY_RIGHT)) k.x += 1;
    if (held(GLFW_KEY_W, GLFW_KEY_UP)) k.y += 1;
    if (held(GLFW_KEY_S, GLFW_KEY_DOWN)) k.y -= 1;
    // Opposite keys cancel out and leave the stick free, which also keeps the division below away
    // from zero. Two keys at once give a diagonal of length 1, about (0.707, 0.707), so it is no
    // faster than a straight line.
    if (k.x != 0 || k.y != 0) {
        in.stickHeld = true;
        in.stick = k * (1.0f / k.length());
    }
}

// The built-in player's joystick as the outside mouse driver reads it: a line per change.
struct IntentOut {
    bool held = false;
    // Compared after rounding, so a change too small to show in the three printed decimals gives
    // no new line.
    int x = 0, y = 0;  // the stick in 1/1000
    // Makes the first call print even if the stick is at rest, which would otherwise look like no
    // change.
    bool first = true;
    void write(const InputState& in) {
        const bool h = in.stickHeld;
        const int nx = h ? static_cast<int>(std::lround(in.stick.x * 1000)) : 0;
        const int ny = h ? static_cast<int>(std::lround(in.stick.y * 1000)) : 0;
        if (!first && h == held && nx == x && ny == y) return;
        first = false;
        held = h, x = nx, y = ny;
        std::printf("stick %d %.3f %.3f\n", h ? 1 : 0, x / 1000.0, y / 1000.0);
        // Output to a pipe is normally buffered in blocks; without the flush the driver would get
        // the moves late.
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
    // Encoded in memory and written here, so that a short write or a failing close (a full disk,
    // /dev/full) is seen: stb's own file writer ignores both.
    std::vector<unsigned char> png;
    auto collect = [](void* to, void* data, int size) {
        auto* bytes = static_cast<const unsigned char*>(data);
        static_cast<std::vector<unsigned char>*>(to)->insert(static_cast<std::vector<unsigned char>*>(to)->end(), bytes,
                                                             bytes + size);
    };
    if (!stbi_write_png_to_func(collect, &png, width, height, 4, flipped.data(), static_cast<int>(row)) || png.empty())
        return false;
    // Only into a regular file: a FIFO would hang the open, a device would take anything.
    int fd = -1;
    try {
        fd = openRegularFile(file, O_WRONLY | O_CREAT | O_TRUNC);
    } catch (const DataFileError& e) {
        std::fprintf(stderr, "floatpark: %s\n", e.what());
        return false;
    }
    std::FILE* out = ::fdopen(fd, "wb");
    if (!out) {
        ::close(fd);
        return false;
    }
    const bool written = std::fwrite(png.data(), 1, png.size(), out) == png.size();
    const bool closed = std::fclose(out) == 0;
    if (written && closed) return true;
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) std::filesystem::remove(file, ec);  // no broken picture left behind
    return false;
}

// An offscreen target of the --size for screenshots, whatever the screen's size.
struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    // Depth and stencil share one renderbuffer. Call it once, with the GL context current; it
    // leaves the window's own framebuffer bound whether or not the target is complete.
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
    // Names still zero were never made. Deleting the others needs the GL context, so the State
    // must go before the context does.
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
    if (!player && scene) player = scene->findByTag(Tag::Player);
    if (!player) return;
    const Vec3 p = player->position();
    std::fprintf(stderr, "player %s %.3f %.3f %.3f\n", when, p.x, p.y, p.z);
    std::fflush(stderr);
}

}  // namespace

struct WindowGame::State {
    State(GLFWwindow* w, const Options& o, Services& s, Setup up)
        : window(w), options(o), services(s), setup(std::move(up)), sound(s.log), held(s.store),
          engine(EngineServices{&held, &s.analytics, &s.log, &sound}, s.assets) {}

    GLFWwindow* window;
    const Options& options;
    Services& services;
    Setup setup;
    Renderer renderer;
    FontAtlas font;
    Target target;
    AlSound sound;
    HoldingStore held;  // holds the time away's writes until the player collects them
    Engine engine;
    Controls controls;
    std::unique_ptr<WelcomeBack> welcome;

    bool screenshot = false;
    bool preparing = false;  // the renderer's programs asked for, not yet checked (Setup::inParts)
    bool uploaded = false;   // the font's atlas sent to GL (Setup::inParts)
    bool report = false;
    bool mouseIntent = false;
    int fpsFrames = 0;
    int code = 0;
    std::chrono::steady_clock::time_point fpsStart, last, began;
    double gameSeconds = 0;
    IntentOut intent;
    InputState botInput;
    int frame = 0;
    int reportedReleases = 0;
    ui::Insets safe;  // framebuffer pixels

    bool step();
};

WindowGame::WindowGame(std::unique_ptr<State> state) : s_(std::move(state)) {}

WindowGame::~WindowGame() {
    // The controls die with the State, so the window must not keep pointing at them.
    if (s_) glfwSetWindowUserPointer(s_->window, nullptr);
}

std::unique_ptr<WindowGame> WindowGame::open(GLFWwindow* window, const Options& options, Services& services, Setup setup) {
    auto s = std::make_unique<State>(window, options, services, std::move(setup));
    s->screenshot = options.screenshot.has_value();
    std::string error;
    if (s->setup.inParts) {
        s->renderer.beginInit();
        s->preparing = true;
    } else if (!s->renderer.init(error)) {
        std::fprintf(stderr, "floatpark: %s\n", error.c_str());
        return nullptr;
    }
    if (const std::string note = s->font.open(s->setup.font, s->setup.inParts); !note.empty()) {
        std::fprintf(stderr, "floatpark: %s\n", note.c_str());
        services.log.warning(note);
    }
    s->renderer.setFont(&s->font);
    if (s->screenshot && !s->target.create(options.width, options.height)) {
        std::fprintf(stderr, "floatpark: cannot make the picture's framebuffer\n");
        return nullptr;
    }
    s->engine.random().seed(options.seed.value_or(static_cast<uint64_t>(std::time(nullptr))));
    installSceneLoader(s->engine, readTablesBeforeStart);

    s->controls.renderer = &s->renderer;
    glfwSetWindowUserPointer(window, &s->controls);
    glfwSetMouseButtonCallback(window, onMouseButton);
    glfwSetCursorPosCallback(window, onCursorPos);
    glfwSetKeyCallback(window, onKey);
    glfwSetWindowFocusCallback(window, onFocus);
    const WindowEnvironment& env = s->setup.environment;
    s->report = env.reportPlayer;
    if (env.safeArea) s->safe = *env.safeArea;
    return std::unique_ptr<WindowGame>(new WindowGame(std::move(s)));
}

WindowGame::Prepared WindowGame::prepare() {
    State& s = *s_;
    if (s.preparing) {
        s.preparing = false;
        std::string error;
        if (!s.renderer.finishInit(error)) {
            std::fprintf(stderr, "floatpark: %s\n", error.c_str());
            return Prepared::Failed;
        }
        return Prepared::More;
    }
    if (s.uploaded) return Prepared::Ready;
    // A few milliseconds a call: a page stays free to paint and to take events between them.
    if (!s.font.drawInSome(std::chrono::milliseconds(6))) return Prepared::More;
    // The atlas goes to GL in a part of its own rather than with the first drawing.
    s.font.texture();
    s.uploaded = true;
    return Prepared::More;
}

bool WindowGame::start() {
    State& s = *s_;
    try {
        s.engine.loadSceneList();
        s.welcome = std::make_unique<WelcomeBack>(s.engine, s.held, s.options);
        s.engine.loadSceneNow(0);
        // Undrawn frames first, when a script asks for a park that has been running a while.
        const double warmUp = s.setup.environment.warmupSeconds;
        for (double t = 0; t < warmUp && !(s.setup.stopAsked && s.setup.stopAsked()); t += kFixedFrame) {
            if (s.options.autoplay && s.setup.autoplay) s.setup.autoplay(s.engine, kFixedFrame);
            s.engine.step(kFixedFrame);
            s.engine.input() = InputState{};
        }
    } catch (const LoadError& e) {
        s.engine.onSceneLoaded = {};
        std::fprintf(stderr, "%s\n", e.what());
        s.code = 3;
        return false;
    }
    s.fpsFrames = s.setup.environment.fpsFrames;
    s.fpsStart = std::chrono::steady_clock::now();
    s.mouseIntent = s.options.autoplay && s.setup.environment.autoplayMouse;
    if (s.mouseIntent) {
        int ww = 0, wh = 0;
        glfwGetWindowSize(s.window, &ww, &wh);
        std::printf("window %d %d %.1f\n", ww, wh, stickRadius(ww, wh));
        std::fflush(stdout);
    }
    s.last = std::chrono::steady_clock::now();
    return true;
}

bool WindowGame::frame() {
    // A scene can also fail to load in the middle of play; that ends the run just as in start().
    try {
        return s_->step();
    } catch (const LoadError& e) {
        s_->engine.onSceneLoaded = {};
        std::fprintf(stderr, "%s\n", e.what());
        s_->code = 3;
        return false;
    }
}

bool WindowGame::State::step() {
    int fbw = 0, fbh = 0, ww = 0, wh = 0;
    glfwGetFramebufferSize(window, &fbw, &fbh);
    glfwGetWindowSize(window, &ww, &wh);
    controls.scaleX = ww > 0 ? static_cast<float>(fbw) / static_cast<float>(ww) : 1;
    controls.scaleY = wh > 0 ? static_cast<float>(fbh) / static_cast<float>(wh) : 1;
    controls.fbWidth = fbw;
    controls.fbHeight = fbh;

    const auto now = std::chrono::steady_clock::now();
    began = now;
    double dt = std::chrono::duration<double>(now - last).count();
    last = now;
    dt = screenshot ? kFixedFrame : std::clamp(dt, 0.0, kMaxFrame);

    feedInput(window, controls, engine.input());
    if (report && controls.releases != reportedReleases) {
        reportedReleases = controls.releases;
        reportPlayer(engine, "released");
    }
    if (options.autoplay && setup.autoplay) {
        if (mouseIntent) {
            // The player's hand goes out to the driver; the game hears only the mouse.
            // The player's own joystick carries over from frame to frame, as it would.
            InputState fromMouse = std::move(engine.input());
            engine.input() = std::move(botInput);
            engine.input().keysDown.clear();
            setup.autoplay(engine, dt);
            botInput = std::move(engine.input());
            engine.input() = std::move(fromMouse);
            intent.write(botInput);
        } else {
            setup.autoplay(engine, dt);
        }
    }
    const auto gameStart = std::chrono::steady_clock::now();
    const Scene* before = engine.scene();
    if (!welcome || !welcome->frame(options.autoplay)) engine.step(dt);
    if (Scene* scene = engine.scene()) levelend::frame(*scene);
    if (frame > 0) gameSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - gameStart).count();
    sound.update();
    // The scene just loaded is drawn by the next frame, a task of its own (Setup::inParts).
    if (setup.inParts && engine.scene() != before) return true;
    ++frame;

    Renderer::Overlay overlay;
    overlay.safe = safe;
    if (welcome) overlay.haul = welcome->takeHaul();
    overlay.stickHeld = controls.mouseDown && controls.stickActive;
    overlay.stickRadius = stickRadius(screenshot ? options.width : fbw, screenshot ? options.height : fbh);
    overlay.stickOrigin = controls.origin;
    const Vec2 d = controls.cursor - controls.origin;
    overlay.stickKnob =
        d.length() > overlay.stickRadius ? controls.origin + d * (overlay.stickRadius / d.length()) : controls.cursor;
    if (Scene* scene = engine.scene()) {
        if (screenshot) {
            glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
            renderer.draw(*scene, options.width, options.height, overlay);
            if (frame >= options.frames) {
                if (!writePng(*options.screenshot, options.width, options.height)) {
                    std::fprintf(stderr, "floatpark: %s: cannot write the picture\n", options.screenshot->c_str());
                    code = 3;
                }
                glBindFramebuffer(GL_FRAMEBUFFER, 0);
                return false;
            }
            glBindFramebuffer(GL_READ_FRAMEBUFFER, target.fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            glBlitFramebuffer(0, 0, options.width, options.height, 0, 0, fbw, fbh, GL_COLOR_BUFFER_BIT, GL_LINEAR);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        } else if (fbw > 0 && fbh > 0) {
            renderer.draw(*scene, fbw, fbh, overlay);
        }
        // The next frame's sounds are placed left and right by this frame's camera.
        sound.setView(renderer.viewProjection());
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
                         n / wall, frame - 1, fbw, fbh, wall, 1000 * gameSeconds / n, 1000 * (wall - gameSeconds) / n, walkers,
                         drawn.shapes, drawn.sprites, drawn.drawCalls);
            return false;
        }
    }
    return true;
}

void WindowGame::finish() {
    State& s = *s_;
    if (s.code == 3) return;
    if (s.welcome) s.welcome->quitting();
    s.engine.quit();
    if (s.report) reportPlayer(s.engine, "exit");
}

int WindowGame::code() const { return s_->code; }

std::chrono::steady_clock::time_point WindowGame::frameBegan() const { return s_->began; }

// The engine's target rate, or 0 for none. Pictures and frame rate measurements also get 0, so
// that pacing does not slow or distort them.
double WindowGame::pacedFrameRate() const {
    if (s_->screenshot || s_->fpsFrames > 0) return 0;
    return s_->engine.targetFrameRate > 0 ? s_->engine.targetFrameRate : 0;
}

// Takes window coordinates with y down, as GLFW gives them. The move comes first, so that the
// press is tested at this point and not at the previous one.
void WindowGame::pointerPress(double x, double y) {
    moveTo(s_->controls, x, y);
    press(s_->window, s_->controls);
}

void WindowGame::pointerMove(double x, double y) { moveTo(s_->controls, x, y); }

// Acts at the last position given, so a final move must be passed on before the release.
void WindowGame::pointerRelease() { release(s_->controls); }

void WindowGame::lostFocus() { letGo(s_->controls); }

void WindowGame::setSafeArea(float left, float top, float right, float bottom) {
    // Negative insets count as 0.
    s_->safe = {std::max(0.0f, left), std::max(0.0f, right), std::max(0.0f, top), std::max(0.0f, bottom)};
}

int WindowGame::framesDrawn() const { return s_->frame; }

bool WindowGame::fullscreenAsked() {
    // Reading clears the request, so one F11 press is answered once; several presses before the
    // question count as one.
    const bool asked = s_->controls.toggleFullscreen;
    s_->controls.toggleFullscreen = false;
    return asked;
}

Engine& WindowGame::engine() { return s_->engine; }

}  // namespace fp
