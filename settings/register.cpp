#include "core/registration.h"
#include "platform/registry.h"

namespace fp {

void registerSettingsComponents(ComponentRegistry& r) {
    (void)r;
}

}  // namespace fp
