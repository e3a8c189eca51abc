/*
 * Fills the global component registry by running each module's registration function in turn, once
 * per process however often it is called.
 */
#include "core/registration.h"

#include "platform/register.h"
#include "platform/registry.h"

namespace fp {

void registerGameComponents() {
    static bool done = false;
    if (done) return;
    // Set before the calls below, so a nested call would return at once.
    done = true;
    ComponentRegistry& r = ComponentRegistry::global();
    registerPlatformComponents(r);
    registerCoreComponents(r);
    registerPlayerComponents(r);
    registerProductionComponents(r);
    registerCustomersComponents(r);
    registerMoneyComponents(r);
    registerPurchasesComponents(r);
    registerLevelsComponents(r);
    registerWorkersComponents(r);
    registerGuidanceComponents(r);
    registerEventsComponents(r);
    registerSoundComponents(r);
}

}  // namespace fp
