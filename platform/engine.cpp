/*
 * Supplies the random draws, asset reading, scene loading and frame step that the rest of the game
 * runs on. Asset names are checked as text by assetPath and then against the real file system by
 * readAsset. A scene change is only noted by loadScene; step carries it out after the current
 * scene has finished its frame, so a scene is not destroyed while its own code is running.
 * Components reach these services through their scene.
 */
#include "platform/engine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/loader.h"
#include "platform/nav.h"
#include "platform/physics.h"

namespace fp {

// The ranges are mapped from the generator's raw 64-bit draws here rather than by the standard
// library's distributions, whose algorithms differ from one standard library to another: a seed
// then plays the same game whichever library the program was built with.
double unitDraw(uint64_t bits) { return static_cast<double>(bits >> 11) * 0x1.0p-53; }

float Random::range(float a, float b) {
    // Equal or reversed bounds return a without using a draw, so the sequence does not advance.
    if (b <= a) return a;
    const double lo = a, hi = b;
    // A draw of 0.25 between 2 and 4 gives 2.5. Narrowing to float can round a value just under b
    // up to b itself, so callers must allow for the upper bound.
    return static_cast<float>(std::min(lo + (hi - lo) * unitDraw(gen_()), hi));
}

int Random::rangeInt(int a, int b) {
    if (b <= a) return a;
    // Widened before subtracting, because the distance between two ints can overflow an int.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    // Draws past the last whole multiple of the span are redrawn, so every value is as likely.
    const uint64_t limit = std::numeric_limits<uint64_t>::max() - std::numeric_limits<uint64_t>::max() % span;
    uint64_t x = gen_();
    while (x >= limit) x = gen_();
    // b itself is left out: for 5 and 8 the span is 3, and a draw of 10 gives 5 + 1 = 6.
    return static_cast<int>(static_cast<int64_t>(a) + static_cast<int64_t>(x % span));
}

Quat Random::rotation() {
    // Uniform over the sphere of unit quaternions.
    const double u1 = unitDraw(gen_()), u2 = unitDraw(gen_()), u3 = unitDraw(gen_());
    // The squares of s1 and s2 add up to 1, so the result has unit length without being
    // normalised.
    double s1 = std::sqrt(1 - u1), s2 = std::sqrt(u1);
    double t1 = 2 * M_PI * u2, t2 = 2 * M_PI * u3;
    return Quat{static_cast<float>(s1 * std::sin(t1)), static_cast<float>(s1 * std::cos(t1)),
                static_cast<float>(s2 * std::sin(t2)), static_cast<float>(s2 * std::cos(t2))};
}

Vec3 Random::insideUnitSphere() {
    for (;;) {
        // Points of the cube outside the sphere are thrown away, which keeps the rest evenly
        // spread; about 52% of tries are kept. Braces evaluate left to right, so x, y and z take
        // their draws in a fixed order.
        Vec3 v{range(-1, 1), range(-1, 1), range(-1, 1)};
        if (v.lengthSquared() <= 1) return v;
    }
}

void SilentSound::play(const std::string& clip, float) {
    // Bounds the memory of a long run: at 10001 entries the oldest 5000 go, and the newest stay in
    // order.
    if (played.size() > 10000) played.erase(played.begin(), played.begin() + 5000);
    played.push_back(clip);
}

Engine::Engine(EngineServices s, std::filesystem::path assetsDir) : assetsDir_(std::move(assetsDir)) {
    // A default is created only for a service that was not given. Given services stay with the
    // caller and must outlive the engine, whose destructor still ends a scene that may use them.
    if (!s.store) ownedStore_ = makeMemoryStore();
    if (!s.analytics) ownedAnalytics_ = std::make_unique<MemoryAnalytics>();
    if (!s.log) ownedLog_ = std::make_unique<Log>();
    if (!s.sound) ownedSound_ = std::make_unique<SilentSound>();
    store_ = s.store ? s.store : ownedStore_.get();
    analytics_ = s.analytics ? s.analytics : ownedAnalytics_.get();
    log_ = s.log ? s.log : ownedLog_.get();
    sound_ = s.sound ? s.sound : ownedSound_.get();
}

Engine::~Engine() {
    // Ended and destroyed here, while the services and other members still exist for components
    // that use them on the way out.
    if (scene_) scene_->end();
    scene_.reset();
}

double Engine::deltaTime() const { return scene_ ? scene_->deltaTime() : dt_; }

int64_t Engine::unixTime() const {
    if (wallClock) return wallClock();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::filesystem::path Engine::assetPath(const std::string& relative) const {
    std::filesystem::path rel(relative);
    // Joining an absolute path onto the assets folder would discard the folder, so such names are
    // refused first.
    if (relative.empty() || rel.is_absolute() || rel.has_root_name() || rel.has_root_directory())
        throw LoadError(relative + ": not a name inside the assets folder");
    // Whole parts are compared, so "a..b" passes, while "a/../b" is refused even though it would
    // stay inside.
    for (const auto& part : rel)
        if (part == "..") throw LoadError(relative + ": not a name inside the assets folder");
    return assetsDir_ / rel;
}

namespace {

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// `inner` lies in `outer` (both absolute and without links or dot segments).
bool isInside(const std::filesystem::path& inner, const std::filesystem::path& outer) {
    auto o = outer.begin(), i = inner.begin();
    for (; o != outer.end(); ++o, ++i) {
        if (o->empty()) continue;  // a trailing separator
        // Comparing part by part keeps "/data/assets2" from counting as inside "/data/assets",
        // which a plain text prefix test would allow.
        if (i == inner.end() || *i != *o) return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> Engine::readAsset(const std::string& relative) const {
    const std::filesystem::path p = assetPath(relative);
    const std::string shown = p.string();
    // This always throws; the return type only lets it be used in return statements.
    auto refuse = [&](const std::string& why) -> std::optional<std::string> { throw LoadError(shown + ": /: " + why); };
    std::error_code ec;
    // Does not follow a final link, so a missing file ends here with nullopt, while a dangling
    // link goes on to canonical.
    const auto status = std::filesystem::symlink_status(p, ec);
    if (ec || !std::filesystem::exists(status)) return std::nullopt;
    // Links are followed only as far as the folder reaches.
    const std::filesystem::path real = std::filesystem::canonical(p, ec);
    if (ec) return std::nullopt;  // a dangling link: no such file
    const std::filesystem::path root = std::filesystem::canonical(assetsDir_.empty() ? "." : assetsDir_, ec);
    if (ec || !isInside(real, root)) return refuse("a link to " + real.string() + ", outside the assets folder");
    // Opened without waiting (a FIFO would block the open itself) and checked before reading.
    const int fd = ::open(real.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return refuse(std::string("cannot be read (") + std::strerror(errno) + ")");
    struct stat st {};
    // Checks the opened descriptor and not the path, so the file tested is the one that gets read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const mode_t mode = st.st_mode;
        ::close(fd);
        return refuse(std::string(kindOf(mode)) + ", not a regular file");
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, static_cast<size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            // Copied before close, which may overwrite errno. An interrupted read (EINTR) does not
            // come here and is simply tried again.
            const int err = errno;
            ::close(fd);
            return refuse(std::string("cannot be read (") + std::strerror(err) + ")");
        }
    }
    ::close(fd);
    return bytes;
}

std::optional<std::string> Engine::textAsset(const std::string& name) const {
    // The exact name wins, then the extensions in this order: "levels" is tried before
    // "levels.csv". A name outside the folder gives nullopt, but a LoadError from readAsset passes
    // through to the caller.
    for (const char* ext : {"", ".csv", ".txt", ".json"}) {
        std::filesystem::path p;
        try {
            p = assetPath(name + ext);
        } catch (const LoadError&) {
            return std::nullopt;
        }
        std::error_code ec;
        if (std::filesystem::is_directory(p, ec)) continue;  // "Name" the folder beside "Name.csv"
        if (auto text = readAsset(name + ext)) return text;
    }
    return std::nullopt;
}

void Engine::loadSceneList() {
    const std::filesystem::path p = assetsDir_ / "scenes.json";
    const std::optional<std::string> text = readAsset("scenes.json");
    if (!text) throw LoadError(p.string() + ": /: cannot be read");
    const Json j = parseAssetJson(*text, p.string());
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array() || j["scenes"].empty())
        throw LoadError(p.string() + ": /scenes: expected a non-empty array of scene file names");
    std::vector<std::string> list;
    for (size_t i = 0; i < j["scenes"].size(); ++i) {
        const auto& e = j["scenes"][i];
        std::string where = p.string() + ": /scenes/" + std::to_string(i) + ": ";
        if (!e.is_string()) throw LoadError(where + "expected a scene file name");
        std::string name = e.get<std::string>();
        // Only the form of the name is checked; whether the file exists is not tested here.
        try {
            (void)assetPath(name);
        } catch (const LoadError&) {
            throw LoadError(where + "\"" + name + "\" is not a name inside the assets folder");
        }
        list.push_back(name);
    }
    // Replaced only after each entry has passed, so a bad list leaves the earlier one in place.
    sceneList_ = std::move(list);
}

Scene& Engine::setScene(std::unique_ptr<Scene> scene) {
    // The old scene ends before it is replaced. The new one must not be null and is not started
    // here.
    if (scene_) scene_->end();
    scene_ = std::move(scene);
    return *scene_;
}

Scene& Engine::newScene(std::string name) { return setScene(std::make_unique<Scene>(*this, std::move(name))); }

// A second request in the same frame replaces the first, and the index is not checked until the
// switch.
void Engine::loadScene(int buildIndex) { pendingScene_ = buildIndex; }

void Engine::loadSceneNow(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCount())
        throw LoadError("scene list: no scene at build index " + std::to_string(buildIndex));
    if (!builder_) throw LoadError("no scene builder installed");
    // Built beside the running scene, so if the builder throws, the current scene is still in
    // place.
    auto next = std::make_unique<Scene>(*this, sceneList_[static_cast<size_t>(buildIndex)], buildIndex);
    // Nothing of a half-built scene runs: the builder throws before start.
    builder_(*next, sceneList_[static_cast<size_t>(buildIndex)]);
    if (scene_) scene_->end();
    scene_.reset();
    scene_ = std::move(next);
    scene_->start();
    if (onSceneLoaded) onSceneLoaded(buildIndex);
}

void Engine::switchScene() {
    int index = *pendingScene_;
    // Cleared before loading, so a request made while the new scene starts is kept for a later
    // step, and a load that throws is not repeated on the next frame.
    pendingScene_.reset();
    loadSceneNow(index);
}

void Engine::step(double dt) {
    dt_ = dt;
    time_ += dt;
    ++frames_;
    if (scene_) scene_->step(dt);
    // Key presses last for one scene step. They are cleared before a switch, so a scene that
    // starts now does not see the press that led to it.
    input_.keysDown.clear();
    if (pendingScene_) switchScene();
    // Comes after the switch, so the frame's end for the store also follows the new scene's start.
    store_->frameDone();
}

void Engine::quit() {
    if (scene_) scene_->quit();
}

Engine& Component::engine() const { return scene().engine(); }
Store& Component::store() const { return scene().engine().store(); }
Log& Component::debugLog() const { return scene().engine().log(); }
Random& Component::random() const { return scene().engine().random(); }
double Component::deltaTime() const { return scene().deltaTime(); }
bool Component::keyDown(int key) const { return scene().engine().input().keysDown.count(key) > 0; }

}  // namespace fp
