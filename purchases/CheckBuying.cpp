#include "purchases/CheckBuying.h"

#include "core/GameManager.h"
#include "purchases/Purchase.h"

namespace fp {

void CheckBuying::describe(FieldList<CheckBuying>& f) { f.add("dontCheck", &CheckBuying::dontCheck); }

void CheckBuying::onCreated() { shared = this; }

// Switching a zone on runs its enable hooks; walk a copy so that nothing they do to the list
// disturbs the walk.
static std::vector<Handle<Purchase>> zonesLastFirst() {
    if (!GameManager::gm) return {};
    auto list = GameManager::gm->purchaseList;
    return {list.rbegin(), list.rend()};
}

void CheckBuying::CheckBuy() {
    if (dontCheck) return;
    for (auto& zone : zonesLastFirst())
        if (zone && !zone->isFinish) zone->object().setActive(true);
}

void CheckBuying::CloseAll() {
    for (auto& zone : zonesLastFirst())
        if (zone) zone->object().setActive(false);
}

void CheckBuying::OpenAll() {
    for (auto& zone : zonesLastFirst())
        if (zone) zone->object().setActive(true);
}

}  // namespace fp
