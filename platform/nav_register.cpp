/*
 * Registers WalkAgent with the component registry under its own name.
 */
#include "platform/nav.h"
#include "platform/registry.h"

namespace fp {

void registerNavComponents(ComponentRegistry& r) { r.add<WalkAgent>("WalkAgent"); }

}  // namespace fp
