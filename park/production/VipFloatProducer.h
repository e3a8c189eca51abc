/*
 * Declares a player zone whose one entry point, playerStays, leads to StartPumping and from there
 * to two coroutines, one for the session and one for the recharge.
 */
#pragma once
// The VIP float pump: the character pumps a float by hand, then the pump recharges for 5 s.
#include <string>

#include "core/ObjectType.h"
#include "platform/engine.h"
#include "platform/visuals.h"
#include "player/PlayerZone.h"

namespace fp {

class PlayerManager;
class PlayerInventory;

class VipFloatProducer : public Component, public PlayerZone {
public:
    bool servesTag(std::string_view tag) const override;
    void playerStays(PlayerManager& player, std::string_view tag) override;
    Handle<SceneObject> pumpWaitPos;
    Handle<SceneObject> pumpPos;
    Handle<SceneObject> pumpHandle;
    Handle<SceneObject> inputObject;
    // The template for the float; it is copied for each session and not handed over itself.
    Handle<ObjectType> outputObject;
    // True while a session may begin; false from its start until the recharge ends.
    bool isActive = true;
    Handle<Effect> particleEffect;
    Handle<SceneObject> spawnPos;
    Handle<SoundSource> source;
    std::string pumpSound = "pump";

    static void describe(FieldList<VipFloatProducer>& f);
    void onCreated() override;

    void StartPumping(PlayerManager& player, PlayerInventory& inventory, SceneObject& empty);
    void LookTarget(SceneObject& lookTarget, SceneObject& who, float speed);

private:
    // Takes handles instead of references, so it can notice when an object is destroyed during a
    // wait.
    Routine PumpingRoutine(Handle<PlayerManager> player, Handle<PlayerInventory> inventory, Handle<SceneObject> empty);
    Routine ReadyAgainRoutine();
};

}  // namespace fp
