// Laying out a carried stack of 60 objects (rings, a triple ring and notes), with few tweens
// running (each object tweens to its slot) and past the overload guard (objects snap).
#include <benchmark/benchmark.h>

#include "core/ObjectType.h"
#include "platform/engine.h"
#include "player/PlayerInventory.h"

namespace fp {
namespace {

struct StackField {
    Engine engine;
    Scene& scene = engine.newScene("bench");
    PlayerInventory* inv = nullptr;

    explicit StackField(int busyTweens) {
        auto& holder = scene.create("holder");
        auto& anchor = scene.create("anchor", &holder);
        inv = &holder.add<PlayerInventory>();
        inv->item = Handle<SceneObject>(anchor);
        inv->moneyStackWidth = 4;
        inv->moneyStackHeight = 3;
        inv->maxItem = 100;
        for (int i = 0; i < 60; ++i) {
            auto& o = scene.create("carried", &anchor);
            auto& t = o.add<ObjectType>();
            t.type = i >= 30 ? Types::Type::Money : (i == 10 ? Types::Type::TRIPLERING : Types::Type::SINGLERING);
            t.objectHeight = t.type == Types::Type::Money ? 0.05f : 0.3f;
            inv->items.put(Handle<ObjectType>(t));
        }
        for (int i = 0; i < busyTweens; ++i) {
            auto& o = scene.create("busy");
            tween::moveY(o, 1, 1).pingPong();
        }
        scene.start();
    }
};

void BM_SortItems60(benchmark::State& state) {
    StackField f(static_cast<int>(state.range(0)));
    for (auto _ : state) f.inv->SortItems();
    state.counters["tweens"] = static_cast<double>(f.scene.tweens().running());
}
BENCHMARK(BM_SortItems60)->Arg(0)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fp
