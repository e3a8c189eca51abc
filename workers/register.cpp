/*
 * Takes the component registry and leaves it as it was.
 */
#include "core/registration.h"
#include "platform/registry.h"

namespace fp {

void registerWorkersComponents(ComponentRegistry& r) {
    (void)r;
}

}  // namespace fp
