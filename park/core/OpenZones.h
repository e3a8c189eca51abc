#pragma once
// What shows the open purchase zones again (the scene's CheckBuying, above in purchases/): told
// when the coin balance or the open zones change, by the folders below it that cannot include it.
#include "platform/engine.h"

namespace fp {

class OpenZones {
public:
    virtual ~OpenZones() = default;
    virtual void CheckBuy() = 0;
    // The scene's one: its single instance, else the first found in the scene.
    static Component* find(const Scene& scene) {
        OpenZones* zones = scene.single<OpenZones>();
        if (!zones) zones = scene.findFirst<OpenZones>();
        return dynamic_cast<Component*>(zones);
    }
    static OpenZones* of(const Handle<Component>& h) { return h ? dynamic_cast<OpenZones*>(h.get()) : nullptr; }
};

}  // namespace fp
