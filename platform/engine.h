#pragma once
// The engine: the services every scene uses (clock, random generator, log, store, analytics,
// sound, input, assets) and the running scene with loading by build index.
//
// Components reach the services through their scene (Component::engine(), store(), random(), ...).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/analytics.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/store.h"

namespace fp {

// A raw 64-bit draw as a number in [0, 1), from its top 53 bits.
double unitDraw(uint64_t bits);

// The one random generator of the game.
class Random {
public:
    explicit Random(uint64_t seed = 1) : gen_(seed) {}
    void seed(uint64_t s) { gen_.seed(s); }
    // Uniform in [a, b].
    float range(float a, float b);
    // Uniform integer from a to b - 1 (a when b <= a).
    int rangeInt(int a, int b);
    float value() { return range(0, 1); }
    // A uniformly random orientation.
    Quat rotation();
    Vec3 insideUnitSphere();

private:
    std::mt19937_64 gen_;
};

// Sounds the game plays; the window front end makes them heard, headless runs record them.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    virtual void play(const std::string& clip, float volume) = 0;
    // The same, heard from where it happens in the world (an output in stereo places it left or
    // right by where that point is on the screen).
    virtual void playAt(const std::string& clip, float volume, Vec3 where) {
        (void)where;
        play(clip, volume);
    }
    float volume = 1;                 // the global output volume
    std::vector<std::string> played;  // every clip asked for, for tests (bounded)
};

class SilentSound : public SoundOutput {
public:
    void play(const std::string& clip, float volume) override;
};

// Builds a scene's objects from its file (platform/loader.h installs one).
using SceneBuilder = std::function<void(Scene& scene, const std::string& file)>;

struct EngineServices {
    Store* store = nullptr;
    Analytics* analytics = nullptr;
    Log* log = nullptr;
    SoundOutput* sound = nullptr;
};

class Engine {
public:
    // Services not given are made in memory.
    explicit Engine(EngineServices services = {}, std::filesystem::path assetsDir = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Store& store() { return *store_; }
    Analytics& analytics() { return *analytics_; }
    Log& log() { return *log_; }
    SoundOutput& sound() { return *sound_; }
    Random& random() { return random_; }
    InputState& input() { return input_; }

    // Clock.
    double time() const { return time_; }
    uint64_t frameCount() const { return frames_; }
    double deltaTime() const;
    int targetFrameRate = -1;
    // The wall clock in unix seconds (the system's unless set): when the game was last played.
    std::function<int64_t()> wallClock;
    int64_t unixTime() const;
    // Whether the game keeps the moment it was last played (headless runs do not: their progress
    // files stay the same from run to run, and they take no time away unless asked).
    bool keepsMomentOfPlay = true;

    // Assets.
    const std::filesystem::path& assetsDir() const { return assetsDir_; }
    // A text asset by name: the file assets/<name> or assets/<name>.csv/.txt/.json; nullopt when
    // there is none. Names never leave the assets folder.
    std::optional<std::string> textAsset(const std::string& name) const;
    // Resolves a file name inside the assets folder; throws LoadError for names that would leave it.
    std::filesystem::path assetPath(const std::string& relative) const;
    // The bytes of assets/<relative>; nullopt when there is no such file. Only a regular file
    // whose real place (links followed) is inside the assets folder is opened: a link leading out
    // of it, a FIFO, a device or a folder throws LoadError ("<path>: /: why"), as does a name
    // that would leave the folder or a file that cannot be read.
    std::optional<std::string> readAsset(const std::string& relative) const;

    // Scenes.
    void setSceneList(std::vector<std::string> files) { sceneList_ = std::move(files); }
    // Reads assets/scenes.json: {"scenes": ["intro.json", "level1.json", ...]}.
    void loadSceneList();
    const std::vector<std::string>& sceneList() const { return sceneList_; }
    int sceneCount() const { return static_cast<int>(sceneList_.size()); }
    void setSceneBuilder(SceneBuilder b) { builder_ = std::move(b); }
    // Asks for the scene at `buildIndex`: the current scene's objects are disabled and destroyed
    // at the end of this frame and the new scene starts on the next frame.
    void loadScene(int buildIndex);
    // Loads and starts it at once (at start-up and in tests).
    void loadSceneNow(int buildIndex);
    // Adopts a scene built by hand (tests).
    Scene& setScene(std::unique_ptr<Scene> scene);
    Scene* scene() const { return scene_.get(); }
    Scene& newScene(std::string name = "scene");

    // One frame of dt seconds: the scene's frame, then a scene load asked for during it, then the
    // store's end of frame (Store::frameDone).
    void step(double dt);
    // Quitting: every live component's quitting hook.
    void quit();

    // Called after every scene switch (the headless runner counts levels with it).
    std::function<void(int buildIndex)> onSceneLoaded;

    // Template objects built from prefabs with their prefab's names, so that a saved scene can
    // name them (the scene loader keeps the list; entries of ended scenes read none).
    struct PrefabTemplate {
        Handle<SceneObject> object;
        std::string prefab;
    };
    std::vector<PrefabTemplate>& prefabTemplates() { return prefabTemplates_; }

private:
    void switchScene();

    std::unique_ptr<Store> ownedStore_;
    std::unique_ptr<Analytics> ownedAnalytics_;
    std::unique_ptr<Log> ownedLog_;
    std::unique_ptr<SoundOutput> ownedSound_;
    Store* store_;
    Analytics* analytics_;
    Log* log_;
    SoundOutput* sound_;
    Random random_;
    InputState input_;
    std::filesystem::path assetsDir_;
    std::vector<std::string> sceneList_;
    SceneBuilder builder_;
    std::unique_ptr<Scene> scene_;
    std::optional<int> pendingScene_;
    double time_ = 0;
    double dt_ = 0;
    uint64_t frames_ = 0;
    std::vector<PrefabTemplate> prefabTemplates_;
};

}  // namespace fp
