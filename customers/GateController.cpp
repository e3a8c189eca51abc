#include "customers/GateController.h"

#include "customers/Figure.h"
#include "platform/physics.h"

namespace fp {

void GateController::describe(FieldList<GateController>& f) {
    f.add("leftGate", &GateController::leftGate);
    f.add("rightGate", &GateController::rightGate);
}

namespace {
void swing(const Handle<SceneObject>& leaf, Vec3 angles, float seconds) {
    if (!leaf) return;
    // A swing replaces one still running, so a customer arriving while the leaves close opens them again.
    tween::cancel(*leaf);
    tween::rotateLocal(*leaf, nearestAngles(leaf->localEulerAngles(), angles), seconds);
}
}  // namespace

void GateController::onEntered(Volume& other) {
    if (other.object().tag != "Consumer") return;
    swing(leftGate, {0, 90, 0}, 0.2f);
    swing(rightGate, {0, -90, 0}, 0.2f);
    ++enterCount;
}

void GateController::onLeft(Volume& other) {
    if (other.object().tag != "Consumer") return;
    ++exitCount;
    if (exitCount != enterCount) return;
    swing(leftGate, {0, 0, 0}, 0.4f);
    swing(rightGate, {0, 0, 0}, 0.4f);
    enterCount = 0;
    exitCount = 0;
}

}  // namespace fp
