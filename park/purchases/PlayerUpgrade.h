/*
 * Supplies the player's ladders and hooks to LevelUpAction, which decides when they run.
 */
#pragma once
// Raises the player's carrying limit.
#include "purchases/LevelUp.h"

namespace fp {

class PlayerManager;

class PlayerUpgrade : public LevelUpAction {
public:
    Handle<PlayerManager> player;
    Handle<SceneObject> bubbleText;
    // Indexed by level, starting at level 0, so it needs one entry more than cost: ten prices lead
    // to level 10, whose limit is 13.
    std::string capacity = "3,4,5,6,7,8,9,10,11,12,13";

    PlayerUpgrade() { cost = "100,150,200,250,300,350,400,450,500,550"; }
    static void describe(FieldList<PlayerUpgrade>& f);

protected:
    int ObjectLevel() const override;
    void SetObjectLevel(int level) override;
    int ObjectMaxLevel() const override;
    void Apply(int L, bool top) override;
    void Save() override;
    int Restore() override;
    std::string EventName() const override { return "UpgradePlayer"; }
    void AfterLevel(int L, bool top) override;
    void FindParts() override;
};

}  // namespace fp
