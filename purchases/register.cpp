/*
 * Defines the registration hook for the purchases components, which leaves the registry unchanged.
 */
#include "core/registration.h"
#include "platform/registry.h"

namespace fp {

void registerPurchasesComponents(ComponentRegistry& r) {
    (void)r;
}

}  // namespace fp
