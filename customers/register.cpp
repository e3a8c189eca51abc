/*
 * Leaves the registry passed for the customers components unchanged.
 */
#include "core/registration.h"
#include "platform/registry.h"

namespace fp {

void registerCustomersComponents(ComponentRegistry& r) {
    (void)r;
}

}  // namespace fp
