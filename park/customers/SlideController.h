#pragma once
// A water slide: takes rings the holding group still wants from a carried stack, one ring per
// transfer, piles them at its entrance, shows the group's demand in a bubble, and offers the
// boarding point, the ride path and the one-rider-at-a-time flag.
#include <string>
#include <vector>

#include "core/ItemStack.h"
#include "customers/TaskList.h"
#include "platform/engine.h"
#include "platform/visuals.h"
#include "player/PlayerZone.h"

namespace fp {

class SceneCheck;
class Mission;
class ConsumerGroup;
class PlayerInventory;
class PlayerManager;

class SlideController : public Component, public PlayerZone {
public:
    bool servesTag(std::string_view tag) const override;
    void playerStays(PlayerManager& player, std::string_view tag) override;
    // Scene references and designer values.
    Handle<SceneObject> topPos;
    Handle<SceneObject> inputFloatRingArea;
    Handle<SceneObject> ringPos1;
    std::vector<Handle<SceneObject>> slidePos;
    Handle<SceneObject> singleSprite;
    Handle<SceneObject> multiSprite;
    Handle<SceneObject> waterMelonSprite;
    Handle<SceneObject> bananaSprite;
    Handle<SceneObject> unicornSprite;
    std::vector<Handle<SceneObject>> bubbles;
    std::vector<Handle<Label>> tasksText;
    std::vector<Handle<SceneObject>> spritePos;
    int maxLevel = 0;
    float offSet = 0.3f;

    // Run-time state.
    int level = 0;
    int inputCapacity = 55;
    // The pile at the entrance: rings the holding group's members claim and ride.
    ItemStack inputObjects;
    bool isEmpty = true;
    bool isFull = false;
    bool isProducing = false;
    bool addingObject = false;
    Handle<Mission> mission;
    Handle<ConsumerGroup> group;

    static void describe(FieldList<SlideController>& f);
    static void check(const SlideController& self, SceneCheck& c);
    void onFirstActive() override;

    // Offers the holder's stack; `player` is the player's dispatcher, none for a carrier worker.
    void AddObject(PlayerInventory& holder, PlayerManager* player);
    void SortItems();
    void WriteTask(const TaskList& tasks, bool open);

    // Where waiting customers stand: 2 units against the boarding platform's right axis.
    Vec3 waitPoint() const;

private:
    Routine AddObjectDelay(Handle<PlayerInventory> holder, Handle<PlayerManager> player);
    Handle<SceneObject> spriteOf(Types::Type type) const;
};

}  // namespace fp
