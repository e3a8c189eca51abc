#pragma once
// The cashier: once given a target it walks to the register and serves it.
#include "platform/engine.h"
#include "platform/nav.h"
#include "platform/visuals.h"

namespace fp {

class CashRegister;

class CashierServer : public Component {
public:
    enum class State { NOTHING = 0, GOINGZONE = 1, WORKING = 2 };

    Handle<CashRegister> cashRegister;
    Handle<WalkAgent> agent;
    Handle<Animator> anim;
    Vec3 targetPos{};
    bool hasTarget = false;
    State cashierState = State::NOTHING;

    static void describe(FieldList<CashierServer>& f);
    void onFirstActive() override;
    void onFrame() override;

    void SetTarget(Vec3 cashPosition);
};

}  // namespace fp
