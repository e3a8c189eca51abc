/*
 * Holds small helpers for zones that leave the sale list, pop up or report an event; a missing
 * manager makes the call do nothing.
 */
#include "purchases/zones.h"

#include <algorithm>

#include "core/GameManager.h"
#include "events/CustomEventManager.h"
#include "purchases/Purchase.h"

namespace fp {

void RemoveFromPurchaseList(Purchase& zone) {
    GameManager* gm = zone.scene().single<GameManager>();
    if (!gm) return;
    // Compares by address, so an emptied handle matches no zone and stays listed.
    std::erase_if(gm->list<Purchase>(), [&](const Handle<Purchase>& z) { return z.get() == &zone; });
}

void FinishZone(Purchase& zone) {
    zone.isFinish = true;
    RemoveFromPurchaseList(zone);
}

void PopUp(SceneObject& body, Vec3 to, float seconds) {
    // Zero comes first because the tween starts from the current scale.
    body.setLocalScale(Vec3::zero());
    tween::scale(body, to, seconds).ease(Ease::OutElastic);
}

void SendEvent(const Scene& scene, const std::string& name) {
    if (CustomEventManager* events = scene.single<CustomEventManager>()) events->SendCustomEvent(name);
}

}  // namespace fp
