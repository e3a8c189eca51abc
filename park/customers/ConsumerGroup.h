#pragma once
// A party of customers that arrives, queues, collects its rings at a slide, rides, pays and
// leaves together, then rests and starts over with a new demand. Its members are pooled
// customer figures; each unit of demand is a leader, and bigger rings bring partners.
#include <vector>

#include "core/ObjectType.h"
#include "platform/engine.h"

namespace fp {

class Consumer;
class SlideManager;
class SlideController;
class CashRegister;
class Mission;
class ConsumerManager;
class ConsumerDatabase;

class ConsumerGroup : public Component {
public:
    enum class State {
        NOTHING = 0,
        WAIT = 1,
        MOVE = 2,
        INLINE = 3,
        READY = 4,
        FINISH = 5,
    };

    std::vector<Handle<Consumer>> consumers;
    State state = State::NOTHING;
    Handle<SlideManager> slideManager;
    Handle<SlideController> slide;
    Handle<CashRegister> cashRegister;
    Handle<Mission> mission;
    int totalGoldValue = 0;
    bool isPayingMoney = false;
    bool isChecking = false;
    bool isReady = false;
    Handle<ConsumerManager> manager;
    Handle<ConsumerDatabase> consumerData;
    int level = 1;
    Handle<SceneObject> exitLocation;
    float stopDistance = 0.75f;
    int priority = 55;
    float m_GiveUpTimer = 0;

    // Stopping distance and avoidance priority of the first member; each further one adds these.
    static constexpr float kFirstStopDistance = 0.75f;
    static constexpr float kStopDistanceStep = 0.5f;
    static constexpr int kFirstPriority = 55;
    // Rest after paying: members dismissed after the first part, the new demand after the second.
    static constexpr double kRestBeforeDismiss = 10;
    static constexpr double kRestBeforeNewDemand = 2;
    static constexpr double kVipCooldown = 5;

    static void describe(FieldList<ConsumerGroup>& f);
    void onCreated() override;
    void onFirstActive() override;
    void onFrame() override;

    void CreateConsumer();
    void SpawnPartners(int count, Consumer& leader);
    void CheckMission(SlideController& slide);
    void DecreaseTask(Types::Type type);
    void CheckAllTasksCompleted();
    void DidAllCustomeronLastState();
    void DidAllCustomerSlide();
    void AllGroupMembersGoToRegister();
    void AllGroupMembersGoToOutside();
    Routine RestDelay();
    void SortConsumers();

    // The walks: to the group's place in the line, and from the head of the line to a free slide.
    Routine JoinList();
    Routine MoveTarget();

private:
    // One member taken from the pool, placed, parented and sent to a random point near the group.
    Consumer* TakeMember(int poolIndex);
    // One frame of the progress watch; true once the member has arrived.
    bool WatchProgress(Consumer& member, float& bestDistance, float timerReset, int priorityStep);
    Routine VipCooldown();
};

}  // namespace fp
