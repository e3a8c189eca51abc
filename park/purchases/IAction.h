#pragma once
// The action of a purchase zone: what buying the zone does, and how it comes back from saved
// progress at level start.
#include "platform/object.h"

namespace fp {

class IAction : public Component {
public:
    // The zone's price has been paid (once per sale).
    virtual void Result() = 0;
    // Replays the bought state from saved progress.
    virtual void Check() = 0;
};

}  // namespace fp
