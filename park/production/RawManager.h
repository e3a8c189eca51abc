#pragma once
// A visible pile of deflated rings made at the start of a level.
#include <vector>

#include "core/ItemStack.h"
#include "core/Types.h"
#include "platform/engine.h"

namespace fp {

class PlayerInventory;

class RawManager : public Component {
public:
    ItemStack rawList;
    int inputCapacity = 8;
    Handle<SceneObject> singleDeflatedRing;
    Handle<SceneObject> multiDeflatedRing;
    bool gettingItem = false;
    bool dontSpawnSingle = false;
    Types::Type ringType = Types::Type::DEFLATED_pink;
    float posY = 0;

    static void describe(FieldList<RawManager>& f);
    void onFirstActive() override;

    void AddObject(ObjectType& type);
    void SpawnMultipleRing();
    // Does not check the holder's limit; the caller must.
    void GetItem(PlayerInventory& player);

private:
    Routine AddRoutine(Handle<ObjectType> ring);
    Routine GetItemRoutine(Handle<PlayerInventory> player);
    void spawnRings(const SceneObject& tmpl);
};

}  // namespace fp
