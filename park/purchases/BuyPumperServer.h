/*
 * Fills BuyServer's hooks for hiring pumpers: the saved keys, the event name, the scene objects
 * and the registering of a new worker. The hire and restore steps themselves run in the base
 * class, which reaches these fields only through the overrides.
 */
#pragma once
#include "purchases/BuyServer.h"

namespace fp {

class SceneCheck;
class GameManager;

class BuyPumperServer : public BuyServer {
public:
    Handle<SceneObject> serverPrefab;
    Handle<SceneObject> upgradeArea;
    Handle<SceneObject> spawnPos;
    Handle<GameManager> gm;
    Handle<Purchase> upgradeScript;
    Handle<Purchase> purchase;
    // Set by the first Check, so that later ones don't spawn the saved workers again.
    bool isStarted = false;

    BuyPumperServer() : BuyServer({&SaveKeys::PumperisSold, &SaveKeys::PumperJustBought, "UnloaderHired"}) {}
    static void describe(FieldList<BuyPumperServer>& f);
    static void check(const BuyPumperServer& self, SceneCheck& c);

protected:
    SceneObject* prefab() const override { return serverPrefab.get(); }
    SceneObject* upgradeZone() const override { return upgradeArea.get(); }
    SceneObject* spawnPoint() const override { return spawnPos.get(); }
    Purchase* upgradePurchase() const override { return upgradeScript.get(); }
    // A reference, because BuyServer stores the zone it finds straight into purchase.
    Handle<Purchase>& ownZone() override { return purchase; }
    bool& started() override { return isStarted; }
    std::string LevelKey() const override;
    void Register(SceneObject& worker) override;
};

}  // namespace fp
