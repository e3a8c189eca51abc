#pragma once
// A money burst: throws `money` loose notes, then switches itself off. The level's start money
// is one of these.
#include <vector>

#include "platform/engine.h"

namespace fp {

class PlayerInventory;

class Money : public Component {
public:
    int money = 50;
    std::vector<Handle<SceneObject>> moneys;
    bool isFirst = false;
    bool isStartMoney = false;
    Handle<SceneObject> player;
    Handle<PlayerInventory> inventory;

    static void describe(FieldList<Money>& f);
    void onFirstActive() override;
    void onEnabled() override;
    void onDisabled() override;

    void SpawnMoney(bool isStart);
    void CollectMoney(SceneObject& player);

private:
    Routine ThrowRoutine(bool isStart);
    bool activatingSelf_ = false;
};

}  // namespace fp
