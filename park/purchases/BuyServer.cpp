/*
 * Hires workers and brings hired ones back at level start. Result handles one sale: it finishes
 * the zone, spawns one worker, saves the raised count and opens the upgrade zone in place of this
 * one. Check runs once on first activation and, if the saved value says hired, spawns as many
 * workers as were counted. Both use Spawn, which copies the prefab and passes the copy to the
 * derived class's Register to set its state and list it with the GameManager.
 */
#include "purchases/BuyServer.h"

#include "core/GameManager.h"
#include "core/SaveKeys.h"
#include "platform/numbers.h"
#include "platform/scenecheck.h"
#include "purchases/BuyCarrierServer.h"
#include "purchases/BuyPumperServer.h"
#include "purchases/Purchase.h"
#include "purchases/ServerUpgrade.h"
#include "purchases/zones.h"
#include "workers/CarrierServer.h"
#include "workers/PumperServer.h"

namespace fp {

void BuyServer::onFirstActive() { Check(); }

void BuyServer::Result() {
    Handle<Purchase>& zone = ownZone();
    if (!zone) zone = object().get<Purchase>();
    if (zone) FinishZone(*zone);
    const SaveKeys::HireValue hired = SaveKeys::readHire(engine(), *kind_.soldKey);
    kind_.justBoughtKey->write(engine(), 1);
    // With two workers already saved, n is 3: one more is spawned, 3 is saved and a pumper sale
    // sends "UnloaderHired3".
    const int n = hired.count + 1;
    Spawn();
    SaveKeys::writeHire(engine(), *kind_.soldKey, n);
    SendEvent(scene(), kind_.hiredEvent + formatInt(n));
    // The player standing in the upgrade zone must step out before buying there.
    if (Purchase* upgrade = upgradePurchase()) upgrade->HoldUntilStepOut();
    // Switched on only after the hold is set, so the upgrade zone can't start selling to a player
    // already standing in it.
    if (SceneObject* area = upgradeZone()) area->setActive(true);
    object().setActive(false);
}

void BuyServer::Check() {
    // Each pass over the code below would spawn the whole saved crew again. The flag is set even
    // when nothing was hired, so later calls do nothing in that case too.
    if (started()) return;
    started() = true;
    Handle<Purchase>& zone = ownZone();
    zone = object().get<Purchase>();
    // Must come before LevelKey(), which for carriers reads the serverUpgrade found here.
    FindParts();
    const SaveKeys::HireValue hired = SaveKeys::readHire(engine(), *kind_.soldKey);
    if (hired.hired != 1) return;
    if (zone) FinishZone(*zone);
    // A saved count of 3 gives three workers, all placed at the same point.
    for (int i = 0; i < hired.count; ++i) Spawn();
    const int level = SaveKeys::readLevel(engine(), LevelKey(), SaveKeys::WorkerAbsent);
    if (SceneObject* area = upgradeZone()) area->setActive(true);
    object().setActive(false);
    if ((level == 2 || level == 5 || level == 8) && zone) zone->HoldUntilStepOut();
}

void BuyServer::Spawn() {
    SceneObject* tmpl = prefab();
    if (!tmpl) return;
    // Without a spawn point the worker appears at the hire zone itself.
    const Vec3 at = spawnPoint() ? spawnPoint()->position() : object().position();
    Register(scene().copy(*tmpl, at, Quat::identity()));
}

void BuyPumperServer::check(const BuyPumperServer& self, SceneCheck& c) {
    c.onWalkingSurface(self.spawnPos.get(), "the pumpers' spawn point");
}

void BuyPumperServer::describe(FieldList<BuyPumperServer>& f) {
    f.add("serverPrefab", &BuyPumperServer::serverPrefab);
    f.add("upgradeArea", &BuyPumperServer::upgradeArea);
    f.add("spawnPos", &BuyPumperServer::spawnPos);
    f.add("upgradeScript", &BuyPumperServer::upgradeScript);
}

std::string BuyPumperServer::LevelKey() const { return std::string(SaveKeys::ServerPumper.name); }

void BuyPumperServer::Register(SceneObject& worker) {
    if (!gm) gm = scene().single<GameManager>();
    PumperServer* pumper = worker.get<PumperServer>();
    // A copy without the component stays in the scene but is not listed.
    if (!pumper) return;
    pumper->state = PumperServer::State::WAIT;
    if (gm) gm->list<PumperServer>().push_back(pumper);
}

void BuyCarrierServer::check(const BuyCarrierServer& self, SceneCheck& c) {
    c.onWalkingSurface(self.spawnPos.get(), "the carriers' spawn point");
}

void BuyCarrierServer::describe(FieldList<BuyCarrierServer>& f) {
    f.add("upgradeArea", &BuyCarrierServer::upgradeArea);
    f.add("serverPrefab", &BuyCarrierServer::serverPrefab);
    f.add("spawnPos", &BuyCarrierServer::spawnPos);
    f.add("upgradeScript", &BuyCarrierServer::upgradeScript);
}

void BuyCarrierServer::FindParts() {
    if (upgradeArea) serverUpgrade = upgradeArea->get<ServerUpgrade>();
}

std::string BuyCarrierServer::LevelKey() const {
    // The upgrade zone's type picks the key; with no ServerUpgrade found, the carrier key is used.
    const bool pumperKind = serverUpgrade && serverUpgrade->type == ServerUpgrade::ServerType::pumper;
    return std::string(pumperKind ? SaveKeys::ServerPumper.name : SaveKeys::ServerCarrier.name);
}

void BuyCarrierServer::Register(SceneObject& worker) {
    CarrierServer* carrier = worker.get<CarrierServer>();
    if (!carrier) return;
    carrier->state = CarrierServer::State::WAIT;
    if (GameManager* gm = scene().single<GameManager>()) gm->list<CarrierServer>().push_back(carrier);
}

}  // namespace fp
