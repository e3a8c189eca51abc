#pragma once
// A visible pile of deflated rings made at the start of a level.
#include <vector>

#include "core/ObjectType.h"
#include "core/Types.h"
#include "platform/engine.h"

namespace fp {

class PlayerInventory;

class RawManager : public Component {
public:
    std::vector<Handle<ObjectType>> rawList;
    int inputCapacity = 8;
    Handle<SceneObject> singleDeflatedRing;
    Handle<SceneObject> multiDeflatedRing;
    float objectMoveTime = 0.1f;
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
