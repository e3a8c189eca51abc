#pragma once
// The cash register: groups pay notes onto its stack; the player collects the stack.
#include <vector>

#include "money/NoteStack.h"
#include "platform/engine.h"
#include "platform/visuals.h"
#include "player/PlayerZone.h"

namespace fp {

class SceneCheck;
class PlayerInventory;
class Volume;

class CashRegister : public Component, public PlayerZone {
public:
    bool servesTag(std::string_view tag) const override;
    void playerStays(PlayerManager& player, std::string_view tag) override;
    // Most notes shown; 0 means no limit.
    int maxVisibleMoney = 0;
    Handle<SceneObject> playerArea;
    NoteStack moneys;
    Handle<SceneObject> moneySpawnPos;
    Handle<SceneObject> queueLoc;
    // Coins popping out of the till as a group pays and as the player collects.
    Handle<Effect> coinEffect;
    // The customer groups waiting to pay, in the order they came to the till.
    std::vector<Handle<Component>> consumerList;
    bool isPlayerNearby = false;
    bool hasCashier = false;
    // Groups that have paid here since the level started (the welcome-back panel counts them).
    int groupsPaid = 0;

    static void describe(FieldList<CashRegister>& f);
    static void check(const CashRegister& self, SceneCheck& c);
    void onFrame() override;

    bool CanTakeMoney() const;
    void AddMoneyToStack(MoneyMover& _moneyMover);
    void SortMoney(int pos);
    // Starts one take-out routine for that player.
    void GetItem(PlayerInventory& _player);
    void AddTestMoney();

private:
    void PopCoins();
    Routine TakeOutRoutine(Handle<PlayerInventory> player);
};

// On the serving zone: tells the register whether the player stands there.
class CashierColliderArea : public Component {
public:
    Handle<CashRegister> mainCash;

    static void describe(FieldList<CashierColliderArea>& f);
    void onEntered(Volume& other) override;
    void onLeft(Volume& other) override;
};

}  // namespace fp
