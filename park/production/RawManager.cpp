/*
 * Builds a pile of eight ring copies at the start and deals them out one at a time. Copies go
 * through AddObject, which enforces inputCapacity, and then AddRoutine, which moves them to their
 * place. GetItem takes the top ring and holds gettingItem for one move time, so repeated calls
 * can't empty the pile at once.
 */
#include "production/RawManager.h"

#include "player/PlayerInventory.h"

namespace fp {

void RawManager::describe(FieldList<RawManager>& f) {
    f.add("inputCapacity", &RawManager::inputCapacity);
    f.add("singleDeflatedRing", &RawManager::singleDeflatedRing);
    f.add("multiDeflatedRing", &RawManager::multiDeflatedRing);
    f.add("dontSpawnSingle", &RawManager::dontSpawnSingle);
    f.add("ringType", &RawManager::ringType);
}

void RawManager::onFirstActive() {
    if (!dontSpawnSingle && singleDeflatedRing) spawnRings(*singleDeflatedRing);
}

void RawManager::spawnRings(const SceneObject& tmpl) {
    for (int i = 0; i < 8; ++i) {
        SceneObject& ring = scene().copy(tmpl, object().position(), tmpl.rotation());
        if (ObjectType* t = ring.get<ObjectType>()) AddObject(*t);
    }
}

void RawManager::SpawnMultipleRing() {
    // Room is made first, since AddObject ignores rings beyond the capacity.
    inputCapacity += 8;
    if (multiDeflatedRing) spawnRings(*multiDeflatedRing);
}

void RawManager::AddObject(ObjectType& type) {
    if (rawList.count() < inputCapacity) AddRoutine(type);
}

Routine RawManager::AddRoutine(Handle<ObjectType> ring) {
    // The height is taken before put, so the ring doesn't count itself: with three rings lying
    // there it goes to 3 * objectHeight + 0.3.
    posY = ring->objectHeight * static_cast<float>(rawList.size());
    tween::move(ring->object(), object().position() + object().up() * (posY + 0.3f), ItemStack::moveTime);
    rawList.put(ring);
    co_await wait(ItemStack::moveTime);
}

void RawManager::GetItem(PlayerInventory& player) { GetItemRoutine(player); }

Routine RawManager::GetItemRoutine(Handle<PlayerInventory> player) {
    // Runs before the empty check, because takeTop's result is dereferenced below.
    rawList.dropGoneOnTop();
    if (rawList.empty() || gettingItem) co_return;
    gettingItem = true;
    player->Receive(*rawList.takeTop(), Vec3{90, 0, 0}, 0.15f);
    if (player->isPlayer) player->playClip(player->pickupItemSound);
    co_await wait(ItemStack::moveTime);
    gettingItem = false;
    posY -= 0.3f;
}

}  // namespace fp
