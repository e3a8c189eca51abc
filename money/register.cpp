/*
 * Fills the hook for money components without registering any: the registry is left untouched.
 */
#include "core/registration.h"
#include "platform/registry.h"

namespace fp {

void registerMoneyComponents(ComponentRegistry& r) {
    (void)r;
}

}  // namespace fp
