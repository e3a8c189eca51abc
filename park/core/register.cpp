#include "core/GameManager.h"
#include "core/ObjectType.h"
#include "core/registration.h"
#include "platform/registry.h"
#include "core/ObjectPool.h"

namespace fp {

void registerCoreComponents(ComponentRegistry& r) {
    // Scene-wide single instances are created first, in this rank order:
    // GameManager 0, ConsumerManager 1, ObjectPool 2, CheckBuying 3, CustomEventManager 4,
    // SoundManager 5.
    r.add<GameManager>("GameManager", 0);
    r.add<ObjectType>("ObjectType");
    r.add<ObjectPool>("ObjectPool", 2);
}

}  // namespace fp
