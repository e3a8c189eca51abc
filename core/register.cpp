/*
 * Adds no component types: the registry passed in is left as it was.
 */
#include "core/registration.h"
#include "platform/registry.h"

namespace fp {

void registerCoreComponents(ComponentRegistry& r) {
    (void)r;
}

}  // namespace fp
