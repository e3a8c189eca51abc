/*
 * Lists cashierState as a field and keeps a target position for the cashier.
 */
#include "workers/CashierServer.h"

namespace fp {

void CashierServer::describe(FieldList<CashierServer>& f) { f.add("cashierState", &CashierServer::cashierState); }
void CashierServer::onFirstActive() {}
void CashierServer::onFrame() {}
void CashierServer::SetTarget(Vec3 cashPosition) {
    targetPos = cashPosition;
    // Marks the position as set, since a zero position is itself a valid place.
    hasTarget = true;
}

}  // namespace fp
