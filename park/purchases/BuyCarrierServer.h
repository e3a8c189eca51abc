/*
 * Adapts the shared worker purchase to the carrier. The constructor passes the sale keys and the
 * event name, and the overrides hand the base class this object's own scene handles and state.
 */
#pragma once
#include "purchases/BuyServer.h"

namespace fp {

class SceneCheck;
class ServerUpgrade;

class BuyCarrierServer : public BuyServer {
public:
    Handle<SceneObject> upgradeArea;
    Handle<SceneObject> serverPrefab;
    Handle<SceneObject> spawnPos;
    Handle<Purchase> upgradeScript;
    Handle<Purchase> purchase;
    Handle<ServerUpgrade> serverUpgrade;
    bool isstarted = false;

    BuyCarrierServer() : BuyServer({&SaveKeys::CarrierisSold, &SaveKeys::CarrierJustBought, "CarrierHired"}) {}
    static void describe(FieldList<BuyCarrierServer>& f);
    static void check(const BuyCarrierServer& self, SceneCheck& c);

protected:
    SceneObject* prefab() const override { return serverPrefab.get(); }
    SceneObject* upgradeZone() const override { return upgradeArea.get(); }
    SceneObject* spawnPoint() const override { return spawnPos.get(); }
    Purchase* upgradePurchase() const override { return upgradeScript.get(); }
    // Returned by reference, so the base class can fill in this object's handle.
    Handle<Purchase>& ownZone() override { return purchase; }
    // Also a reference: the base class reads and changes isstarted itself.
    bool& started() override { return isstarted; }
    void FindParts() override;
    std::string LevelKey() const override;
    void Register(SceneObject& worker) override;
};

}  // namespace fp
