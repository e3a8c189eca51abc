/*
 * Registers the custom event sender under its name with the component registry.
 */
#include "core/registration.h"
#include "events/CustomEventManager.h"
#include "platform/registry.h"

namespace fp {

void registerEventsComponents(ComponentRegistry& r) { r.add<CustomEventManager>("CustomEventManager", 4); }

}  // namespace fp
