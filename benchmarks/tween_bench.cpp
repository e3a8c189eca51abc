// Tweens: one pass over 300 and 3000 running tweens, and cancelling one object's tweens among
// them (which must cost the same whatever the number of other tweens).
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/engine.h"

namespace fp {
namespace {

struct TweenField {
    Engine engine;
    Scene& scene = engine.newScene("bench");
    std::vector<SceneObject*> objects;

    explicit TweenField(int count) {
        for (int i = 0; i < count; ++i) {
            auto& o = scene.create("t");
            objects.push_back(&o);
            restart(o, i);
        }
        scene.start();
    }
    // Two tweens per object, as a carried ring has (its move and a bob).
    static void restart(SceneObject& o, int i) {
        tween::moveLocal(o, {0, 1.0f + static_cast<float>(i % 7), 0}, 0.5f).pingPong();
        tween::scale(o, {1.2f, 1.2f, 1.2f}, 0.25f).pingPong();
    }
};

void BM_TweenUpdate(benchmark::State& state) {
    TweenField f(static_cast<int>(state.range(0)) / 2);
    for (auto _ : state) f.scene.tweens().update(1.0f / 60);
    state.counters["tweens"] = static_cast<double>(f.scene.tweens().running());
}
BENCHMARK(BM_TweenUpdate)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

// Cancel one object's tweens and start them again (the layout of a stack does this per object).
void BM_TweenCancelObject(benchmark::State& state) {
    TweenField f(static_cast<int>(state.range(0)) / 2);
    size_t k = 0;
    for (auto _ : state) {
        SceneObject& o = *f.objects[k];
        tween::cancel(o);
        TweenField::restart(o, static_cast<int>(k));
        k = (k + 1) % f.objects.size();
    }
    state.counters["tweens"] = static_cast<double>(f.scene.tweens().running());
}
BENCHMARK(BM_TweenCancelObject)->Arg(300)->Arg(3000)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace fp
