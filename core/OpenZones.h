#pragma once
// What shows the open purchase zones again (the scene's CheckBuying, above in purchases/): told
// when the coin balance or the open zones change, by the folders below it that cannot include it.
#include "platform/engine.h"

namespace fp {

class OpenZones {
public:
    virtual ~OpenZones() = default;
    virtual void CheckBuy() = 0;
    // The scene's one: the one started last, else the first found in the scene.
    static inline Handle<Component> shared;
    static Component* find(const Scene& scene) {
        if (shared) return shared.get();
        return dynamic_cast<Component*>(scene.findFirst<OpenZones>());
    }
    static OpenZones* of(const Handle<Component>& h) { return h ? dynamic_cast<OpenZones*>(h.get()) : nullptr; }
};

}  // namespace fp
