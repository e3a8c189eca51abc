#pragma once
// The ice-cream stand: sends walk-in customers to its counter one after another; each pays a
// few notes onto the stand's stack. A full stack shows a pop-up and stops new customers until
// the player takes notes.
#include "money/NoteStack.h"
#include "platform/engine.h"
#include "player/PlayerZone.h"

namespace fp {

class SceneCheck;
class PlayerInventory;

class IceCreamStand : public Component, public PlayerZone {
public:
    bool servesTag(std::string_view tag) const override;
    void playerStays(PlayerManager& player, std::string_view tag) override;
    int maxMoney = 0;
    NoteStack moneys;
    Handle<SceneObject> moneySpawnPos;
    Handle<SceneObject> buyIceCreamPos;
    Handle<SceneObject> spawnPos;
    Handle<SceneObject> exitPos;
    Handle<SceneObject> stand;
    int activeCustomerCount = 0;
    int maxActiveCustomer = 1;
    float customerDelay = 2;
    float customerTimer = 0;
    Handle<SceneObject> stackFullPopUp;
    Vec3 popupStartSize{1, 1, 1};
    bool popOpOpen = true;

    // The pop-up follows the stack: every note put on or taken off shows or hides it.
    IceCreamStand() {
        moneys.onChange([this] { CheckPopUp(); });
    }

    static void describe(FieldList<IceCreamStand>& f);
    static void check(const IceCreamStand& self, SceneCheck& c);
    void onFirstActive() override;
    void onFrame() override;

    // Hands the top note to the player (one per physics step while the player stays).
    void GetItem(PlayerInventory& player);
    void AddMoneyToStack(MoneyMover& moneyMover);

private:
    void SendCustomer();
    void CheckPopUp();
};

}  // namespace fp
