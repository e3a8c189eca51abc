#pragma once
// Shows the open purchase zones again whenever the coin balance changes.
#include "platform/engine.h"

namespace fp {

class CheckBuying : public Component {
public:
    static inline Handle<CheckBuying> shared;
    bool dontCheck = false;

    static void describe(FieldList<CheckBuying>& f);
    void onCreated() override;

    // Switches on every listed zone that is not finished (unless dontCheck).
    void CheckBuy();
    // Switches every listed zone off / on (finished ones included); for the tutorials.
    void CloseAll();
    void OpenAll();
};

}  // namespace fp
