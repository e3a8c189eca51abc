// The browser's front end: the same game as the desktop window in a WebGL 2 canvas, its saves in
// the browser's IndexedDB. The page (page/shell.js) mounts the save folder and loads it before
// main runs; main hands frames to the browser's animation loop, whose first frames open the store
// there, make the window and the game, a part each (startPart), while the page shows how far it
// has come. Each batch of saved writes, and the page being hidden, copies the folder back to
// IndexedDB.
//
// The command line comes from the page's address (?seed=3&autoplay, see shell.js) and is read as
// the desktop reads its own; the assets, the data dir and the font are where the page puts them.
#include <emscripten.h>
#include <emscripten/html5.h>

#include "app/window/gl.h"
#include <GLFW/glfw3.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/cli.h"
#include "app/shell/datadir.h"
#include "app/shell/services.h"
#include "app/window/frame.h"
#include "autoplay/AutoPlayer.h"
#include "core/registration.h"
#include "platform/analytics.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/numbers.h"
#include "platform/store_sqlite.h"

namespace fp {
namespace {

// Where the page puts things (page/shell.js).
constexpr const char* kAssets = "/assets";
constexpr const char* kSaves = "/saves";
constexpr const char* kFont = "/font.ttf";

struct Session {
    Options options;
    std::unique_ptr<LogFile> logFile;
    Log log;
    std::unique_ptr<Store> store;
    std::unique_ptr<FileAnalytics> analytics;
    std::optional<Services> services;
    GLFWwindow* window = nullptr;
    std::unique_ptr<WindowGame> game;
    int cssWidth = 0, cssHeight = 0, safeVersion = -1;
    bool ended = false;
    // The start, one part per animation frame (see startPart).
    int startPart = 0;
    bool browserStorage = false;
    std::string notice;
};

Session* session = nullptr;

// The page copies the save folder to IndexedDB; overlapping requests are merged there.
void saveToBrowser() { EM_ASM({ if (Module.fpSave) Module.fpSave(false); }); }
// The same when the page is going away: at once, whatever copy is on its way.
void saveBeforeLeaving() { EM_ASM({ if (Module.fpSave) Module.fpSave(true); }); }

void showNotice(const std::string& text) {
    EM_ASM({ if (Module.fpNotice) Module.fpNotice(UTF8ToString($0)); }, text.c_str());
}

// Keeps the canvas at the page's size (its framebuffer at the pixel ratio post.js allows), and
// tells the game the screen's safe area in framebuffer pixels.
void fitCanvas(Session& s) {
    const int w = EM_ASM_INT({ return window.innerWidth | 0; });
    const int h = EM_ASM_INT({ return window.innerHeight | 0; });
    const int version = EM_ASM_INT({ return Module.fpSafeVersion | 0; });
    if (w <= 0 || h <= 0 || (w == s.cssWidth && h == s.cssHeight && version == s.safeVersion)) return;
    if (w != s.cssWidth || h != s.cssHeight) {
        // The pixel ratio may follow the page's size (post.js).
        EM_ASM({ GLFW.scale = GLFW.getDevicePixelRatio(); });
        glfwSetWindowSize(s.window, w, h);
    }
    s.cssWidth = w;
    s.cssHeight = h;
    s.safeVersion = version;
    float scale = 1;
    glfwGetWindowContentScale(s.window, &scale, nullptr);
    auto inset = [&](int side) { return scale * static_cast<float>(EM_ASM_DOUBLE({ return Module.fpSafe ? Module.fpSafe[$0] : 0; }, side)); };
    s.game->setSafeArea(inset(0), inset(1), inset(2), inset(3));
}

void endSession() {
    Session& s = *session;
    if (s.ended) return;
    s.ended = true;
    emscripten_cancel_main_loop();
    s.game->finish();
    for (int i = 0; i < 60; ++i) s.store->frameDone();
    saveToBrowser();
    std::fprintf(stderr, "floatpark: stopped (%d)\n", s.game->code());
}

// The page's loading note shows how far the start has come (index.html), between 0 and 1.
void showProgress(double done) {
    EM_ASM({ if (Module.fpProgress) Module.fpProgress($0); }, done);
}

// A start that cannot go on: the loop stops where it is and the reason goes to the console.
void stopStarting(Session& s, int code) {
    s.ended = true;
    emscripten_cancel_main_loop();
    std::fprintf(stderr, "floatpark: stopped (%d)\n", code);
}

bool openStore(Session& s);
bool openWindow(Session& s);

// The start is cut into parts, one per animation frame, so that the page paints its progress
// between them and no single task holds the page for the whole start: the store, the canvas and
// its context, the renderer with the font and the sound, the first scene. The first frame then
// loads the saved level and draws it. Returns the program's exit code once the start has failed
// (3: the data, 4: the canvas), 0 while it goes on.
int startPart(Session& s) {
    switch (s.startPart++) {
    case 0:
        showProgress(0.2);
        return openStore(s) ? 0 : 3;
    case 1:
        showProgress(0.4);
        return openWindow(s) ? 0 : 4;
    case 2:
        s.game = WindowGame::open(s.window, s.options, *s.services,
                                  {s.options.font, {}, s.options.autoplay ? windowAutoplay() : nullptr,
                                   WindowEnvironment::read()});
        if (!s.game) return 4;
        if (!s.notice.empty()) showNotice(s.notice);
        showProgress(0.6);
        return 0;
    case 3:
        if (!s.game->start()) {
            std::fprintf(stderr, "floatpark: the game's data cannot be read\n");
            return 3;
        }
        EM_ASM({ if (Module.fpStarted) Module.fpStarted(); });
        showProgress(0.8);
        return 0;
    }
    return 0;
}

void frame() {
    Session& s = *session;
    if (s.ended) return;
    if (s.startPart < 4) {
        if (const int code = startPart(s)) stopStarting(s, code);
        return;
    }
    fitCanvas(s);
    const bool going = s.game->frame();
    if (s.game->framesDrawn() == 1) {
        // The first frame read the player's input, loaded the level and drew it.
        EM_ASM({
            Module.fpInteractiveMs = performance.now();
            if (Module.fpFirstFrame) Module.fpFirstFrame();
            if (Module.fpPlaying) Module.fpPlaying();
        });
    }
    if (!going) endSession();
}


bool openStore(Session& s) {
    try {
        prepareDataDir(*s.options.dataDir);
        s.logFile = std::make_unique<LogFile>(*s.options.dataDir / "debug.log");
        s.logFile->attach(s.log);
    } catch (const DataDirError& e) {
        std::fprintf(stderr, "floatpark: %s\n", e.what());
    }
    if (s.browserStorage) {
        try {
            SqliteStoreOptions storeOptions;
            storeOptions.commitEveryFrames = 30;  // as on the desktop: half a second's writes together
            storeOptions.onCommitted = saveToBrowser;
            s.store = openSqliteStore(*s.options.dataDir / "progress.db", s.log, storeOptions);
            if (s.options.reset) s.store->clear();
        } catch (const StoreOpenError& e) {
            s.log.error(e.what());
            std::fprintf(stderr, "floatpark: %s\n", e.what());
        }
    }
    if (!s.store) {
        // Private browsing, a full quota, a broken database: the game plays on and says so.
        s.store = makeMemoryStore();
        s.notice = "无法保存进度：本次游戏结束后进度将丢失。 Progress cannot be saved in this browser; it will be lost when the page closes.";
        s.log.warning("the browser's storage cannot be used; progress is not saved");
    }
    try {
        s.analytics = std::make_unique<FileAnalytics>(*s.options.dataDir / "analytics.jsonl", &s.log);
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "floatpark: %s\n", e.what());
        return false;
    }
    s.services.emplace(Services{*s.options.dataDir, *s.options.assets, *s.store, *s.analytics, s.log});
    return true;
}

bool openWindow(Session& s) {
    glfwSetErrorCallback([](int, const char* text) { std::fprintf(stderr, "floatpark: window: %s\n", text); });
    if (glfwInit() != GLFW_TRUE) {
        std::fprintf(stderr, "floatpark: the page cannot make its canvas\n");
        return false;
    }
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);  // the framebuffer at the device's pixel ratio
    glfwWindowHint(GLFW_SAMPLES, 0);
    // An opaque canvas the page's compositor copies instead of blending, and no stencil.
    glfwWindowHint(GLFW_ALPHA_BITS, 0);
    glfwWindowHint(GLFW_STENCIL_BITS, 0);
    const int w = EM_ASM_INT({ return window.innerWidth | 0; });
    const int h = EM_ASM_INT({ return window.innerHeight | 0; });
    s.window = glfwCreateWindow(w > 0 ? w : 390, h > 0 ? h : 844, "floatpark", nullptr, nullptr);
    if (!s.window) {
        std::fprintf(stderr, "floatpark: this browser has no WebGL 2\n");
        showNotice("此浏览器不支持 WebGL 2。 This browser has no WebGL 2.");
        return false;
    }
    glfwMakeContextCurrent(s.window);
    // The canvas shows the page's sky colour, not black, while the rest of the start runs.
    glClearColor(0x39 / 255.0f, 0xb7 / 255.0f, 0xe8 / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    return true;
}

}  // namespace
}  // namespace fp

