// An effect's burst is heard when it starts during play, never while its level is being built.
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/visuals.h"

namespace fp {
namespace {

TEST(Effect, ItsClipSoundsWhenTheBurstStartsDuringPlayOnly) {
    Engine engine;
    Scene& s = engine.newScene();
    SceneObject& atStart = s.create("lit with the level");
    atStart.add<Effect>().clip = "splash";
    SceneObject& later = s.create("pooled splash");
    later.add<Effect>().clip = "splash";
    later.setActive(false);
    Effect& silent = s.create("no clip").add<Effect>();
    s.start();
    s.step(1.0 / 60);
    EXPECT_TRUE(engine.sound().played.empty()) << "bursts lit as the level is built stay silent";

    later.setActive(true);  // taken from a pool: played on enable
    EXPECT_EQ(engine.sound().played, (std::vector<std::string>{"splash"}));
    atStart.get<Effect>()->play();
    silent.play();
    EXPECT_EQ(engine.sound().played, (std::vector<std::string>{"splash", "splash"}));
}

}  // namespace
}  // namespace fp
