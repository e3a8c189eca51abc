/*
 * Lists the fields of the two server-buying components under fixed names and gives each component
 * its level key. Both list the same four fields, in a different order. Their keys match the two
 * strings ServerUpgrade::LevelKey returns, so a new spelling has to go into both places.
 */
#include "purchases/BuyServer.h"

#include "purchases/BuyCarrierServer.h"
#include "purchases/BuyPumperServer.h"
#include "purchases/Purchase.h"
#include "purchases/ServerUpgrade.h"

namespace fp {

void BuyServer::Result() {}
void BuyServer::Check() {}
void BuyServer::onFirstActive() {}
void BuyServer::Spawn() {}

void BuyPumperServer::describe(FieldList<BuyPumperServer>& f) {
    f.add("serverPrefab", &BuyPumperServer::serverPrefab);
    f.add("upgradeArea", &BuyPumperServer::upgradeArea);
    f.add("spawnPos", &BuyPumperServer::spawnPos);
    f.add("upgradeScript", &BuyPumperServer::upgradeScript);
}
// ServerUpgrade::LevelKey returns this same text for each type other than carrier.
std::string BuyPumperServer::LevelKey() const { return "ServerPumper"; }
void BuyPumperServer::Register(SceneObject& worker) { (void)worker; }

void BuyCarrierServer::describe(FieldList<BuyCarrierServer>& f) {
    f.add("upgradeArea", &BuyCarrierServer::upgradeArea);
    f.add("serverPrefab", &BuyCarrierServer::serverPrefab);
    f.add("spawnPos", &BuyCarrierServer::spawnPos);
    f.add("upgradeScript", &BuyCarrierServer::upgradeScript);
}
void BuyCarrierServer::FindParts() {}
std::string BuyCarrierServer::LevelKey() const { return "ServerCarrier"; }
void BuyCarrierServer::Register(SceneObject& worker) { (void)worker; }

}  // namespace fp
