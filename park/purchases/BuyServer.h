#pragma once
// The work shared by the two worker hire actions: a hire zone sells one worker, then hands over
// to the worker kind's upgrade zone.
#include <string>

#include "core/SaveKeys.h"
#include "platform/engine.h"
#include "purchases/IAction.h"

namespace fp {

class Purchase;

class BuyServer : public IAction {
public:
    void Result() override;
    void Check() override;
    void onFirstActive() override;

    struct Kind {
        const SaveKeys::TextKey* soldKey;       // "1_" + number hired
        const SaveKeys::IntKey* justBoughtKey;  // flag for the upgrade's hand-back
        const char* hiredEvent;                 // + number hired
    };

protected:
    explicit BuyServer(Kind kind) : kind_(kind) {}
    // The derived classes' own fields.
    virtual SceneObject* prefab() const = 0;
    virtual SceneObject* upgradeZone() const = 0;
    virtual SceneObject* spawnPoint() const = 0;
    virtual Purchase* upgradePurchase() const = 0;
    virtual Handle<Purchase>& ownZone() = 0;
    virtual bool& started() = 0;
    // Finds what the restore needs besides the own zone.
    virtual void FindParts() {}
    // The key of the kind's saved worker level.
    virtual std::string LevelKey() const = 0;
    // Puts the new worker into its WAIT state and into the registry.
    virtual void Register(SceneObject& worker) = 0;

private:
    void Spawn();
    Kind kind_;
};

}  // namespace fp
