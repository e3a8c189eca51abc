/*
 * Drives a group through its cycle with one state value plus the mission states of its members.
 * CreateConsumer turns a drawn demand into leaders and partners; onFrame then reacts to the state:
 * MOVE starts JoinList, INLINE at the head of the line starts MoveTarget, and READY polls
 * CheckMission until CheckAllTasksCompleted sets FINISH. After that the DidAll methods test the
 * member states to free the slide and to queue at the register, and AllGroupMembersGoToOutside
 * leads through RestDelay back to CreateConsumer. The walks are routines spread over many frames,
 * so they work on copied member lists and test handles again after waiting.
 */
#include "customers/ConsumerGroup.h"

#include <algorithm>
#include <cmath>

#include "core/SaveKeys.h"
#include "core/SceneKeys.h"
#include "customers/Consumer.h"
#include "customers/ConsumerDatabase.h"
#include "customers/ConsumerManager.h"
#include "customers/Mission.h"
#include "customers/SlideController.h"
#include "customers/SlideManager.h"
#include "money/CashRegister.h"
#include "core/ObjectPool.h"

namespace fp {

using Type = Types::Type;
using MState = Mission::State;

void ConsumerGroup::describe(FieldList<ConsumerGroup>& f) { (void)f; }

// The mission is added when the object lacks one, because the methods below use it without a null
// test.
void ConsumerGroup::onCreated() {
    consumerData = scene().findFirst<ConsumerDatabase>();
    mission = get<Mission>();
    if (!mission) mission = &object().add<Mission>();
    manager = scene().single<ConsumerManager>();
    level = SaveKeys::PlayerLevel.read(engine());
    exitLocation = scene().findByTag(Tag::ExitLocation);
}

void ConsumerGroup::onFirstActive() { CreateConsumer(); }

void ConsumerGroup::onFrame() {
    if (!isReady) return;
    if (state == State::MOVE) {
        // JoinList returns at once unless the state is WAIT or INLINE, so MOVE has to change
        // first. This also keeps the next frame from starting a second walk.
        state = State::WAIT;
        JoinList();
    }
    // Only the group at index 0 of the line may look for a slide. A slide counts as free when it
    // is marked empty and has no group.
    if (slideManager && state == State::INLINE && slideManager->indexOf(this) == 0) {
        for (const Handle<SlideController>& free : slideManager->slides) {
            if (!free || !free->isEmpty || free->group) continue;
            slide = free;
            // Leaving INLINE here stops the next frame from picking another slide while MoveTarget
            // is still walking.
            state = State::WAIT;
            MoveTarget();
            break;
        }
    }
    if (state == State::READY && slide) CheckMission(*slide);
}

// Returns null when there is no pool, no figure to be had, or a figure without a Consumer; callers
// skip that member and carry on with a smaller group.
Consumer* ConsumerGroup::TakeMember(int poolIndex) {
    ObjectPool* pool = scene().single<ObjectPool>();
    if (!pool) return nullptr;
    SceneObject* figure = pool->GetPooledObject(poolIndex);
    if (!figure) return nullptr;
    const Vec3 home = object().position();
    figure->setPosition(home);
    figure->setActive(true);
    figure->setParent(&object());
    Consumer* member = figure->get<Consumer>();
    if (!member) return nullptr;
    // The point lies on a circle of radius 2 around the group: an angle of 90 degrees gives an
    // offset of 2 in x and 0 in z.
    const float a = random().range(0, 360) * kDegToRad;
    if (member->agent) member->agent->setDestination(home + Vec3{2 * std::sin(a), 0, 2 * std::cos(a)});
    return member;
}

namespace {
// Hands the next stopping distance and priority to a new member.
void place(Consumer& member, ConsumerGroup& group) {
    if (member.agent) {
        member.agent->stoppingDistance = group.stopDistance;
        member.agent->avoidancePriority = group.priority;
    }
    member.stoppingDistance = group.stopDistance;
    member.myGroup = &group;
    // Pooled figures may carry rows from an earlier use. A non-empty list marks a leader, so it is
    // emptied for everyone here and CreateConsumer gives leaders their row afterwards.
    if (member.mission) member.mission->tasks.clear();
}
}  // namespace

void ConsumerGroup::CreateConsumer() {
    totalGoldValue = 0;
    isReady = true;
    mission->tasks.clear();
    consumers.clear();

    ConsumerManager* spawner = manager ? manager.get() : scene().single<ConsumerManager>();
    const int created = spawner ? spawner->consumerSpawnCount : 0;
    // Opening stages count from 1, and 0 means the opening is over. With onboardingLimit 3,
    // created counts 0, 1 and 2 give stages 1, 2 and 3, and a count of 3 gives 0.
    const int stage = spawner && created < spawner->onboardingLimit ? created + 1 : 0;
    const int drawLevel = std::min(level, ConsumerDatabase::kMaxLevel);
    ConsumerDatabase::ReturnTask drawn;
    // Without a database or a manager nothing is drawn, and the group may end up with no members.
    // Such a group never becomes READY in MoveTarget.
    if (consumerData && spawner)
        drawn = consumerData->GetCustomerData(drawLevel, stage, spawner->isSingleRing, spawner->isMultiRing,
                                              spawner->isWaterMelongRing, spawner->isBananaRing);
    // Counted after the stage was worked out and before the VIP roll, so a VIP that replaces the
    // drawn demand still uses up an opening stage.
    if (spawner) spawner->consumerSpawnCount += 1;
    for (const BotTask& row : drawn.testTasks) mission->tasks.push_back(row);

    const int r = random().rangeInt(0, 100);
    // The cooldown flag sits on the manager, so one VIP blocks the roll for the other groups of
    // that manager too, until VipCooldown clears it.
    if (spawner && r < spawner->vipChance && !spawner->onVipCooldown) {
        spawner->onVipCooldown = true;
        mission->tasks.clear();
        mission->tasks.push_back(BotTask{Type::UNICORN, 1, 0});
        totalGoldValue = spawner->VipReward;
        VipCooldown();
    }

    stopDistance = kFirstStopDistance;
    priority = kFirstPriority;
    const std::vector<BotTask> rows = mission->tasks.vector();
    for (const BotTask& row : rows) {
        // One leader per unit, with distance and priority growing for each member. A MULTIPLERING
        // row with total 2 and a full pool gives leader 0.75/55, partner 1.25/56, leader 1.75/57,
        // partner 2.25/58. Rewards are added per leader actually taken.
        for (int unit = 0; unit < row.total; ++unit) {
            Consumer* leader = TakeMember(row.type == Type::UNICORN ? Pool::VipCustomer : Pool::Customer);
            if (!leader) continue;
            consumers.push_back(leader);
            place(*leader, *this);
            if (leader->mission) leader->mission->state = MState::WAIT;
            stopDistance += kStopDistanceStep;
            priority += 1;
            switch (row.type) {
                case Type::SINGLERING:
                    if (spawner) totalGoldValue += spawner->singleReward;
                    break;
                case Type::MULTIPLERING:
                    if (spawner) totalGoldValue += spawner->doubleReward;
                    SpawnPartners(1, *leader);
                    break;
                case Type::TRIPLERING:
                    if (spawner) totalGoldValue += spawner->tripleReward;
                    SpawnPartners(2, *leader);
                    break;
                case Type::QUADROLING:
                    if (spawner) totalGoldValue += spawner->quadroReward;
                    SpawnPartners(3, *leader);
                    break;
                default: break;  // the VIP amount is already set
            }
            // The leader's own row is always one unit, while the group's row keeps the full total.
            // It must come after place, which empties the list.
            if (leader->mission) leader->mission->tasks.push_back(BotTask{row.type, 1, 0});
        }
    }
}

// Partners get no row of their own; they are reached through the leader's partners list. They
// continue the stopping distance and priority sequence of the group.
void ConsumerGroup::SpawnPartners(int count, Consumer& leader) {
    Handle<Consumer> lead = &leader;
    for (int i = 0; i < count; ++i) {
        Consumer* partner = TakeMember(Pool::Customer);
        if (!partner) continue;
        consumers.push_back(partner);
        place(*partner, *this);
        if (lead && lead->mission) lead->mission->partners.push_back(partner);
        stopDistance += kStopDistanceStep;
        priority += 1;
    }
}

Routine ConsumerGroup::VipCooldown() {
    Handle<ConsumerManager> spawner = manager ? manager.get() : scene().single<ConsumerManager>();
    co_await wait(kVipCooldown);
    // The manager may be gone after the wait, so the handle is tested again.
    if (spawner) spawner->onVipCooldown = false;
}

void ConsumerGroup::CheckMission(SlideController& slide) {
    CheckAllTasksCompleted();
    // A call arriving while a pass over the members is running still tests for completion but
    // starts no second pass.
    if (isChecking) return;
    // Most frames nobody can claim anything: no need to ask each member.
    bool anyClaim = false;
    for (const Handle<Consumer>& member : consumers)
        if (const Consumer* c = member.get(); c && c->mission && c->mission->CanClaim(slide.inputObjects)) {
            anyClaim = true;
            break;
        }
    if (!anyClaim) return;
    isChecking = true;
    // Each claim marks its ring before the next member is asked.
    const std::vector<Handle<Consumer>> members = consumers;
    for (const Handle<Consumer>& member : members)
        if (member && member->mission) member->mission->CheckMission(slide);
    isChecking = false;
}

void ConsumerGroup::DecreaseTask(Type type) {
    for (BotTask& row : mission->tasks)
        if (row.type == type) row.total -= 1;
    if (slide) slide->WriteTask(mission->tasks, true);
    CheckAllTasksCompleted();
}

// A member holds the group back while it has a task and its mission is still EMPTY or WAIT.
// Partners have no tasks and so never block. An empty group does not finish here.
void ConsumerGroup::CheckAllTasksCompleted() {
    if (consumers.empty()) return;
    for (const Handle<Consumer>& member : consumers) {
        if (!member || !member->mission) continue;
        const MState s = member->mission->state;
        if ((s == MState::EMPTY || s == MState::WAIT) && !member->mission->tasks.empty()) return;
    }
    if (slide) slide->WriteTask(mission->tasks, false);
    state = State::FINISH;
}

namespace {
// Members that are gone or lack a mission are skipped, so a list without usable members passes the
// test.
bool allMembers(const std::vector<Handle<Consumer>>& members, auto test) {
    for (const Handle<Consumer>& member : members)
        if (member && member->mission && !test(member->mission->state)) return false;
    return true;
}
}  // namespace

// Compares states by number, so the order of Mission::State matters: whatever follows SLIDING must
// have a higher value. Both isEmpty and group are reset because onFrame checks both before giving
// the slide to the next group.
void ConsumerGroup::DidAllCustomeronLastState() {
    if (!allMembers(consumers, [](MState s) { return static_cast<int>(s) >= static_cast<int>(MState::SLIDING); })) return;
    if (!slide) return;
    if (slide->mission) slide->mission->tasks.clear();
    slide->isEmpty = true;
    slide->group = nullptr;
}

// Moving the members on to GOINGTOREGISTER makes this test fail on a later call, which keeps a
// group with members from joining the register list twice.
void ConsumerGroup::DidAllCustomerSlide() {
    if (!allMembers(consumers, [](MState s) { return s == MState::WAITINGFORGROUPMEMBER; })) return;
    AllGroupMembersGoToRegister();
    if (cashRegister) cashRegister->consumerList.push_back(this);
}

namespace {
bool hasPartners(Type t) { return t == Type::MULTIPLERING || t == Type::TRIPLERING || t == Type::QUADROLING; }
bool isLeader(const Consumer& c) { return c.mission && !c.mission->tasks.empty(); }
}  // namespace

void ConsumerGroup::AllGroupMembersGoToRegister() {
    for (const Handle<Consumer>& member : consumers) {
        if (!member || !isLeader(*member)) continue;
        member->mission->state = MState::GOINGTOREGISTER;
        // Reading the first row is valid because isLeader has just found the list non-empty.
        if (!hasPartners(member->mission->tasks[0].type)) continue;
        for (const Handle<Consumer>& partner : member->mission->partners)
            if (partner && partner->mission) partner->mission->state = MState::GOINGTOREGISTER;
    }
    for (const Handle<Consumer>& member : consumers)
        if (member && member->agent) member->agent->setEnabled(true);
}

void ConsumerGroup::AllGroupMembersGoToOutside() {
    if (cashRegister) std::erase_if(cashRegister->consumerList, [&](const Handle<Component>& g) { return g.get() == this; });
    for (const Handle<Consumer>& member : consumers)
        if (member && isLeader(*member)) member->mission->state = MState::FINISH;
    const Vec3 exit = exitLocation ? exitLocation->position() : object().position();
    for (const Handle<Consumer>& member : consumers) {
        if (!member || !member->agent) continue;
        member->agent->setEnabled(true);
        member->agent->setDestination(exit);
    }
    // The rest starts as the members set off, not on their arrival, so kRestBeforeDismiss also has
    // to cover the walk to the exit.
    RestDelay();
}

Routine ConsumerGroup::RestDelay() {
    co_await wait(kRestBeforeDismiss);
    // Undoes the ties to this group before the figures are switched off for reuse. The partners
    // list has to be emptied here, since place clears only the tasks.
    for (const Handle<Consumer>& member : consumers) {
        if (!member) continue;
        member->object().setParent(nullptr);
        member->myGroup = nullptr;
        if (member->mission) {
            member->mission->tasks.clear();
            member->mission->partners.clear();
        }
        member->object().setActive(false);
    }
    co_await wait(kRestBeforeNewDemand);
    isPayingMoney = false;
    totalGoldValue = 0;
    CreateConsumer();
    state = State::NOTHING;
}

void ConsumerGroup::SortConsumers() { JoinList(); }

// Arrival means being within the stopping distance plus 0.1, so 1.25 counts from 1.35 on; a member
// without an agent counts as arrived. Each new closest distance restarts the timer. When it runs
// out, the avoidance priority number drops by priorityStep and the timer starts again.
bool ConsumerGroup::WatchProgress(Consumer& member, float& bestDistance, float timerReset, int priorityStep) {
    WalkAgent* agent = member.agent.get();
    if (!agent) return true;
    const float d = distance(member.object().position(), agent->destination());
    if (d <= agent->stoppingDistance + 0.1f) return true;
    if (d < bestDistance) {
        bestDistance = d;
        m_GiveUpTimer = timerReset;
    } else {
        m_GiveUpTimer -= static_cast<float>(deltaTime());
        if (m_GiveUpTimer <= 0) {
            agent->avoidancePriority -= priorityStep;
            m_GiveUpTimer = timerReset;
        }
    }
    return false;
}

// Groups that are READY or FINISH ignore the call, so sorting the line does not pull them away
// from their slide.
Routine ConsumerGroup::JoinList() {
    if (state != State::WAIT && state != State::INLINE) co_return;
    float best = 100;
    const int b = slideManager ? slideManager->indexOf(this) : 0;
    const Vec3 target = slideManager ? slideManager->linePoint(b) : object().position();
    for (const Handle<Consumer>& member : consumers)
        if (member && member->agent && member->agent->isActiveAndEnabled()) member->agent->setDestination(target);
    // The routine pauses inside the loop, and CreateConsumer may refill consumers meanwhile; a
    // copy keeps the iteration valid.
    const std::vector<Handle<Consumer>> members = consumers;
    for (const Handle<Consumer>& member : members) {
        while (member && !WatchProgress(*member, best, 0.5f, 1)) co_await nextFrame();
    }
    state = State::INLINE;
    co_await wait(0.2);
}

Routine ConsumerGroup::MoveTarget() {
    Handle<SlideController> target = slide;
    if (!target) co_return;
    // Claimed before the first wait, so that no other group sees the slide as free during the
    // walk.
    target->isEmpty = false;
    if (slideManager) {
        // The group leaves the line before the sort, so the groups behind it move up by one place.
        std::erase_if(slideManager->consumers, [&](const Handle<Component>& g) { return g.get() == this; });
        slideManager->SortConsumers();
    }
    const Vec3 point = target->waitPoint();
    for (const Handle<Consumer>& member : consumers) {
        if (!member) continue;
        member->slide = target;
        if (!member->agent) continue;
        member->agent->setDestination(point);
        member->agent->avoidancePriority = 10;
    }
    float best = 100;
    const std::vector<Handle<Consumer>> members = consumers;
    for (size_t i = 0; i < members.size(); ++i) {
        const Handle<Consumer>& member = members[i];
        while (member && !WatchProgress(*member, best, 0.25f, 2)) co_await nextFrame();
        // The walk uses priority 10 for everyone; on arrival the members get distinct values
        // again: 50, 53, 56 and so on.
        if (member && member->agent) member->agent->avoidancePriority = 50 + 3 * static_cast<int>(i);
    }
    co_await wait(0.2);
    if (!target) co_return;
    if (target->mission) target->mission->tasks = mission->tasks;  // the same list, not a copy
    target->group = this;
    if (!consumers.empty()) {
        target->WriteTask(mission->tasks, true);
        // READY comes last because onFrame then starts checking claims, which needs the slide's
        // tasks and group in place.
        state = State::READY;
    }
}

}  // namespace fp
