#pragma once
// Hires the cashier, who then serves the register.
#include "platform/engine.h"
#include "purchases/IAction.h"

namespace fp {

class CashierServer;
class CashRegister;
class Purchase;

class BuyCashier : public IAction {
public:
    Handle<CashierServer> server;
    Handle<CashRegister> cashRegister;
    Handle<Purchase> purchase;

    static void describe(FieldList<BuyCashier>& f);
    void onFirstActive() override;
    void Result() override;
    void Check() override;

private:
    void Hire(bool restoring);
};

}  // namespace fp
