/*
 * Declares the level action of a slide, which keeps no level of its own: the level hooks go
 * through the slide handle.
 */
#pragma once
// Raises one slide's input capacity.
#include "purchases/LevelUp.h"

namespace fp {

class SceneCheck;
class SlideController;

class SlideUpgrade : public LevelUpAction {
public:
    Handle<SlideController> slide;
    // Ten capacities stand against nine prices in cost; Apply picks one by level through Rung.
    std::string capacity = "2,3,4,5,6,7,8,9,10,11";
    Handle<Visual> myRenderer;
    std::vector<Color> colors;

    // cost is inherited, so it's assigned in the constructor body rather than given a default
    // here.
    SlideUpgrade() { cost = "150,200,250,300,500,600,700,800,1000"; }
    static void describe(FieldList<SlideUpgrade>& f);
    static void check(const SlideUpgrade& self, SceneCheck& c);

protected:
    int ObjectLevel() const override;
    void SetObjectLevel(int level) override;
    int ObjectMaxLevel() const override;
    void Apply(int L, bool top) override;
    void Save() override;
    int Restore() override;
    std::string EventName() const override { return ""; }
    void AfterLevel(int L, bool top) override;
    bool RestoreIsStarting() const override { return false; }
    void FindParts() override;
};

}  // namespace fp
