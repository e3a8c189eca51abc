/*
 * Runs a customer's visit as a small state machine that moves on only when the figure is near its
 * destination. SetupConsumer starts the visit, onFrame advances it, and BuyingRoutine takes over
 * at the counter until it sends the figure to the exit. There the figure switches itself off and
 * frees its place in the stand's count.
 */
#include "customers/IceCreamConsumer.h"

#include "core/FigureNames.h"
#include "customers/IceCreamStand.h"
#include "customers/Figure.h"
#include "money/MoneyMover.h"
#include "money/NoteStack.h"
#include "core/ObjectPool.h"

namespace fp {

void IceCreamConsumer::describe(FieldList<IceCreamConsumer>& f) {
    f.add("bodys", &IceCreamConsumer::bodys);
    f.add("iceCreamBuyDuration", &IceCreamConsumer::iceCreamBuyDuration);
    f.add("moneyAmount", &IceCreamConsumer::moneyAmount);
}

void IceCreamConsumer::onCreated() {
    const FigureParts parts = dressFigure(object(), bodys);
    agent = parts.agent;
    anim = parts.anim;
}

void IceCreamConsumer::SetupConsumer(Vec3 standPos_, Vec3 exitPos_, IceCreamStand& standScript_) {
    standPos = standPos_;
    exitPos = exitPos_;
    standScript = &standScript_;
    if (agent) {
        // The agent was switched off at the end of the previous visit, so a reused figure needs it
        // on again before it gets a destination.
        agent->setEnabled(true);
        agent->setDestination(standPos);
    }
    ConsumerState = state::GOINGTOSTAND;
}

void IceCreamConsumer::onFrame() {
    if (!agent) return;
    // With a stopping distance of 0.5, the figure counts as arrived within 1 unit of its
    // destination.
    if (distance(object().position(), agent->destination()) > agent->stoppingDistance + 0.5f) {
        if (anim) anim->setBool(FigureValue::kRunning, true);
        return;
    }
    if (anim) anim->setBool(FigureValue::kRunning, false);
    switch (ConsumerState) {
        case state::GOINGOUTSIDE:
            ConsumerState = state::IDLE;
            object().setActive(false);
            agent->setEnabled(false);
            if (standScript) --standScript->activeCustomerCount;
            break;
        case state::BUYINGICECREAM:
            if (standScript && standScript->stand) turnToward(object(), object(), standScript->stand->position(), 5, false);
            // This state lasts many frames; the flag keeps a second routine from starting while
            // one is running.
            if (!isBuyingNow) BuyingRoutine();
            break;
        case state::GOINGTOSTAND: ConsumerState = state::BUYINGICECREAM; break;
        case state::IDLE: break;
    }
}

Routine IceCreamConsumer::BuyingRoutine() {
    isBuyingNow = true;
    // onFrame turns the figure to the stand meanwhile, and the agent's own turning would compete
    // with that.
    agent->updateRotation = false;
    if (anim) anim->setTrigger(FigureValue::kBuyingIceCream);
    co_await wait(iceCreamBuyDuration);
    for (int i = 0; i < moneyAmount; ++i) {
        // Checked before each note, because the stack can change during the waits. With 18 notes
        // of 20 lying there, a customer paying 5 stops after 2 if nobody takes any.
        if (!standScript || standScript->moneys.count() >= standScript->maxMoney) break;
        if (MoneyMover* note = NoteStack::NoteToPay(scene(), object().position() + Vec3::up() * 1.5f)) {
            // The stand's notes stay on its stack until the player comes.
            note->hasTarget = false;
            standScript->AddMoneyToStack(*note);
            NoteStack::PopIn(note->object());
        }
        co_await wait(0.05);
    }
    agent->updateRotation = true;
    isBuyingNow = false;
    // No wait may come between this and the new destination: onFrame would still measure to the
    // counter and take the customer for already outside.
    ConsumerState = state::GOINGOUTSIDE;
    agent->setDestination(exitPos);
}

}  // namespace fp
