#pragma once
// The ice-cream stand: sends walk-in customers to its counter one after another; each pays a
// few notes onto the stand's stack. A full stack shows a pop-up and stops new customers until
// the player takes notes.
#include <vector>

#include "platform/engine.h"
#include "player/PlayerZone.h"

namespace fp {

class SceneCheck;
class MoneyMover;
class PlayerInventory;

class IceCreamStand : public Component, public PlayerZone {
public:
    bool servesTag(std::string_view tag) const override;
    void playerStays(PlayerManager& player, std::string_view tag) override;
    int maxMoney = 0;
    int currentMoney = 0;
    std::vector<Handle<MoneyMover>> moneys;
    Handle<SceneObject> moneySpawnPos;
    Handle<SceneObject> buyIceCreamPos;
    Handle<SceneObject> spawnPos;
    Handle<SceneObject> exitPos;
    Handle<SceneObject> stand;
    int activeCustomerCount = 0;
    int maxActiveCustomer = 1;
    float customerDelay = 2;
    float customerTimer = 0;
    float moveTimer = 0.1f;
    Handle<SceneObject> stackFullPopUp;
    Vec3 popupStartSize{1, 1, 1};
    bool popOpOpen = true;

    static void describe(FieldList<IceCreamStand>& f);
    static void check(const IceCreamStand& self, SceneCheck& c);
    void onFirstActive() override;
    void onFrame() override;

    // Hands the top note to the player (one per physics step while the player stays).
    void GetItem(PlayerInventory& player);
    void AddMoneyToStack(MoneyMover& moneyMover);

    // Place of the k-th note on the stack: layers of six, two deep and three wide.
    Vec3 StackSlot(int k) const;

private:
    void SendCustomer();
    void CheckPopUp();
    Routine FlyToPlayer(Handle<MoneyMover> note, Handle<SceneObject> player);
};

}  // namespace fp
