/*
 * Puts the cashier at the register and retires both the purchase zone and the player's serving
 * area. Result handles a new hire and Check a saved one; both go through Hire, where only a new
 * hire writes the save key and sends the event.
 */
#include "purchases/BuyCashier.h"

#include "core/SaveKeys.h"
#include "money/CashRegister.h"
#include "purchases/Purchase.h"
#include "purchases/zones.h"
#include "workers/CashierServer.h"

namespace fp {

void BuyCashier::describe(FieldList<BuyCashier>& f) {
    f.add("server", &BuyCashier::server);
    f.add("cashRegister", &BuyCashier::cashRegister);
}

void BuyCashier::onFirstActive() {
    if (!cashRegister) cashRegister = scene().findFirst<CashRegister>();
}

void BuyCashier::Result() { Hire(false); }

void BuyCashier::Check() {
    // Repeats the search so that Check doesn't depend on onFirstActive having run.
    if (!cashRegister) cashRegister = scene().findFirst<CashRegister>();
    purchase = object().get<Purchase>();
    if (SaveKeys::CashierSold.read(engine()) == 1) Hire(true);
}

void BuyCashier::Hire(bool restoring) {
    if (!purchase) purchase = object().get<Purchase>();
    if (purchase) FinishZone(*purchase);
    if (!restoring) SaveKeys::CashierSold.write(engine(), 1);
    SceneObject* servingZone = cashRegister ? cashRegister->playerArea.get() : nullptr;
    if (server && cashRegister) {
        server->cashRegister = cashRegister;
        // The worker is sent to the spot where the player used to serve, which is switched off
        // below.
        if (servingZone) server->SetTarget(servingZone->position());
    }
    if (!restoring) {
        SendEvent(scene(), "CashierHired1");
        object().setActive(false);
        if (servingZone) servingZone->setActive(false);
    } else {
        if (servingZone) servingZone->setActive(false);
        object().setActive(false);
    }
}

}  // namespace fp
