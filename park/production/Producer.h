#pragma once
// A pump machine: boxes in, inflated rings out.
#include <string>
#include <vector>

#include "core/ItemStack.h"
#include "core/Types.h"
#include "platform/engine.h"
#include "platform/visuals.h"
#include "player/PlayerZone.h"
#include "core/LevelPart.h"

namespace fp {

class SceneCheck;
class PumpObject;
class PlayerManager;
class PlayerInventory;

class Producer : public Component, public PlayerZone, public LevelPart {
public:
    void joinLevel(GameManager& gm) override;
    bool servesTag(std::string_view tag) const override;
    void playerStays(PlayerManager& player, std::string_view tag) override;

    Handle<SceneObject> deflatedObject;
    Handle<ObjectType> product;
    Handle<Effect> pumpEffect;
    Handle<Effect> boxDisolveEffect;
    bool isSideObject = false;
    float productionTime = 3.5f;
    int inputCapacity = 3;
    int outputCapacity = 3;
    int level = 0;
    int maxLevel = 5;
    bool isProducing = false;
    bool isOutputCapacityFull = false;
    bool canProduce = false;
    ItemStack inputObjects;
    ItemStack outputObjects;
    Types::Type inputType = Types::Type::BOX;
    Handle<SceneObject> inputArea;
    Handle<SceneObject> outputArea;
    Handle<SceneObject> inputPos;
    Handle<SceneObject> outputPos;
    Handle<SceneObject> transformPos;
    Handle<SceneObject> pumpTransform;
    Handle<PumpObject> pumpObject;
    float pumpTimer = 0.5f;
    bool gettingItem = false;
    bool addingObject = false;
    float animSpeed = 1;
    Handle<SceneObject> singleRing;
    Handle<SceneObject> multipleRing;
    Vec3 originalScale{1, 1, 1};
    Handle<ObjectType> deflatedObjectType;
    bool isBanana = false;
    float offSet = 0.3f;
    bool isMachineActive = false;
    // Rings this pump has made since the level started (the welcome-back panel counts them).
    int ringsMade = 0;

    static void describe(FieldList<Producer>& f);
    static void check(const Producer& self, SceneCheck& c);
    void onFirstActive() override;
    void onFrame() override;

    // Takes the holder's topmost object of the input kind onto the input pile; `player` is none
    // for workers.
    void AddObject(PlayerInventory& holder, PlayerManager* player);
    // Hands the top product to `player` when it has room for one more.
    void GetItem(PlayerInventory& player, int stackableCoin);
    void Unbox(ObjectType& type);
    void Convert(ObjectType& type);
    // Pre-fills the input with four deflated rings.
    void Upgrade();
    void StartProcuding();

    // The saved text under this machine's name.
    std::string saveKey() const;

private:
    Routine AddRoutine(Handle<PlayerInventory> holder, Handle<PlayerManager> player);
    Routine GetItemRoutine(Handle<PlayerInventory> player, int stackableCoin);
    Routine UnboxRoutine(Handle<ObjectType> box);
    Routine ConvertRoutine(Handle<ObjectType> ring);
    Vec3 inputSlot(const ObjectType& obj, size_t count) const;
};

}  // namespace fp
