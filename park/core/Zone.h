#pragma once
// A purchase zone as the folders below purchases/ see it: a component they can hold, switch on and
// off with its object, and put back on the level's list of open zones.
#include "platform/engine.h"

namespace fp {

class GameManager;

class Zone : public Component {
public:
    // Goes on the level registry's list of open zones.
    virtual void listAsOpen(GameManager& gm) = 0;
};

}  // namespace fp
