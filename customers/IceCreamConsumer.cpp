/*
 * Runs one ice cream customer from arrival to departure. SetupConsumer sends the agent to the
 * stand, and onFrame moves the state on whenever the agent is near its destination: going to the
 * stand, buying, going outside, idle. BuyingRoutine runs alongside onFrame during the buying
 * state, pays in notes, and then sets the exit as the destination. The customer and the stand
 * share the money limits and the count of active customers.
 */
#include "customers/IceCreamConsumer.h"

#include "customers/IceCreamStand.h"
#include "customers/Turning.h"
#include "money/MoneyMover.h"
#include "money/ObjectPool.h"

namespace fp {

void IceCreamConsumer::describe(FieldList<IceCreamConsumer>& f) {
    f.add("bodys", &IceCreamConsumer::bodys);
    f.add("iceCreamBuyDuration", &IceCreamConsumer::iceCreamBuyDuration);
    f.add("moneyAmount", &IceCreamConsumer::moneyAmount);
}

void IceCreamConsumer::onCreated() {
    SceneObject* body = nullptr;
    if (!bodys.empty()) {
        const int index = random().rangeInt(0, static_cast<int>(bodys.size()));
        if (const Handle<SceneObject>& chosen = bodys[static_cast<size_t>(index)]) {
            body = &scene().copy(*chosen, &object());
            body->setLocalPosition({});
            body->setLocalRotation(Quat::identity());
        }
    }
    // An agent on the object itself wins over one found among its children.
    agent = get<WalkAgent>();
    if (!agent) agent = object().getInChildren<WalkAgent>(true);
    SceneObject* first = body ? body : object().child(0);
    if (first) anim = first->getInChildren<Animator>(true);
    if (!anim) anim = object().getInChildren<Animator>(true);
    if (agent) agent->updateRotation = true;
}

void IceCreamConsumer::SetupConsumer(Vec3 standPos_, Vec3 exitPos_, IceCreamStand& standScript_) {
    standPos = standPos_;
    exitPos = exitPos_;
    standScript = &standScript_;
    // The agent is switched on again because the end of a visit switches it off, so the same
    // object can be set up for another visit.
    if (agent) {
        agent->setEnabled(true);
        agent->setDestination(standPos);
    }
    ConsumerState = state::GOINGTOSTAND;
}

void IceCreamConsumer::onFrame() {
    if (!agent) return;
    // Half a unit of slack is added to the stopping distance: with a stoppingDistance of 1, the
    // customer counts as arrived at 1.5 or less. Until then the state can't change.
    if (distance(object().position(), agent->destination()) > agent->stoppingDistance + 0.5f) {
        if (anim) anim->setBool("isRunning", true);
        return;
    }
    if (anim) anim->setBool("isRunning", false);
    switch (ConsumerState) {
        case state::GOINGOUTSIDE:
            // Leaving the outgoing state here means a later frame can't take this branch again, so
            // the stand's count drops once per visit.
            ConsumerState = state::IDLE;
            object().setActive(false);
            agent->setEnabled(false);
            if (standScript) --standScript->activeCustomerCount;
            break;
        case state::BUYINGICECREAM:
            if (standScript && standScript->stand) turnToward(object(), object(), standScript->stand->position(), 5, false);
            // This branch is reached on every frame of the purchase; the flag, set before the
            // routine's first wait, keeps a second routine from starting.
            if (!isBuyingNow) BuyingRoutine();
            break;
        case state::GOINGTOSTAND:
            ConsumerState = state::BUYINGICECREAM;
            break;
        case state::IDLE:
            break;
    }
}

Routine IceCreamConsumer::BuyingRoutine() {
    isBuyingNow = true;
    // The agent's own turning is off during the purchase so that it doesn't compete with the turn
    // toward the stand in onFrame.
    agent->updateRotation = false;
    if (anim) anim->setTrigger("buyingIceCream");
    co_await wait(iceCreamBuyDuration);
    for (int i = 0; i < moneyAmount; ++i) {
        // Tested before every note, so payment ends early once currentMoney reaches maxMoney. The
        // customer then leaves in the usual way.
        if (!standScript || standScript->currentMoney >= standScript->maxMoney) break;
        ObjectPool* pool = ObjectPool::SharedInstance.get();
        SceneObject* note = pool ? pool->GetPooledObject(ObjectPool::kRegisterNote) : nullptr;
        MoneyMover* mover = note ? note->get<MoneyMover>() : nullptr;
        if (mover) {
            note->setPosition(object().position() + Vec3::up() * 1.5f);
            mover->hasTarget = false;
            note->setActive(true);
            standScript->AddMoneyToStack(*mover);
            // The full scale is read before the note is halved, so the tween ends at the size the
            // note came with.
            const Vec3 full = note->localScale();
            note->setLocalScale(full * 0.5f);
            tween::scale(*note, full, 0.15f);
        }
        co_await wait(0.05);
    }
    // No wait separates these steps. If one came between the state and the new destination,
    // onFrame would find the customer still near the stand and treat it as having arrived outside.
    agent->updateRotation = true;
    isBuyingNow = false;
    ConsumerState = state::GOINGOUTSIDE;
    agent->setDestination(exitPos);
}

}  // namespace fp
