/*
 * Adds the five player component types to the component registry, each under a string equal to its
 * class name, with one call per type.
 */
#include "core/registration.h"
#include "platform/registry.h"
#include "player/Cam.h"
#include "player/PlayerControl.h"
#include "player/PlayerInventory.h"
#include "player/PlayerManager.h"
#include "player/PlayerPool.h"

namespace fp {

void registerPlayerComponents(ComponentRegistry& r) {
    r.add<PlayerInventory>("PlayerInventory");
    r.add<PlayerManager>("PlayerManager");
    r.add<PlayerControl>("PlayerControl");
    r.add<Cam>("Cam");
    r.add<PlayerPool>("PlayerPool");
}

}  // namespace fp
