// The one-shot sound player and the sound toggle.
#include <gtest/gtest.h>

#include "core/SaveKeys.h"
#include "platform/engine.h"
#include "platform/visuals.h"
#include "sound/SettingScript.h"
#include "sound/SoundManager.h"

namespace fp {
namespace {

// The same clip is asked for twice with no frame stepped in between, and both requests must appear
// in `played`, in order: a repeat neither replaces nor suppresses the first.
TEST(SoundManager, PlaysClipsOnItsSourceOverlapping) {
    Engine engine;
    Scene& s = engine.newScene();
    SceneObject& o = s.create("sound");
    o.add<SoundSource>();
    o.add<SoundManager>();
    s.start();
    SoundManager* sound = s.single<SoundManager>();
    ASSERT_TRUE(sound);
    sound->PlaySound("buy");
    sound->PlaySound("buy");
    EXPECT_EQ(engine.sound().played, (std::vector<std::string>{"buy", "buy"}));
}

// The engine exists from construction but the scene only from `start()`, so a test can write to
// the store in between; the pointers stay null until then.
struct SettingsScene {
    Engine engine;
    Scene* s = nullptr;
    SettingScript* settings = nullptr;
    SceneObject* on = nullptr;
    SceneObject* off = nullptr;
    void start() {
        s = &engine.newScene();
        on = &s->create("on");
        off = &s->create("off");
        settings = &s->create("button").add<SettingScript>();
        // Both faces are assigned before the scene starts, since the tests expect the right one to
        // be showing as soon as `start()` returns.
        settings->soundOnSprite = on;
        settings->soundOffSprite = off;
        s->start();
    }
};

TEST(SettingScript, NothingSavedMeansSoundOnWithTheOnFace) {
    SettingsScene f;
    f.start();
    EXPECT_TRUE(f.settings->soundIsOn());
    EXPECT_EQ(f.engine.sound().volume, 1.0f);
    EXPECT_TRUE(f.on->activeSelf());
    EXPECT_FALSE(f.off->activeSelf());
}

TEST(SettingScript, ASavedChoiceIsAppliedAtStart) {
    SettingsScene f;
    f.engine.store().setInt("SoundOn", 0);
    f.start();
    EXPECT_FALSE(f.settings->soundIsOn());
    EXPECT_EQ(f.engine.sound().volume, 0.0f);
    EXPECT_FALSE(f.on->activeSelf());
    EXPECT_TRUE(f.off->activeSelf());
}

TEST(SettingScript, PressingTwiceRestoresTheStartingChoice) {
    SettingsScene f;
    f.start();
    f.settings->OpenCloseSound();
    // The fallback of -1 tells a saved 0 from a key that was never written.
    EXPECT_EQ(f.engine.store().getInt("SoundOn", -1), 0);
    EXPECT_EQ(f.engine.sound().volume, 0.0f);
    EXPECT_TRUE(f.off->activeSelf());
    EXPECT_FALSE(f.on->activeSelf());
    f.settings->OpenCloseSound();
    EXPECT_EQ(f.engine.store().getInt("SoundOn", -1), 1);
    EXPECT_EQ(f.engine.sound().volume, 1.0f);
    EXPECT_TRUE(f.on->activeSelf());
    EXPECT_FALSE(f.off->activeSelf());
}

TEST(SettingScript, TheChoiceSurvivesLevelCompletion) {
    SettingsScene f;
    f.engine.store().setInt("SoundOn", 0);
    // Clearing comes between the save and the start: were `SoundOn` cleared too, the setting would
    // fall back to on at volume 1, as with an empty store, and both checks would fail.
    SaveKeys::clearForNextLevel(f.engine);
    f.start();
    EXPECT_FALSE(f.settings->soundIsOn());
    EXPECT_EQ(f.engine.sound().volume, 0.0f);
}

}  // namespace
}  // namespace fp
