/*
 * Takes the component registry and leaves it unchanged, registering no types.
 */
#include "core/registration.h"
#include "platform/registry.h"

namespace fp {

void registerPlayerComponents(ComponentRegistry& r) {
    (void)r;
}

}  // namespace fp
