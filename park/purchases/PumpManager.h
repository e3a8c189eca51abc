#pragma once
// The locked pump chain: the pump zones are offered one after another.
#include <vector>

#include "platform/engine.h"

namespace fp {

class Purchase;
class CheckBuying;

class PumpManager : public Component {
public:
    std::vector<Handle<Purchase>> lockedPump;
    Handle<CheckBuying> checkBuying;

    static void describe(FieldList<PumpManager>& f);
    void onFirstActive() override;

    // A pump was bought or restored: offer the next one of the chain.
    void UnlockPump(Purchase& _purchase);
};

}  // namespace fp
