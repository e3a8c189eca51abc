/*
 * Enters the sound components into the registry by name, SoundManager with an extra argument of 5.
 */
#include "core/registration.h"
#include "platform/registry.h"
#include "sound/SettingScript.h"
#include "sound/SoundManager.h"

namespace fp {

void registerSoundComponents(ComponentRegistry& r) {
    r.add<SoundManager>("SoundManager", 5);
    r.add<SettingScript>("SettingScript");
}

}  // namespace fp
