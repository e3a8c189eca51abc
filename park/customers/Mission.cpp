#include "customers/Mission.h"

#include "customers/Consumer.h"
#include "customers/ConsumerGroup.h"
#include "customers/SlideController.h"

namespace fp {

void Mission::describe(FieldList<Mission>& f) { (void)f; }

void Mission::onFirstActive() {
    if (!consumer) consumer = get<Consumer>();
}

void Mission::CheckMission(SlideController& slide) {
    if (!CanClaim(slide.inputObjects)) return;
    CheckMissionDelay(slide);
}

bool Mission::CanClaim(const ItemStack& pile) const {
    if (state != State::WAIT || tasks.empty() || isChecking) return false;
    // The claim looks at every ring against every task until the first fit; without a fit it
    // would end as it began.
    for (const Handle<ObjectType>& h : pile) {
        const ObjectType* ring = h.get();
        if (!ring || ring->isObjectMoving) continue;
        for (const BotTask& task : tasks)
            if (ring->type == task.type && task.total > 0) return true;
    }
    return false;
}

Routine Mission::CheckMissionDelay(Handle<SlideController> slide) {
    if (isChecking || slide->inputObjects.empty()) co_return;
    if (!consumer) consumer = get<Consumer>();
    isChecking = true;
    // The pile is read through its slide after each wait; a slide gone meanwhile ends the claim.
    for (size_t t = 0; t < tasks.size() && slide; ++t) {
        // Topmost ring first. The pile may shrink while this waits (a rider takes its ring),
        // so the index is kept within it.
        int j = slide->inputObjects.count() - 1;
        while (j >= 0 && slide) {
            const ItemStack& pile = slide->inputObjects;
            if (j >= pile.count()) {
                j = pile.count() - 1;
                continue;
            }
            if (t >= tasks.size()) break;
            ObjectType* ring = pile[static_cast<size_t>(j)].get();
            BotTask& task = tasks[t];
            if (ring && ring->type == task.type && task.total > 0 && !ring->isObjectMoving) {
                ring->object().setParent(nullptr);
                ring->isObjectMoving = true;
                const Types::Type kind = task.type;
                if (consumer && consumer->myGroup) consumer->myGroup->DecreaseTask(kind);
                task.total -= 1;
                if (consumer) consumer->ring = ring;
                state = State::COMPLETE;
                co_await wait(0.2);
            }
            --j;
        }
    }
    isChecking = false;
}

}  // namespace fp
