/*
 * Hands a pooled box to a holder standing in the area once that holder's own pickup timer has
 * reached the delay. playerStays passes the player's inventory to GetItem, whose routine takes a
 * box, gives it and resets the timer on the holder. For the player it may also start the cooldown
 * image, which onFrame fills over the same delay on a separate clock, currentTime.
 */
#include "production/BoxzoneManager.h"

#include "core/GameManager.h"
#include "core/ObjectType.h"
#include "core/ObjectPool.h"
#include "core/SceneKeys.h"
#include "player/PlayerInventory.h"
#include "core/SaveKeys.h"
#include "player/PlayerManager.h"

namespace fp {

void BoxzoneManager::describe(FieldList<BoxzoneManager>& f) {
    f.add("gettinObjectDelay", &BoxzoneManager::gettinObjectDelay);
    f.add("level", &BoxzoneManager::level);
    f.add("maxLevel", &BoxzoneManager::maxLevel);
    f.add("coolDownImage", &BoxzoneManager::coolDownImage);
}

void BoxzoneManager::onFirstActive() {
    SaveKeys::BoxesAreaValue saved = SaveKeys::readBoxesArea(engine());
    level = saved.level;
    gettinObjectDelay = saved.delay;
}

void BoxzoneManager::GetItem(PlayerInventory& player) { GetItemRoutine(player); }

Routine BoxzoneManager::GetItemRoutine(Handle<PlayerInventory> player) {
    // The timer belongs to the holder, so several holders wait independently. It is reset only
    // after a box was found; an empty pool leaves it due for the next attempt.
    if (player->boxPickupTimer < gettinObjectDelay) co_return;
    // The count is taken before this box goes over, so the image runs only if another place stays
    // free: with maxItem 5, a player with 3 items sees it, one with 4 does not.
    if (player->isPlayer && player->items.count() < player->maxItem - 1) {
        currentTime = 0;
        gettingItem = true;
    }
    ObjectPool* pool = scene().single<ObjectPool>();
    SceneObject* box = pool ? pool->GetPooledObject(Pool::Box) : nullptr;
    if (!box) co_return;
    box->setActive(true);
    box->setPosition(object().position());
    if (ObjectType* record = box->get<ObjectType>()) player->Receive(*record, Vec3{0, 0, 0}, 0.15f);
    if (player->isPlayer) player->playClip(player->pickupItemSound);
    player->boxPickupTimer = 0;
    co_await wait(ItemStack::moveTime);
}

void BoxzoneManager::onFrame() {
    if (!gettingItem) return;
    currentTime += static_cast<float>(deltaTime());
    Image* image = coolDownImage.get();
    if (currentTime < gettinObjectDelay) {
        if (image) {
            if (!image->enabled()) image->setEnabled(true);
            // Goes from 0 to 1: 0.75 s into a delay of 1.5 s gives 0.5.
            image->fillAmount = currentTime / gettinObjectDelay;
        }
    } else {
        gettingItem = false;
        currentTime = 0;
        if (image && image->enabled()) image->setEnabled(false);
    }
}

bool BoxzoneManager::servesTag(std::string_view tag) const { return tag == Tag::BoxArea; }

void BoxzoneManager::playerStays(PlayerManager& player, std::string_view) { GetItem(*player.inventory); }

}  // namespace fp
