/*
 * Runs the level steps common to the upgrade zones. Check finds the parts, restores the saved
 * level and applies it; Result raises the level by one and applies that. Both end in LevelUp,
 * which sets the values through Apply, updates the price or the max label, then saves.
 */
#include "purchases/LevelUp.h"

#include "core/GameManager.h"
#include "platform/numbers.h"
#include "purchases/Purchase.h"
#include "purchases/zones.h"

namespace fp {

float LevelUpAction::Rung(const std::string& ladder, int index) {
    const auto parts = split(ladder, ',');
    if (index < 0 || index >= static_cast<int>(parts.size())) return 0;
    return parseFloat(parts[index]).value_or(0);
}

int LevelUpAction::RungCount(const std::string& ladder) { return static_cast<int>(split(ladder, ',').size()); }

void LevelUpAction::SetCost(const std::string& ladder) {
    cost = ladder;
    if (isCheck) LevelUp(ObjectLevel(), true);
}

void LevelUpAction::onFirstActive() {
    if (!isCheck) Check();
}

void LevelUpAction::Result() {
    SetObjectLevel(ObjectLevel() + 1);
    LevelUp(ObjectLevel(), false);
}

void LevelUpAction::Check() {
    FindParts();
    purchase = object().get<Purchase>();
    GameManager* gm = scene().single<GameManager>();
    if (JoinsPurchaseList() && purchase && gm) gm->list<Purchase>().push_back(purchase);
    // Restore must fill the object first, because LevelUp compares ObjectLevel() with the maximum
    // and then saves the live values.
    const int level = Restore();
    LevelUp(level, RestoreIsStarting());
    // Set last: until then SetCost only stores its ladder, and LevelUp picks it up here.
    isCheck = true;
}

void LevelUpAction::LevelUp(int _level, bool isStarting) {
    const int prices = RungCount(cost);
    // With ten prices, level 9 still sells at the last price and level 10 is the top, unless the
    // object's own maximum comes first.
    const bool top = !(_level < prices && ObjectLevel() < ObjectMaxLevel());
    Apply(_level, top);
    if (!top) {
        if (purchase) {
            purchase->price = static_cast<int>(Rung(cost, _level));
            purchase->ShowPrice();
        }
        if (levelText) levelText->text = "LV" + formatInt(LabelLevel(_level));
    } else {
        if (purchase && purchase->priceText) purchase->priceText->object().setActive(false);
        if (moneyImage) moneyImage->setActive(false);
        if (levelText) levelText->object().setActive(false);
        if (maxText) maxText->setActive(true);
        // Keeps CheckBuying::CheckBuy from switching the zone on again.
        if (purchase) purchase->isFinish = true;
    }
    Save();
    const std::string event = EventName();
    if (!isStarting && !event.empty()) SendEvent(scene(), event);
    AfterLevel(_level, top);
}

}  // namespace fp
