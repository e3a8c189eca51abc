/*
 * Registers the level components under their class names, in one call on the given registry.
 */
#include "core/registration.h"
#include "levels/Intro.h"
#include "levels/LevelLoader.h"
#include "levels/LevelSignboard.h"
#include "platform/registry.h"

namespace fp {

void registerLevelsComponents(ComponentRegistry& r) {
    r.add<LevelLoader>("LevelLoader");
    r.add<Intro>("Intro");
    r.add<LevelSignboard>("LevelSignboard");
}

}  // namespace fp
