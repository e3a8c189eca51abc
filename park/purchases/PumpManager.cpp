/*
 * Keeps a chain of locked zones and lists them for sale one at a time. At start the chain is taken
 * off sale, and its head is switched on only when no Producer is listed yet; after that,
 * UnlockPump moves the chain along.
 */
#include "purchases/PumpManager.h"

#include <algorithm>

#include "core/GameManager.h"
#include "production/Producer.h"
#include "purchases/CheckBuying.h"
#include "purchases/Purchase.h"
#include "purchases/zones.h"

namespace fp {

void PumpManager::describe(FieldList<PumpManager>& f) { f.add("lockedPump", &PumpManager::lockedPump); }

void PumpManager::onFirstActive() {
    checkBuying = scene().findFirst<CheckBuying>();
    for (auto& zone : lockedPump) {
        if (!zone) continue;
        RemoveFromPurchaseList(*zone);
        zone->object().setActive(false);
    }
    GameManager* gm = scene().single<GameManager>();
    if (!lockedPump.empty() && lockedPump[0] && gm && gm->list<Producer>().empty()) lockedPump[0]->object().setActive(true);
}

void PumpManager::UnlockPump(Purchase& _purchase) {
    if (!checkBuying) checkBuying = scene().findFirst<CheckBuying>();
    std::erase_if(lockedPump, [&](const Handle<Purchase>& z) { return z.get() == &_purchase; });
    // The bought zone is erased first, so it can't be listed again: with A, B, C, unlocking A
    // lists B and leaves C.
    if (!lockedPump.empty()) {
        if (GameManager* gm = scene().single<GameManager>()) gm->list<Purchase>().push_back(lockedPump[0]);
        lockedPump.erase(lockedPump.begin());
    }
    if (checkBuying) checkBuying->CheckBuy();
}

}  // namespace fp
