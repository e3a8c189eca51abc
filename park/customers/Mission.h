#pragma once
// A demand list with a progress state. On a customer group it is the group's demand; on a slide
// only its list is used (the holding group's own list); on a customer figure it is the member's
// record: its one-ring task, its partners, its progress, and the claim of a ring from the pile.
#include <vector>

#include "core/ItemStack.h"
#include "customers/TaskList.h"
#include "platform/engine.h"

namespace fp {

class Consumer;
class SlideController;

class Mission : public Component {
public:
    enum class State {
        EMPTY = 0,
        WAIT = 1,
        COMPLETE = 2,
        LAST = 3,
        SLIDING = 4,
        WAITINGFORGROUPMEMBER = 5,
        GOINGTOREGISTER = 6,
        PAYINGTOREGISTER = 7,
        FINISH = 8,
    };

    TaskList tasks;
    State state = State::EMPTY;
    std::vector<Handle<Consumer>> partners;
    bool isChecking = false;
    Handle<Consumer> consumer;

    static void describe(FieldList<Mission>& f);
    void onFirstActive() override;

    // Offers the slide's pile to this member; only a waiting member with a task claims.
    void CheckMission(SlideController& slide);
    // Whether CheckMission would claim a ring from that pile now (otherwise it changes nothing).
    bool CanClaim(const ItemStack& pile) const;

private:
    Routine CheckMissionDelay(Handle<SlideController> slide);
};

}  // namespace fp
