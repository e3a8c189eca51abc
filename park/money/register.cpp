/*
 * Registers the money components, including the cashier's area, under their class names, in one
 * call on the given registry.
 */
#include "core/registration.h"
#include "money/CashRegister.h"
#include "money/Money.h"
#include "money/MoneyMover.h"
#include "platform/registry.h"

namespace fp {

void registerMoneyComponents(ComponentRegistry& r) {
    r.add<MoneyMover>("MoneyMover");
    r.add<Money>("Money");
    r.add<CashRegister>("CashRegister");
    r.add<CashierColliderArea>("CashierColliderArea");
}

}  // namespace fp
