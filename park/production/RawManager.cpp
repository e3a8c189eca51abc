#include "production/RawManager.h"

#include "core/GameManager.h"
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
    objectMoveTime = GameManager::objectMoveTime;
    if (!dontSpawnSingle && singleDeflatedRing) spawnRings(*singleDeflatedRing);
}

void RawManager::spawnRings(const SceneObject& tmpl) {
    for (int i = 0; i < 8; ++i) {
        SceneObject& ring = scene().copy(tmpl, object().position(), tmpl.rotation());
        if (ObjectType* t = ring.get<ObjectType>()) AddObject(*t);
    }
}

void RawManager::SpawnMultipleRing() {
    inputCapacity += 8;
    if (multiDeflatedRing) spawnRings(*multiDeflatedRing);
}

void RawManager::AddObject(ObjectType& type) {
    if (static_cast<int>(rawList.size()) < inputCapacity) AddRoutine(type);
}

Routine RawManager::AddRoutine(Handle<ObjectType> ring) {
    posY = ring->objectHeight * static_cast<float>(rawList.size());
    tween::move(ring->object(), object().position() + object().up() * (posY + 0.3f), objectMoveTime);
    rawList.push_back(ring);
    co_await wait(objectMoveTime);
}

void RawManager::GetItem(PlayerInventory& player) { GetItemRoutine(player); }

Routine RawManager::GetItemRoutine(Handle<PlayerInventory> player) {
    while (!rawList.empty() && !rawList.back()) rawList.pop_back();
    if (rawList.empty() || gettingItem) co_return;
    gettingItem = true;
    Handle<ObjectType> top = rawList.back();
    SceneObject& obj = top->object();
    obj.setParent(player->item.get());
    obj.setLocalEulerAngles(Vec3{90, 0, 0});
    tween::moveLocal(obj, player->itemPos + Vec3::up() * (static_cast<float>(player->items.size()) * 0.15f), objectMoveTime);
    if (player->isPlayer) player->playClip(player->pickupItemSound);
    player->items.push_back(top);
    rawList.pop_back();
    co_await wait(objectMoveTime);
    gettingItem = false;
    posY -= 0.3f;
}

}  // namespace fp
