/*
 * Drives a worker that takes goods from pumps and carries them to slides with open tasks. onFrame
 * steps the states: WAIT looks for a job, COLLECT walks to the pump and loads, SLIDE walks to the
 * slide and unloads. FindTasks2 picks the slide, pump and count, which the two loading routines
 * then share with onFrame. Those routines run across frames, so the handles and the state can
 * change between their steps.
 */
#include "workers/CarrierServer.h"

#include "core/FigureNames.h"
#include "core/GameManager.h"
#include "customers/Mission.h"
#include "customers/SlideController.h"
#include "platform/numbers.h"
#include "player/PlayerInventory.h"
#include "production/BoxzoneManager.h"
#include "production/Producer.h"

namespace fp {

void CarrierServer::describe(FieldList<CarrierServer>& f) {
    f.add("state", &CarrierServer::state);
    f.add("requiredType", &CarrierServer::requiredType);
    f.add("requiredObjCount", &CarrierServer::requiredObjCount);
}

void CarrierServer::onFirstActive() {
    oldCount = 0;
    agent = object().get<WalkAgent>();
    anim = object().getInChildren<Animator>();
    inventory = object().get<PlayerInventory>();
    boxManager = scene().findFirst<BoxzoneManager>();
    // The first waiting place lies 10 back on x and 2 up from the box manager; CompareList later
    // moves it to a pump.
    if (boxManager) startPos = boxManager->object().position() - Vec3{10, 0, 0} + Vec3{0, 2, 0};
}

bool CarrierServer::WithinReach() const {
    return agent && distance(object().position(), agent->destination()) < agent->stoppingDistance + 0.1f;
}

static int countOf(const PlayerInventory& inv) { return inv.items.count(); }

void CarrierServer::onFrame() {
    if (!inventory || !agent) return;
    // Sorting runs only when the count changes, not every frame.
    if (countOf(*inventory) != oldCount) {
        oldCount = countOf(*inventory);
        inventory->SortItems();
    }
    if (state == State::NOTHING) return;
    if (state == State::WAIT) {
        // The search goes first because it may move startPos to the pump it found, and the next
        // line walks there.
        FindTasks2();
        agent->setDestination(startPos);
    }
    bool wentIdle = false;
    if (state == State::COLLECT) {
        if (producer && !producer->outputObjects.empty()) {
            // The destination is set before WithinReach, which measures to the agent's current
            // destination and would otherwise test the previous one.
            if (producer->outputArea) agent->setDestination(producer->outputArea->position());
            // Called on each frame in reach, so the routine has to test its conditions again
            // before every item.
            if (WithinReach()) CollectItemWait();
        } else if (inventory->items.empty()) {
            debugLog().info("22");
            state = State::WAIT;
            wentIdle = true;
        } else {
            debugLog().info("33");
            // The pump ran dry with goods in hand: the worker delivers what it has, and the SLIDE
            // step below already runs in this frame.
            state = State::SLIDE;
        }
    }
    if (!wentIdle && state == State::SLIDE) {
        if (slide) {
            if (slide->inputFloatRingArea) agent->setDestination(slide->inputFloatRingArea->position());
            if (WithinReach()) SlideDelay();
        } else {
            FindTasks2();
        }
    }
    // The margin is wider than the one in WithinReach: with a stopping distance of 1, work starts
    // below 1.1 and the running pose shows only above 1.2, so it doesn't flicker at the goal.
    if (anim)
        anim->setBool(FigureValue::kRunning, distance(object().position(), agent->destination()) > agent->stoppingDistance + 0.2f);
}

// More than a test: on success it also sets producer and startPos to the first listed pump holding
// this kind. On failure both keep their old values.
bool CarrierServer::CompareList(Types::Type kind) {
    const GameManager* gm = scene().single<GameManager>();
    if (!gm) return false;
    for (auto& p : gm->list<Producer>()) {
        if (!p) continue;
        for (auto& ring : p->outputObjects) {
            if (!ring || ring->type != kind) continue;
            producer = p;
            if (p->outputArea) startPos = p->outputArea->position();
            return true;
        }
    }
    return false;
}

void CarrierServer::FindTasks2() {
    slide = nullptr;
    requiredObjCount = 0;
    std::vector<Handle<SlideController>> slides;
    if (const GameManager* gm = scene().single<GameManager>()) slides = gm->list<SlideController>();

    if (countOf(*inventory) == inventory->maxItem && !inventory->items.empty() && inventory->items[0]) {
        // A full stack goes to a slide that wants its bottom kind; the last one in order wins,
        // though half the time the rest of a slide's rows are skipped.
        const Types::Type carried = inventory->items[0]->type;
        for (auto& s : slides) {
            if (!s || !s->mission) continue;
            const TaskList tasks = s->mission->tasks;
            for (const BotTask& task : tasks.vector()) {
                if (task.type != carried || task.total < 1) continue;
                slide = s;
                state = State::SLIDE;
                requiredObjCount = task.total;
                if (random().rangeInt(0, 10) < 5) break;
            }
        }
    } else if (countOf(*inventory) != inventory->maxItem) {
        // The neediest slide whose wants some pump has ready: the smallest remaining sum.
        int bestSum = 1000;
        for (auto& s : slides) {
            if (!s || !s->mission) continue;
            const TaskList tasks = s->mission->tasks;
            const int sum = tasks.remaining();
            for (const BotTask& task : tasks.vector()) {
                // CompareList stands last because it changes producer, so only a slide that beats
                // the best so far may reach it. With sums 5, 3 and 3, all with goods ready, the
                // second slide wins, since a tie doesn't replace it.
                if (sum >= 1 && sum < bestSum && CompareList(task.type)) {
                    slide = s;
                    requiredObjCount = task.total;
                    bestSum = sum;
                }
            }
        }
        if (slide && slide->mission) {
            const TaskList tasks = slide->mission->tasks;
            for (size_t i = 0; i < tasks.size(); ++i) {
                debugLog().info(formatInt(static_cast<long long>(i)) + "--------------------");
                const BotTask task = tasks[i];
                // There is no break, so the last ready row wins: if rows 0 and 2 are ready, the
                // count and kind come from row 2, and CompareList has left producer at the pump
                // for it.
                if (task.total > 0 && CompareList(task.type)) {
                    requiredObjCount = task.total;
                    requiredType = task.type;
                    state = State::COLLECT;
                }
            }
        }
    }
    if (!slide) state = State::WAIT;
}

// One carried item that matches a row still open is enough; without a slide or mission the answer
// is false.
bool CarrierServer::CompareItems() const {
    if (!slide || !slide->mission || !inventory) return false;
    for (const auto& item : inventory->items) {
        if (!item) continue;
        for (const BotTask& task : slide->mission->tasks.vector())
            if (task.total > 0 && task.type == item->type) return true;
    }
    return false;
}

Routine CarrierServer::CollectItemWait() {
    // Takes one item a frame until the pump is empty, the stack is full or the wanted count is
    // met. From an empty stack, with 3 wanted and room for 2, it stops at 2 and the full stack
    // goes to the slide.
    while (inventory && producer && !producer->outputObjects.empty() && countOf(*inventory) != inventory->maxItem &&
           countOf(*inventory) != requiredObjCount) {
        producer->GetItem(*inventory, 0);
        co_await nextFrame();
    }
    if (!inventory) co_return;
    const int count = countOf(*inventory);
    if ((count == inventory->maxItem || count == requiredObjCount) && slide) state = State::SLIDE;
    if (requiredObjCount == 0) FindTasks2();
}

Routine CarrierServer::SlideDelay() {
    while (inventory && !inventory->items.empty() && slide && !slide->isFull && CompareItems()) {
        debugLog().info("True");
        // The size is read again on each pass because the stack can change during the wait.
        for (size_t i = 0; inventory && i < inventory->items.size() && slide; ++i) {
            slide->AddObject(*inventory, nullptr);
            co_await wait(ItemStack::moveTime);
        }
    }
    debugLog().info("break");
    if (!inventory) co_return;
    FindTasks2();
    // Must follow FindTasks2, which may have chosen COLLECT: an empty-handed worker goes back to
    // WAIT and searches afresh on the next frame.
    if (inventory->items.empty()) state = State::WAIT;
}

}  // namespace fp
