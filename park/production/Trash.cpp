#include "production/Trash.h"

#include "core/GameManager.h"
#include "core/SceneKeys.h"
#include "events/CustomEventManager.h"
#include "player/PlayerManager.h"

namespace fp {

void Trash::describe(FieldList<Trash>& f) { f.add("trashEffect", &Trash::trashEffect); }

void Trash::onFirstActive() { objectMoveTime = 2 * GameManager::objectMoveTime; }

void Trash::DeleteObject(std::vector<Handle<ObjectType>>& playerItems) {
    if (!playerItems.empty()) ThrowRoutine(&playerItems);
}

// The holder's list is only touched before the first wait.
Routine Trash::ThrowRoutine(std::vector<Handle<ObjectType>>* playerItems) {
    if (isDeleting) co_return;
    isDeleting = true;
    Handle<ObjectType> top = playerItems->back();
    if (!top) {
        // A destroyed object on top would otherwise block the bin for good.
        playerItems->pop_back();
        isDeleting = false;
        co_return;
    }
    if (CustomEventManager* events = scene().single<CustomEventManager>()) events->SendCustomEvent("ThrowItemOnTrash");
    playerItems->pop_back();
    Handle<SceneObject> obj = top->object();
    obj->setParent(nullptr);
    Vec3 p = object().position();
    tween::cancel(*obj);
    tween::move(*obj, p + Vec3::up() * 2, objectMoveTime);
    co_await wait(objectMoveTime);

    if (obj) {
        originalObjectScale = obj->localScale();
        tween::move(*obj, p, objectMoveTime);
        tween::scale(*obj, originalObjectScale / 3, objectMoveTime);
    }
    co_await wait(objectMoveTime);

    if (trashEffect) trashEffect->play();
    if (obj) {
        obj->setLocalScale(originalObjectScale);
        obj->setActive(false);
    }
    isDeleting = false;
}

bool Trash::servesTag(std::string_view tag) const { return tag == Tag::Trash; }

void Trash::playerStays(PlayerManager& player, std::string_view) { DeleteObject(player.inventory->items); }

}  // namespace fp
