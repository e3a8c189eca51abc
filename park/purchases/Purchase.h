#pragma once
// A purchase zone: the player stands still in it and pays coin by coin; when the price reaches
// zero the zone hands over to the IAction on the same object.
#include <string>

#include "platform/engine.h"
#include "platform/visuals.h"
#include "player/PlayerZone.h"
#include "core/LevelPart.h"
#include "core/Zone.h"

namespace fp {

class IAction;
class PlayerInventory;
class PlayerManager;

class Purchase : public Zone, public PlayerZone, public LevelPart {
public:
    void listAsOpen(GameManager& gm) override;
    // Listed among the open zones unless it is never checked; an unlock zone replays its bought state.
    void joinLevel(GameManager& gm) override;
    void restoreLevel() override;
    bool servesTag(std::string_view tag) const override;
    void playerStays(PlayerManager& player, std::string_view tag) override;
    void playerLeft(PlayerManager& player, std::string_view tag) override;
    int price = 0;
    Handle<Label> priceText;
    bool isBuying = false;
    bool onCoolDown = false;
    bool isFinish = false;
    float timer = 0;
    float timer2 = 0;
    float buyDelay = 0.2f;
    Handle<SceneObject> bubbleText;
    Vec3 bubbleScale{};
    bool isPlayerUpgradeArea = false;
    float bubbleHeight = 0;
    Handle<IAction> action;
    Vec3 originalScale{1, 1, 1};
    Vec3 bigScale{1, 1, 1};
    Handle<SceneObject> body;
    Vec3 originalMoneyScale{};
    std::string buySound;
    bool isUpgrade = false;
    bool dontCheck = false;
    Vec3 textScale{1, 1, 1};
    bool isBought = false;

    static void describe(FieldList<Purchase>& f);

    void onEnabled() override;
    void onDisabled() override;
    void onFirstActive() override;

    // One physics step of the player standing in the zone.
    void CanBuy(PlayerManager& _player);
    // The player left the zone (also called at the end of a sale).
    void ExitBuyArea();

    // Shows the price on the label.
    void ShowPrice();
    // Makes the player step out before the zone takes coins again, when the player stands in
    // the zone's volume now (a hand-over from a neighbouring zone); a player elsewhere has
    // nothing to step out of, and a cooldown set then would swallow the next visit whole.
    void HoldUntilStepOut();
    // The player's character overlaps the zone's trigger volume (its place, whether or not
    // the zone is switched on).
    bool PlayerStandsIn() const;

private:
    Routine PayRoutine(Handle<PlayerManager> player);
    Routine SoldRoutine();
    Routine BoughtGuard();
    Routine CoolDown();
    void PulseLabel();
    void PayCoin(PlayerManager& player, PlayerInventory& inventory);
    // Standing time still to go before the next coin step may start.
    float coinWait = 0;
    void FlyNote(PlayerManager& player);
};

}  // namespace fp
