/*
 * Throws the top carried object up above the bin, then down into it while it shrinks. Standing in
 * the zone leads to DeleteObject and ThrowRoutine, and isDeleting lets one throw run at a time.
 */
#include "production/Trash.h"

#include "core/SceneKeys.h"
#include "events/CustomEventManager.h"
#include "player/PlayerManager.h"

namespace fp {

void Trash::describe(FieldList<Trash>& f) { f.add("trashEffect", &Trash::trashEffect); }

void Trash::DeleteObject(PlayerInventory& holder) {
    if (!holder.items.empty()) ThrowRoutine(holder);
}

Routine Trash::ThrowRoutine(Handle<PlayerInventory> holder) {
    if (isDeleting) co_return;
    isDeleting = true;
    // A destroyed object on top would otherwise block the bin for good.
    Handle<ObjectType> top = holder->items.takeTop();
    if (!top) {
        // The flag is cleared on this early exit too, or the bin would refuse later throws.
        isDeleting = false;
        co_return;
    }
    if (CustomEventManager* events = scene().single<CustomEventManager>()) events->SendCustomEvent("ThrowItemOnTrash");
    Handle<SceneObject> obj = top->object();
    obj->setParent(nullptr);
    Vec3 p = object().position();
    // Stops a stacking move still in progress from pulling against the throw.
    tween::cancel(*obj);
    tween::move(*obj, p + Vec3::up() * 2, objectMoveTime);
    co_await wait(objectMoveTime);

    // The object may have been destroyed during the wait, so the handle is tested again.
    if (obj) {
        originalObjectScale = obj->localScale();
        tween::move(*obj, p, objectMoveTime);
        tween::scale(*obj, originalObjectScale / 3, objectMoveTime);
    }
    co_await wait(objectMoveTime);

    if (trashEffect) trashEffect->play();
    if (obj) {
        // The object is switched off, not destroyed, so it gets back the scale it had before
        // shrinking to a third.
        obj->setLocalScale(originalObjectScale);
        obj->setActive(false);
    }
    isDeleting = false;
}

bool Trash::servesTag(std::string_view tag) const { return tag == Tag::Trash; }

void Trash::playerStays(PlayerManager& player, std::string_view) { DeleteObject(*player.inventory); }

}  // namespace fp
