// The object pool's walks over 500 copies of one template: finding a free copy when all but the
// last are in use, and recycling the oldest copy in use.
#include <benchmark/benchmark.h>

#include "core/ObjectPool.h"
#include "platform/engine.h"
#include "platform/visuals.h"

namespace fp {
namespace {

constexpr int kCopies = 500;

struct PoolField {
    Engine engine;
    Scene& scene = engine.newScene("bench");
    ObjectPool* pool = nullptr;

    PoolField() {
        auto& tmpl = scene.createTemplate("note");
        tmpl.add<Visual>();
        auto& o = scene.create("pool");
        pool = &o.add<ObjectPool>();
        pool->objects = {Handle<SceneObject>(tmpl)};
        pool->amountPool = {kCopies};
        scene.start();
        auto& list = pool->lists[0];
        for (size_t i = 0; i + 1 < list.size(); ++i) list[i]->setActive(true);
    }
};

void BM_PoolFindFree(benchmark::State& state) {
    PoolField f;
    for (auto _ : state) benchmark::DoNotOptimize(f.pool->GetPooledObject(0));
    state.counters["copies"] = static_cast<double>(f.pool->lists[0].size());
}
BENCHMARK(BM_PoolFindFree)->Unit(benchmark::kMicrosecond);

void BM_PoolRecycleOldest(benchmark::State& state) {
    PoolField f;
    for (auto _ : state) {
        SceneObject* o = f.pool->GetPooledActiveObject(0);
        o->setActive(true);
    }
    state.counters["copies"] = static_cast<double>(f.pool->lists[0].size());
}
BENCHMARK(BM_PoolRecycleOldest)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fp
