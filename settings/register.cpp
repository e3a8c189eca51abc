/*
 * Registers the settings components by name; CustomEventManager and SoundManager also pass a
 * number, which SettingScript leaves out.
 */
#include "core/registration.h"
#include "platform/registry.h"
#include "settings/CustomEventManager.h"
#include "settings/SettingScript.h"
#include "settings/SoundManager.h"

namespace fp {

void registerSettingsComponents(ComponentRegistry& r) {
    r.add<CustomEventManager>("CustomEventManager", 4);
    r.add<SoundManager>("SoundManager", 5);
    r.add<SettingScript>("SettingScript");
}

}  // namespace fp
