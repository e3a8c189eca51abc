/*
 * Leaves the registry passed for the guidance components unchanged.
 */
#include "core/registration.h"
#include "platform/registry.h"

namespace fp {

void registerGuidanceComponents(ComponentRegistry& r) {
    (void)r;
}

}  // namespace fp