// Called by the page.
extern "C" {

// The page is hidden (another tab, the phone locked, the tab closing): what a quit saves and
// reports is saved and reported now, and the saves go to IndexedDB, since the page may never
// come back.
EMSCRIPTEN_KEEPALIVE void fp_page_hidden() {
    using namespace fp;
    if (!session || !session->game || session->ended) return;
    session->game->lostFocus();
    session->game->finish();
    // Writes are kept for a few frames; enough frames without drawing send them out.
    for (int i = 0; i < 60; ++i) session->store->frameDone();
    saveBeforeLeaving();
}

// For the page's tests: where the player stands, as "x y z" (empty before the level is there).
EMSCRIPTEN_KEEPALIVE const char* fp_player_position() {
    using namespace fp;
    static std::string text;
    text.clear();
    if (!session || !session->game) return text.c_str();
    Scene* scene = session->game->engine().scene();
    SceneObject* player = scene ? scene->findByName("Player") : nullptr;
    if (!player && scene) player = scene->findByTag("Player");
    if (!player) return text.c_str();
    const Vec3 p = player->position();
    char line[96];
    std::snprintf(line, sizeof line, "%.3f %.3f %.3f", p.x, p.y, p.z);
    text = line;
    return text.c_str();
}

// For the page's tests and figures: a saved integer (the coins, a purchase), or `absent`.
EMSCRIPTEN_KEEPALIVE int fp_saved_int(const char* key, int absent) {
    using namespace fp;
    if (!session || !session->store) return absent;
    return session->store->getInt(key, absent);
}

EMSCRIPTEN_KEEPALIVE double fp_saved_float(const char* key, double absent) {
    using namespace fp;
    if (!session || !session->store) return absent;
    return session->store->getFloat(key, static_cast<float>(absent));
}

// For the page's tests and figures: sets a saved value, as an integer when it reads as one (a
// park bought out to measure, say). The game reads it when a level next starts.
EMSCRIPTEN_KEEPALIVE void fp_set_saved(const char* key, const char* value) {
    using namespace fp;
    if (!session || !session->store || !key || !value) return;
    if (const std::optional<int> n = parseInt(value)) session->store->setInt(key, *n);
    else session->store->setString(key, value);
}

// Frames drawn so far, for the page's tests and figures.
EMSCRIPTEN_KEEPALIVE int fp_frames_drawn() {
    using namespace fp;
    return session && session->game ? session->game->framesDrawn() : 0;
}
}

int main(int argc, char** argv) {
    using namespace fp;
    static Session s;
    session = &s;
    std::vector<const char*> args(argv, argv + argc);
    const CommandLine commandLine = parseCommandLine(argc, args.data(), std::cout, std::cerr);
    if (!commandLine.options) return commandLine.exitCode;
    s.options = *commandLine.options;
    if (!s.options.assets) s.options.assets = kAssets;
    if (!s.options.dataDir) s.options.dataDir = kSaves;
    if (!s.options.font) s.options.font = kFont;

    registerGameComponents();
    s.browserStorage = EM_ASM_INT({ return Module.fpSavesLoaded ? 1 : 0; }) != 0;
    // The browser calls the frame at its display's rate; nothing waits here. The first frames
    // make the game (startPart).
    emscripten_set_main_loop(frame, 0, false);
    return 0;
}
