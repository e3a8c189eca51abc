#include "customers/Mission.h"

#include "customers/Consumer.h"
#include "customers/ConsumerGroup.h"

namespace fp {

void Mission::describe(FieldList<Mission>& f) { (void)f; }

void Mission::onFirstActive() {
    if (!consumer) consumer = get<Consumer>();
}

void Mission::CheckMission(std::vector<Handle<ObjectType>>* inputObjects) {
    if (!CanClaim(inputObjects)) return;
    CheckMissionDelay(inputObjects);
}

bool Mission::CanClaim(const std::vector<Handle<ObjectType>>* inputObjects) const {
    if (state != State::WAIT || tasks.empty() || isChecking || !inputObjects) return false;
    // The claim looks at every ring against every task until the first fit; without a fit it
    // would end as it began.
    for (const Handle<ObjectType>& h : *inputObjects) {
        const ObjectType* ring = h.get();
        if (!ring || ring->isObjectMoving) continue;
        for (const BotTask& task : tasks)
            if (ring->type == task.type && task.total > 0) return true;
    }
    return false;
}

Routine Mission::CheckMissionDelay(std::vector<Handle<ObjectType>>* inputObjects) {
    if (isChecking || !inputObjects || inputObjects->empty()) co_return;
    if (!consumer) consumer = get<Consumer>();
    isChecking = true;
    for (size_t t = 0; t < tasks.size(); ++t) {
        // Topmost ring first. The pile may shrink while this waits (a rider takes its ring),
        // so the index is kept within it.
        int j = static_cast<int>(inputObjects->size()) - 1;
        while (j >= 0) {
            if (j >= static_cast<int>(inputObjects->size())) {
                j = static_cast<int>(inputObjects->size()) - 1;
                continue;
            }
            if (t >= tasks.size()) break;
            ObjectType* ring = (*inputObjects)[static_cast<size_t>(j)].get();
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
