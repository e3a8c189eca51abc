#pragma once
// The shape every upgrade action shares: a price ladder, value ladders, a level that rises by
// one per purchase, and the top level at which the zone shows its max label and is finished.
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/visuals.h"
#include "purchases/IAction.h"

namespace fp {

class Purchase;

class LevelUpAction : public IAction {
public:
    Handle<Purchase> purchase;
    Handle<SceneObject> moneyImage;
    Handle<SceneObject> maxText;
    Handle<Label> levelText;
    std::string cost;
    bool isCheck = false;

    void onFirstActive() override;
    void Result() override;
    void Check() override;
    // Applies level `_level`; `isStarting` on restore (no analytics event).
    void LevelUp(int _level, bool isStarting);

    // Replaces the price ladder. An action already restored takes the new ladder's price (or
    // top) for its level at once, so the new ladder wins whichever of the two became active
    // first.
    void SetCost(const std::string& ladder);

    // Entry `index` of a comma-separated ladder as a number (0 when missing).
    static float Rung(const std::string& ladder, int index);
    static int RungCount(const std::string& ladder);

protected:
    // The upgraded object's level and its maximum.
    virtual int ObjectLevel() const = 0;
    virtual void SetObjectLevel(int level) = 0;
    virtual int ObjectMaxLevel() const = 0;
    // Puts the values of level L into the upgraded object; `top` at the top level.
    virtual void Apply(int L, bool top) = 0;
    // Saved progress: puts the saved fields into the upgraded object and returns the level;
    // writes the live level and values.
    virtual int Restore() = 0;
    virtual void Save() = 0;
    // The analytics event of a bought level; empty for none.
    virtual std::string EventName() const = 0;
    virtual int LabelLevel(int L) const { return L; }
    // Extra steps after a level was applied and saved.
    virtual void AfterLevel(int L, bool top) {
        (void)L;
        (void)top;
    }
    // Upgrade zones join the registry's purchase list when restored (the worker upgrade does not).
    virtual bool JoinsPurchaseList() const { return true; }
    // The isStarting flag the restore passes to LevelUp.
    virtual bool RestoreIsStarting() const { return true; }
    // Finds the upgraded object if it is found rather than set.
    virtual void FindParts() {}
};

}  // namespace fp
