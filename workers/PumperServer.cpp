/*
 * Hands state and requiredType to the field list, each as a text name with a member pointer that
 * must be kept in step by hand.
 */
#include "workers/PumperServer.h"

namespace fp {

void PumperServer::describe(FieldList<PumperServer>& f) {
    f.add("state", &PumperServer::state);
    f.add("requiredType", &PumperServer::requiredType);
}
void PumperServer::onFirstActive() {}
void PumperServer::onFrame() {}
void PumperServer::CheckItem() {}
void PumperServer::FindProducer() {}
bool PumperServer::WithinReach(Vec3 point) const { (void)point; return false; }

}  // namespace fp
