#include "events/CustomEventManager.h"

#include "core/SaveKeys.h"
#include "platform/numbers.h"

namespace fp {

void CustomEventManager::SendCustomEvent(const std::string& eventName) {
    // The level is read at the moment of sending, so events sent while a level completes still
    // carry that level's number.
    const int level = SaveKeys::PlayerLevel.read(engine());
    engine().analytics().custom("level" + formatInt(level) + "-" + eventName);
}

void CustomEventManager::SendCustomEventWithData(int level, const std::string& eventName, const std::string& eventPropertiesName,
                                                 const std::string& eventPropertiesData) {
    engine().analytics().custom("level " + formatInt(level) + "-" + eventName, {{eventPropertiesName, eventPropertiesData}});
}

}  // namespace fp
