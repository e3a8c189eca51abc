/*
 * Walks a worker to a given position and then marks the cash register as staffed. SetTarget only
 * records the position, and onFrame acts on it, moving the state from NOTHING through GOINGZONE to
 * WORKING. Nothing here leads back to NOTHING, so a SetTarget made after the walk has begun does
 * not change the route.
 */
#include "workers/CashierServer.h"

#include "core/FigureNames.h"
#include "money/CashRegister.h"
#include "platform/numbers.h"

namespace fp {

void CashierServer::describe(FieldList<CashierServer>& f) {
    f.add("cashRegister", &CashierServer::cashRegister);
    f.add("cashierState", &CashierServer::cashierState);
}

void CashierServer::onFirstActive() {
    agent = object().get<WalkAgent>();
    anim = object().getInChildren<Animator>();
}

void CashierServer::SetTarget(Vec3 cashPosition) {
    targetPos = cashPosition;
    hasTarget = true;
    debugLog().info("(" + formatFloat(cashPosition.x) + ", " + formatFloat(cashPosition.y) + ", " + formatFloat(cashPosition.z) +
                    ")");
}

void CashierServer::onFrame() {
    if (!agent) return;
    if (cashierState == State::NOTHING && hasTarget) {
        agent->setDestination(targetPos);
        cashierState = State::GOINGZONE;
    }
    const float left = distance(object().position(), agent->destination());
    if (cashierState == State::GOINGZONE && left < 0.01f) {
        cashierState = State::WORKING;
        if (cashRegister) {
            if (cashRegister->queueLoc) {
                Vec3 face = cashRegister->queueLoc->position();
                // The look point takes the worker's own height, so a higher or lower queue spot
                // turns the body without tilting it.
                face.y = object().position().y;
                object().lookAt(face);
            }
            cashRegister->hasCashier = true;
        }
    }
    if (anim) anim->setBool(FigureValue::kRunning, left > agent->stoppingDistance + 0.2f);
}

}  // namespace fp
