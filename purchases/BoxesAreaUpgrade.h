/*
 * Plugs the box area into the level-up scheme by overriding the hooks for level, effect, saving
 * and event name.
 */
#pragma once
// Shortens the box area's supply delay.
#include "purchases/LevelUp.h"

namespace fp {

class BoxzoneManager;

class BoxesAreaUpgrade : public LevelUpAction {
public:
    Handle<BoxzoneManager> boxManager;
    // Five values against four costs; the first, 150, also appears in AbsentValue's "0_150".
    std::string speed = "150,100,95,90,85";

    // `cost` is inherited, so it is assigned in the body; a member initialiser could not name it.
    BoxesAreaUpgrade() { cost = "100,150,200,250"; }
    static void describe(FieldList<BoxesAreaUpgrade>& f);

protected:
    int ObjectLevel() const override;
    void SetObjectLevel(int level) override;
    int ObjectMaxLevel() const override;
    void Apply(int L, bool top) override;
    std::string SaveKey() const override { return "BoxesArea"; }
    std::string AbsentValue() const override { return "0_150"; }
    std::string SavedValue() const override;
    int Restore(const std::vector<std::string>& fields) override;
    std::string EventName() const override { return "UpgradeSupply"; }
};

}  // namespace fp
