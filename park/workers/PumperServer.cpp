/*
 * Runs a worker that fills its inventory at the box area and carries it to a producer with room.
 * On each frame onFrame reads the state, sets the walking destination and, within reach, calls the
 * routine for that stop. Those routines set the next state when they finish, while CheckItem and
 * FindProducer pick target and producer as a pair. While the state is NOTHING, onFrame does
 * nothing at all.
 */
#include "workers/PumperServer.h"

#include "core/FigureNames.h"
#include "core/GameManager.h"
#include "player/PlayerInventory.h"
#include "production/BoxzoneManager.h"
#include "production/Producer.h"

namespace fp {

void PumperServer::describe(FieldList<PumperServer>& f) {
    f.add("state", &PumperServer::state);
    f.add("requiredType", &PumperServer::requiredType);
}

void PumperServer::onFirstActive() {
    agent = object().get<WalkAgent>();
    anim = object().getInChildren<Animator>();
    inventory = object().get<PlayerInventory>();
    boxManager = scene().findFirst<BoxzoneManager>();
    // WAIT sends the worker here, two units along negative x from the box area. Without a box
    // manager it stays at the origin.
    if (boxManager) startPos = boxManager->object().position() - Vec3{2, 0, 0};
}

bool PumperServer::WithinReach(Vec3 point) const {
    return agent && distance(object().position(), point) < agent->stoppingDistance + 0.1f;
}

void PumperServer::onFrame() {
    if (state == State::NOTHING) return;
    if (!agent || !inventory) return;
    // An empty stack overrides any state that gets this far, WAIT and PRODUCER included.
    if (inventory->items.empty()) state = State::COLLECTDEFRING;
    if (state == State::COLLECTDEFRING && boxManager) {
        agent->setDestination(boxManager->object().position());
        // One more collection routine on every frame within reach; they run side by side.
        if (WithinReach(agent->destination())) CollectItemWait();
    }
    if (state == State::PRODUCER) {
        if (target) {
            agent->setDestination(target->position());
            if (WithinReach(target->position())) ProducerDelay();
        } else {
            CheckItem();
        }
    }
    if (state == State::WAIT) agent->setDestination(startPos);
    if (anim)
        anim->setBool(FigureValue::kRunning, distance(object().position(), agent->destination()) > agent->stoppingDistance + 0.2f);
}

Routine PumperServer::CollectItemWait() {
    co_await wait(1);
    while (inventory && boxManager && inventory->items.count() < inventory->maxItem) {
        boxManager->GetItem(*inventory);
        inventory->SortItems();
        // Taken before the pause, so the routine that sees the stack fill up still waits its half
        // second before leaving.
        const bool full = inventory->items.count() == inventory->maxItem;
        co_await wait(0.5);
        if (full) break;
        co_await nextFrame();
    }
    if (inventory && inventory->items.count() == inventory->maxItem) {
        FindProducer();
        state = State::PRODUCER;
    }
}

Routine PumperServer::ProducerDelay() {
    // With NOTHING set, onFrame returns early and does not start this hand-over again on the next
    // frame. The end of the routine has to set a new state, or the worker would stay idle.
    state = State::NOTHING;
    co_await wait(1);
    // The index advances whether or not the pump took the object, so one pass hands over only
    // part of a stack.
    for (size_t i = 0; inventory && producer && i < inventory->items.size(); ++i) {
        ObjectType* obj = inventory->items[i].get();
        if (obj && obj->type == producer->inputType) {
            producer->AddObject(*inventory, nullptr);
            co_await wait(ItemStack::moveTime);
        }
    }
    if (inventory && !inventory->items.empty()) {
        CheckItem();
    } else {
        target = nullptr;
        state = State::COLLECTDEFRING;
    }
}

void PumperServer::CheckItem() {
    target = nullptr;
    if (const GameManager* gm = scene().single<GameManager>(); gm && inventory) {
        for (auto& p : gm->list<Producer>()) {
            // With an empty stack each pump is skipped, and control falls through to FindProducer.
            if (!p || inventory->items.empty()) continue;
            if (!p->product || p->product->type != requiredType) continue;
            if (p->inputObjects.count() >= p->inputCapacity) continue;
            target = p->inputPos;
            producer = p;
            state = State::PRODUCER;
            return;
        }
    }
    state = State::COLLECTDEFRING;
    FindProducer();
}

void PumperServer::FindProducer() {
    prods.clear();
    if (const GameManager* gm = scene().single<GameManager>())
        for (auto& p : gm->list<Producer>())
            if (p && p->inputObjects.count() < p->inputCapacity) prods.push_back(p);
    if (!prods.empty()) {
        // rangeInt leaves out its upper bound, so three candidates give an index from 0 to 2. The
        // list must not be empty here, because an empty range returns 0.
        Producer* p = prods[random().rangeInt(0, static_cast<int>(prods.size()))].get();
        target = p->inputPos;
        producer = p;
        state = State::PRODUCER;
    } else {
        state = State::COLLECTDEFRING;
    }
}

}  // namespace fp
