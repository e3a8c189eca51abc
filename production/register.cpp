/*
 * Takes the component registry and leaves it unchanged, adding no entries.
 */
#include "core/registration.h"
#include "platform/registry.h"

namespace fp {

void registerProductionComponents(ComponentRegistry& r) {
    (void)r;
}

}  // namespace fp
