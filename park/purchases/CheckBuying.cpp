#include "purchases/CheckBuying.h"

#include "core/GameManager.h"
#include "purchases/Purchase.h"

namespace fp {

void CheckBuying::describe(FieldList<CheckBuying>& f) { f.add("dontCheck", &CheckBuying::dontCheck); }

namespace {

// Switching a zone on runs its enable hooks; walk a copy so that nothing they do to the list
// disturbs the walk. Most calls find every zone as wanted already: those walk nothing.
template <class Pick>
void switchZones(const Scene& scene, bool on, Pick pick) {
    const GameManager* gm = scene.single<GameManager>();
    if (!gm) return;
    const std::vector<Handle<Purchase>>& list = gm->list<Purchase>();
    bool change = false;
    for (const Handle<Purchase>& zone : list)
        if (const Purchase* p = zone.get(); p && pick(*p) && p->object().activeSelf() != on) {
            change = true;
            break;
        }
    if (!change) return;
    const std::vector<Handle<Purchase>> lastFirst(list.rbegin(), list.rend());
    for (const Handle<Purchase>& zone : lastFirst)
        if (zone && pick(*zone)) zone->object().setActive(on);
}

}  // namespace

void CheckBuying::CheckBuy() {
    if (dontCheck) return;
    switchZones(scene(), true, [](const Purchase& zone) { return !zone.isFinish; });
}

void CheckBuying::CloseAll() {
    switchZones(scene(), false, [](const Purchase&) { return true; });
}

void CheckBuying::OpenAll() {
    switchZones(scene(), true, [](const Purchase&) { return true; });
}

}  // namespace fp
