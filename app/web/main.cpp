// The browser's front end: the same game as the desktop window in a WebGL 2 canvas, its saves in
// the browser's IndexedDB and in a quick copy (saves.h). The page (page/pre.js) takes the game's
// lock among the browser's tabs, mounts the save folder and loads it before main runs; main hands
// frames to the browser's animation loop, whose first frames open the store there (playing on the
// newer of the two copies), make the window and the game, a part each (startPart), while the page
// shows how far it has come. Each batch of saved writes, and the page being hidden, copies the
// folder back to IndexedDB.
//
// The command line is what the page read from its address (?seed=3&autoplay, see pre.js); the
// assets, the data dir and the font are where the page puts them.
#include <emscripten.h>
#include <emscripten/html5.h>

#include "app/window/gl.h"
#include <GLFW/glfw3.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <variant>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/cli.h"
#include "app/shell/datadir.h"
#include "app/shell/services.h"
#include "app/web/saves.h"
#include "app/window/frame.h"
#include "autoplay/AutoPlayer.h"
#include "core/SceneKeys.h"
#include "core/registration.h"
#include "platform/analytics.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/numbers.h"
#include "platform/store_sqlite.h"

namespace fp {
namespace {

// Where the page puts things (page/pre.js).
constexpr const char* kAssets = "/assets";
constexpr const char* kSaves = "/saves";
constexpr const char* kFont = "/font.ttf";

struct Session {
    Options options;
    std::unique_ptr<LogFile> logFile;
    Log log;
    std::unique_ptr<BrowserStore> store;
    std::unique_ptr<FileAnalytics> analyticsFile;
    std::unique_ptr<SessionAnalytics> analytics;
    std::optional<Services> services;
    GLFWwindow* window = nullptr;
    std::unique_ptr<WindowGame> game;
    int cssWidth = 0, cssHeight = 0, safeVersion = -1;
    bool ended = false;
    // The start, one part per animation frame (see startPart).
    int startPart = 0;
    int preparedParts = 0;  // calls of the game's prepare so far
    bool browserStorage = false;
    std::string failure;  // why the start stopped
};

Session* session = nullptr;

// The page copies the save folder to IndexedDB, noting the generation of the progress file's
// state; overlapping requests are merged there.
void saveToBrowser() {
    if (!session->store || session->store->stopped()) return;
    EM_ASM(
        {
            if (Module.fpSave) Module.fpSave(false, $0);
        },
        static_cast<double>(session->store->generation()));
}
// The same when the page is going away: at once, whatever copy is on its way.
void saveBeforeLeaving() {
    if (!session->store || session->store->stopped()) return;
    EM_ASM(
        {
            if (Module.fpSave) Module.fpSave(true, $0);
        },
        static_cast<double>(session->store->generation()));
}

// The quick copy of the saves, written by the page (0 written, 1 refused, 2 a newer one stored).
BrowserStore::Mirror mirrorToBrowser(const std::string& copy, std::uint64_t generation) {
    const int done = EM_ASM_INT({ return Module.fpMirror ? Module.fpMirror(UTF8ToString($0), $1) : 1; }, copy.c_str(),
                                static_cast<double>(generation));
    return done == 0 ? BrowserStore::Mirror::Written : done == 2 ? BrowserStore::Mirror::Stale : BrowserStore::Mirror::Failed;
}

// What keeps the game from starting, on the page instead of its loading note.
int fail(const std::string& why, int code) {
    std::fprintf(stderr, "floatpark: %s\n", why.c_str());
    EM_ASM(
        {
            if (Module.fpFailed) Module.fpFailed(UTF8ToString($0));
        },
        why.c_str());
    return code;
}

// Another tab plays now, or asked to: this one has stopped for good (the page offers to play here).
void stopHere() {
    Session& s = *session;
    if (s.ended) return;
    s.ended = true;
    if (s.store) s.store->stop();
    emscripten_cancel_main_loop();
    EM_ASM({
        if (Module.fpElsewhere) Module.fpElsewhere();
    });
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
    auto inset = [&](int side) {
        return scale * static_cast<float>(EM_ASM_DOUBLE({ return Module.fpSafe ? Module.fpSafe[$0] : 0; }, side));
    };
    s.game->setSafeArea(inset(0), inset(1), inset(2), inset(3));
}

void endSession() {
    Session& s = *session;
    if (s.ended) return;
    s.ended = true;
    emscripten_cancel_main_loop();
    s.game->finish();
    s.store->flush();
    saveToBrowser();
    std::fprintf(stderr, "floatpark: stopped (%d)\n", s.game->code());
}

// The page's loading note shows how far the start has come (index.html), between 0 and 1.
void showProgress(double done) {
    EM_ASM(
        {
            if (Module.fpProgress) Module.fpProgress($0);
        },
        done);
}

// A start that cannot go on: the loop stops where it is and the page says why.
void stopStarting(Session& s, int code) {
    s.ended = true;
    emscripten_cancel_main_loop();
    fail(s.failure.empty() ? "the game stopped while starting" : s.failure, code);
    std::fprintf(stderr, "floatpark: stopped (%d)\n", code);
}

bool openStore(Session& s);
bool openWindow(Session& s);

// The start is cut into parts, one per animation frame, so that the page paints its progress
// between them and no single task holds the page for the whole start: the store, the canvas and
// its context, the renderer's programs asked for with the font and the sound, the programs checked
// and the font's glyphs drawn in a few milliseconds a frame, the first scene. The first frame then
// loads the saved level, and the next draws it. Returns the program's exit code once the start
// has failed (3: the data, 4: the canvas), 0 while it goes on.
constexpr int kStartParts = 5;
int startPart(Session& s) {
    switch (s.startPart) {
        case 0:
            showProgress(0.2);
            ++s.startPart;
            return openStore(s) ? 0 : 3;
        case 1:
            showProgress(0.3);
            ++s.startPart;
            return openWindow(s) ? 0 : 4;
        case 2: {
            WindowGame::Setup setup{
                s.options.font, {}, s.options.autoplay ? windowAutoplay() : nullptr, WindowEnvironment::read()};
            setup.inParts = true;
            s.game = WindowGame::open(s.window, s.options, *s.services, std::move(setup));
            if (!s.game) {
                s.failure = "the game's drawing, font or sound cannot be set up";
                return 4;
            }
            showProgress(0.4);
            ++s.startPart;
            return 0;
        }
        case 3:
            switch (s.game->prepare()) {
                case WindowGame::Prepared::Failed: s.failure = "the game's drawing cannot be set up"; return 4;
                case WindowGame::Prepared::Ready: ++s.startPart; break;
                case WindowGame::Prepared::More:
                    // The bar creeps on while the font's glyphs go in.
                    s.preparedParts = std::min(s.preparedParts + 1, 40);
                    break;
            }
            showProgress(0.4 + 0.3 * s.preparedParts / 40.0);
            return 0;
        case 4:
            ++s.startPart;
            if (!s.game->start()) {
                s.failure = "the game's data cannot be read";
                return 3;
            }
            EM_ASM({
                if (Module.fpStarted) Module.fpStarted();
            });
            showProgress(0.8);
            return 0;
    }
    return 0;
}

void frame() {
    Session& s = *session;
    if (s.ended) return;
    if (s.startPart < kStartParts) {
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
    // A newer copy of the saves was stored by another tab: this one is behind and stops.
    if (s.store->stopped()) stopHere();
    else if (!going) endSession();
}


bool openStore(Session& s) {
    try {
        prepareDataDir(*s.options.dataDir);
        s.logFile = std::make_unique<LogFile>(*s.options.dataDir / "debug.log");
        s.logFile->attach(s.log);
    } catch (const DataDirError& e) {
        std::fprintf(stderr, "floatpark: %s\n", e.what());
    }
    std::unique_ptr<Store> file;
    if (s.browserStorage) {
        try {
            SqliteStoreOptions storeOptions;
            storeOptions.commitEveryFrames = 30;  // as on the desktop: half a second's writes together
            storeOptions.onCommitted = saveToBrowser;
            file = openSqliteStore(*s.options.dataDir / "progress.db", s.log, storeOptions);
        } catch (const StoreOpenError& e) {
            s.log.error(e.what());
            std::fprintf(stderr, "floatpark: %s\n", e.what());
        }
    }
    // The newer of the two copies is played on; the file takes the quick copy when that is newer
    // (the page was closed before IndexedDB had the last of it).
    const auto storedGeneration = static_cast<std::uint64_t>(EM_ASM_DOUBLE({ return Module.fpStoredGeneration || 0; }));
    std::optional<SavedCopy> quick;
    if (char* text = static_cast<char*>(EM_ASM_PTR({ return Module.fpQuickCopy ? stringToNewUTF8(Module.fpQuickCopy) : 0; }))) {
        quick = readSavedCopy(text);
        std::free(text);
    }
    SavedCopy start;
    bool fileBehind = false;
    if (file && !(quick && quick->generation > storedGeneration)) {
        start.values = sqliteStoreValues(*file);
        start.generation = std::max(storedGeneration, quick ? quick->generation : 0);
    } else if (quick) {
        start = std::move(*quick);
        if (file) {
            file->clear();
            for (const auto& [key, value] : start.values.all()) {
                if (const long long* i = std::get_if<long long>(&value)) file->setInt(key, static_cast<int>(*i));
                else if (const double* f = std::get_if<double>(&value)) file->setFloat(key, static_cast<float>(*f));
                else file->setString(key, std::get<std::string>(value));
            }
            fileBehind = true;
            s.log.info("the quick copy of the saves is newer than IndexedDB's (generation " + std::to_string(start.generation) +
                       " over " + std::to_string(storedGeneration) + "); playing on it");
        }
    }
    const bool fileOk = file != nullptr;
    s.store = std::make_unique<BrowserStore>(std::move(file), std::move(start), mirrorToBrowser);
    if (s.options.reset) s.store->clear();
    // This tab's first generation: any older tab's later write is refused from now on.
    s.store->claim();
    if (fileBehind || s.options.reset) s.store->flush();
    // Private browsing, a full quota, a broken database: the game plays on and says so.
    if (!fileOk) s.log.warning("the browser's storage cannot be used; progress is kept in the quick copy at most");
    EM_ASM(
        {
            if (Module.fpStorageOpened) Module.fpStorageOpened($0);
        },
        fileOk ? 1 : 0);
    try {
        s.analyticsFile = std::make_unique<FileAnalytics>(*s.options.dataDir / "analytics.jsonl", &s.log);
    } catch (const std::runtime_error& e) {
        s.failure = e.what();
        return false;
    }
    s.analytics = std::make_unique<SessionAnalytics>(*s.analyticsFile);
    s.services.emplace(Services{*s.options.dataDir, *s.options.assets, *s.store, *s.analytics, s.log});
    return true;
}

bool openWindow(Session& s) {
    glfwSetErrorCallback([](int, const char* text) { std::fprintf(stderr, "floatpark: window: %s\n", text); });
    if (glfwInit() != GLFW_TRUE) {
        s.failure = "the page cannot make its canvas";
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
        s.failure = "此浏览器不支持 WebGL 2。 This browser has no WebGL 2.";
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
    session->store->flush();
    saveBeforeLeaving();
}

// Shown again after a hide: a new session for the analytics.
EMSCRIPTEN_KEEPALIVE void fp_page_shown() {
    using namespace fp;
    if (!session || !session->game || session->ended) return;
    session->analytics->resume(formatInt(session->store->getInt("PlayerLevel", 1)));
}

// Another tab takes the game over: with `write`, what a quit saves is saved first (the page then
// copies it to IndexedDB before it lets the lock go); without, this tab stops writing at once. A
// tab still starting stops as well.
EMSCRIPTEN_KEEPALIVE void fp_hand_over(int write) {
    using namespace fp;
    if (!session || session->ended) return;
    if (write && session->game) {
        session->game->lostFocus();
        session->game->finish();
    }
    if (write && session->store) {
        session->store->flush();
        saveBeforeLeaving();
    }
    stopHere();
}

// For the page's tests: where the player stands, as "x y z" (empty before the level is there).
EMSCRIPTEN_KEEPALIVE const char* fp_player_position() {
    using namespace fp;
    static std::string text;
    text.clear();
    if (!session || !session->game) return text.c_str();
    Scene* scene = session->game->engine().scene();
    SceneObject* player = scene ? scene->findByName("Player") : nullptr;
    if (!player && scene) player = scene->findByTag(Tag::Player);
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
    std::ostringstream out, err;
    const CommandLine commandLine = parseCommandLine(argc, args.data(), out, err);
    if (!commandLine.options) return fail("the page's words cannot be read: " + err.str(), commandLine.exitCode);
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
