// Two simulated minutes of every level played by the built-in player: the scene's objects and
// running tweens level off (pools stop growing, nothing piles up), sampled every 5 s and shown
// every 30 s.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "autoplay/AutoPlayer.h"
#include "platform/engine.h"
#include "platform/loader.h"
#include "platform/tween.h"
#include "reliability/program.h"

namespace fp {
namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kMinutes = 2;
// Samples per minute: a burst of notes in flight (a pile of notes collected at once) lasts a
// moment, so each minute is judged by its average over many samples, not by what one instant
// happened to catch.
constexpr int kSamplesPerMinute = 12;

struct Sample {
    size_t objects = 0, tweens = 0;
};

Sample sample(Scene& scene) {
    Sample s;
    for (const SceneObject* o : scene.objects())
        if (!o->isDestroyed()) ++s.objects;
    s.tweens = tween::running(scene);
    return s;
}

// Scene list entries of the assets played (the intro at 0 is not a level).
int levelCount() {
    Engine engine({}, test::playableAssets());
    engine.loadSceneList();
    return engine.sceneCount() - 1;
}

class Soak : public ::testing::TestWithParam<int> {};

TEST_P(Soak, ObjectsAndTweensLevelOffAfterTheFirstMinute) {
    const int level = GetParam();
    if (level > levelCount()) GTEST_SKIP() << "no level " << level << " in " << test::playableAssets();
    Engine engine({}, test::playableAssets());
    installSceneLoader(engine);
    engine.loadSceneList();
    engine.random().seed(static_cast<uint64_t>(level));
    engine.store().setInt("PlayerLevel", level);
    engine.loadSceneNow(level);
    AutoPlayer bot(static_cast<uint64_t>(level));
    const Scene* playing = engine.scene();

    std::vector<Sample> samples;
    for (int frame = 1; frame <= kMinutes * 3600; ++frame) {
        if (engine.scene() != playing) {  // a completed level starts the next one afresh
            playing = engine.scene();
            bot = AutoPlayer(static_cast<uint64_t>(level + frame));
        }
        bot.step(*engine.scene(), engine.input(), kFrame);
        engine.step(kFrame);
        if (frame % (3600 / kSamplesPerMinute) == 0) samples.push_back(sample(*engine.scene()));
    }

    std::string figures;
    for (size_t i = kSamplesPerMinute / 2 - 1; i < samples.size(); i += kSamplesPerMinute / 2)
        figures += " " + std::to_string(samples[i].objects) + "/" + std::to_string(samples[i].tweens);
    RecordProperty("objects_tweens", figures);
    std::printf("level %d objects/tweens every 30 s:%s\n", level, figures.c_str());

    // What the first minute reached is the yardstick: the second may add what a purchase brings
    // (a slide, a worker, their groups), not pile up what each minute of play makes.
    auto peak = [&](size_t from, size_t to, size_t Sample::*field) {
        size_t m = 0;
        for (size_t i = from; i < to && i < samples.size(); ++i) m = std::max(m, samples[i].*field);
        return m;
    };
    auto average = [&](size_t from, size_t to, size_t Sample::*field) {
        size_t sum = 0, n = 0;
        for (size_t i = from; i < to && i < samples.size(); ++i, ++n) sum += samples[i].*field;
        return n ? sum / n : 0;
    };
    for (size_t Sample::*field : {&Sample::objects, &Sample::tweens}) {
        const char* what = field == &Sample::objects ? "objects" : "tweens";
        const size_t firstMinute = average(0, kSamplesPerMinute, field);
        const size_t last = average(samples.size() - kSamplesPerMinute, samples.size(), field);
        EXPECT_LE(last, firstMinute * 3 / 2 + 40) << what << ":" << figures;
    }
    EXPECT_LE(peak(0, samples.size(), &Sample::tweens), 400u) << figures;
}

INSTANTIATE_TEST_SUITE_P(Levels, Soak, ::testing::Range(1, 7),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
}  // namespace fp
