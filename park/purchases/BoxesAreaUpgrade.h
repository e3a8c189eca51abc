/*
 * Fills in the hooks of LevelUpAction for a box area, with the level kept in the manager and not
 * here.
 */
#pragma once
// Shortens the box area's supply delay.
#include "purchases/LevelUp.h"

namespace fp {

class BoxzoneManager;

class BoxesAreaUpgrade : public LevelUpAction {
public:
    Handle<BoxzoneManager> boxManager;
    // One delay per level, in hundredths, falling as the level rises.
    std::string speed = "150,100,95,90,85";

    // Four prices fit the four steps between the five speed rungs.
    BoxesAreaUpgrade() { cost = "100,150,200,250"; }
    static void describe(FieldList<BoxesAreaUpgrade>& f);

protected:
    int ObjectLevel() const override;
    void SetObjectLevel(int level) override;
    int ObjectMaxLevel() const override;
    void Apply(int L, bool top) override;
    void Save() override;
    int Restore() override;
    std::string EventName() const override { return "UpgradeSupply"; }
};

}  // namespace fp
