#pragma once
// The box area: a holder standing in it receives a box every `gettinObjectDelay` seconds.
#include "platform/engine.h"
#include "platform/visuals.h"
#include "player/PlayerZone.h"

namespace fp {

class PlayerInventory;

class BoxzoneManager : public Component, public PlayerZone {
public:
    bool servesTag(std::string_view tag) const override;
    void playerStays(PlayerManager& player, std::string_view tag) override;
    bool gettingItem = false;
    float gettinObjectDelay = 1.5f;
    float currentTime = 0;
    int level = 0;
    int maxLevel = 5;
    Handle<Image> coolDownImage;

    static void describe(FieldList<BoxzoneManager>& f);
    void onFirstActive() override;
    void onFrame() override;

    // One box transfer attempt; the delay is enforced here.
    void GetItem(PlayerInventory& player);

private:
    Routine GetItemRoutine(Handle<PlayerInventory> player);
};

}  // namespace fp
