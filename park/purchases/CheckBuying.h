#pragma once
// Shows the open purchase zones again whenever the coin balance changes.
#include "core/OpenZones.h"
#include "platform/engine.h"

namespace fp {

class CheckBuying : public Component, public OpenZones {
public:
    bool dontCheck = false;

    static void describe(FieldList<CheckBuying>& f);

    // Switches on every listed zone that is not finished (unless dontCheck).
    void CheckBuy() override;
    // Switches every listed zone off / on (finished ones included); for the tutorials.
    void CloseAll();
    void OpenAll();
};

}  // namespace fp
