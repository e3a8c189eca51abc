#pragma once
// The one sender of custom analytics events; names carry the level they were sent in.
#include <string>

#include "platform/engine.h"

namespace fp {

class CustomEventManager : public Component {
public:
    static void describe(FieldList<CustomEventManager>& f) { (void)f; }

    // Reports "level" + saved level + "-" + eventName, without properties.
    void SendCustomEvent(const std::string& eventName);
    // Reports "level " + level + "-" + eventName (note the space) with one property.
    void SendCustomEventWithData(int level, const std::string& eventName, const std::string& eventPropertiesName,
                                 const std::string& eventPropertiesData);
};

}  // namespace fp
