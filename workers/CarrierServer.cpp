/*
 * Pairs four of the carrier's members with text names in describe; the names are plain strings
 * that the compiler does not check against the members they stand beside.
 */
#include "workers/CarrierServer.h"

namespace fp {

void CarrierServer::describe(FieldList<CarrierServer>& f) {
    f.add("state", &CarrierServer::state);
    f.add("requiredType", &CarrierServer::requiredType);
    f.add("requiredObjCount", &CarrierServer::requiredObjCount);
    f.add("oldCount", &CarrierServer::oldCount);
}
void CarrierServer::onFirstActive() {}
void CarrierServer::onFrame() {}
void CarrierServer::FindTasks2() {}
bool CarrierServer::CompareList(int kind) { (void)kind; return false; }
bool CarrierServer::CompareItems() const { return false; }
bool CarrierServer::WithinReach() const { return false; }

}  // namespace fp
