/*
 * Offers `server` as a designer field; the purchase hooks here change no state.
 */
#include "purchases/BuyCashier.h"

#include "workers/CashierServer.h"

namespace fp {

void BuyCashier::describe(FieldList<BuyCashier>& f) { f.add("server", &BuyCashier::server); }
void BuyCashier::onFirstActive() {}
void BuyCashier::Result() {}
void BuyCashier::Check() {}
void BuyCashier::Hire(bool restoring) { (void)restoring; }

}  // namespace fp
