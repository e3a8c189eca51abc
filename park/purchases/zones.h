#pragma once
// Steps the purchase actions share.
#include "platform/engine.h"

namespace fp {

class Purchase;

// Removes the zone from the registry's purchase list (every entry of it).
void RemoveFromPurchaseList(Purchase& zone);
// Finishes the zone for good: isFinish, and out of the purchase list.
void FinishZone(Purchase& zone);
// Sets the body's scale to zero and springs it to `to` over `seconds`.
void PopUp(SceneObject& body, Vec3 to, float seconds);
// Sends a custom analytics event through the scene's sender, when there is one.
void SendEvent(const Scene& scene, const std::string& name);

}  // namespace fp
