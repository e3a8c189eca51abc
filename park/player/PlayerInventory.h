#pragma once
// A holder's carried stack (laid out as a column of rings and boxes and a grid of notes), its
// full sign and, for the player, the coin balance with its label and saved value.
#include <string>
#include <vector>

#include "core/ItemStack.h"
#include "platform/engine.h"
#include "platform/visuals.h"

namespace fp {


class PlayerInventory : public Component {
public:
    // The balance; read and written directly by a few zones, changed through SetCoin.
    int coin = 0;
    bool isPlayer = false;
    // The carried stack: index 0 is the bottom (taken first), new objects go on top.
    ItemStack items;
    int maxItem = 3;
    // The stack anchor; every carried object is parented to it.
    Handle<SceneObject> item;
    Vec3 itemPos{};
    float moneyStackHeight = 1;  // rows of notes per layer
    float moneyStackWidth = 1;   // notes per row
    Handle<Label> moneyText;
    bool sideWayStack = false;
    Handle<SceneObject> maxItemSign;
    Handle<SoundSource> source;
    std::string pickupItemSound;
    std::string dropItemSound;
    std::string pickupMoney;
    std::string dropMoneySound;
    // Seconds since this holder last took a box; stops growing just above 20.
    float boxPickupTimer = 0;

    static void describe(FieldList<PlayerInventory>& f);

    void onCreated() override;
    void onFirstActive() override;
    void onFrame() override;

    void SetCoin(int newCoin);
    int GetCoin() const { return coin; }
    void AddDebugMoney(int addedMoney);
    // Lays out the whole stack, bottom to top.
    void SortItems();
    // Lays the stack out when its count differs from `lastCount` (each caller keeps its own).
    void SortItemsIfChanged(int& lastCount);
    void CheckMaxItemStatus(int count);
    // Puts `carried` on top: parented to the anchor with those local angles, on its way to the base
    // raised by `rise` for each object already carried (the next layout moves it to its slot).
    void Receive(ObjectType& carried, Vec3 localAngles, float rise);
    // Takes the topmost note off the stack (it keeps its world position); none without notes.
    SceneObject* FindLastMoney();

    // Plays a clip on the holder's sound player (the player only has one).
    void playClip(const std::string& clip);
    int nonMoneyCount() const { return nonMoneyItems; }
    Vec3 lastLayoutPosition() const { return pos; }

private:
    void findCheckBuying();
    void notifyCheckBuying();
    int nonMoneyItems = 0;
    Vec3 pos{};
    Handle<Component> checkBuying;  // an OpenZones
};

}  // namespace fp
