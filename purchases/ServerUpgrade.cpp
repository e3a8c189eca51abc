/*
 * Lists the fields of ServerUpgrade and derives its key and event strings from type, so one
 * component serves both carriers and pumpers.
 */
#include "purchases/ServerUpgrade.h"

#include "purchases/Purchase.h"
#include "workers/ServerStats.h"

namespace fp {

void ServerUpgrade::describe(FieldList<ServerUpgrade>& f) {
    f.add("moneyImage", &ServerUpgrade::moneyImage);
    f.add("maxText", &ServerUpgrade::maxText);
    f.add("levelText", &ServerUpgrade::levelText);
    f.add("type", &ServerUpgrade::type);
    f.add("maxLevel", &ServerUpgrade::maxLevel);
    f.add("buyServerArea", &ServerUpgrade::buyServerArea);
    f.add("statsText", &ServerUpgrade::statsText);
    f.add("bubbleText", &ServerUpgrade::bubbleText);
}
void ServerUpgrade::Result() {}
// A type other than carrier falls back to the pumper key. The strings equal those of
// BuyCarrierServer::LevelKey and BuyPumperServer::LevelKey and have to change together with them.
std::string ServerUpgrade::LevelKey() const { return type == ServerType::carrier ? "ServerCarrier" : "ServerPumper"; }
std::string ServerUpgrade::JustBoughtKey() const { return type == ServerType::carrier ? "CarrierJustBought" : "PumperJustBought"; }
void ServerUpgrade::Apply(int L, bool top) { (void)L; (void)top; }
std::string ServerUpgrade::SavedValue() const { return ""; }
int ServerUpgrade::Restore(const std::vector<std::string>& fields) { (void)fields; return 0; }
// The pumper's event says "Unloader" where its keys say "Pumper". A type that is neither of the
// two gives an empty name here, while the keys above treat it as a pumper.
std::string ServerUpgrade::EventName() const {
    switch (type) {
    case ServerType::carrier: return "CarrierUpgrade";
    case ServerType::pumper: return "UnloaderUpgrade";
    default: return "";
    }
}
void ServerUpgrade::AfterLevel(int L, bool top) { (void)L; (void)top; }

}  // namespace fp
