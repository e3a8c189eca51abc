#include "customers/GateController.h"

namespace fp {

void GateController::describe(FieldList<GateController>& f) {
    f.add("leftGate", &GateController::leftGate);
    f.add("rightGate", &GateController::rightGate);
}
void GateController::onEntered(Volume& other) { (void)other; }
void GateController::onLeft(Volume& other) { (void)other; }

}  // namespace fp
