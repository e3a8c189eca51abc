/*
 * Holds the group's lifecycle, task and movement calls, none of which changes the group, its
 * members or the objects passed in. The routines finish without waiting. The two calls that return
 * a plain value give a fixed one, so a caller's next step doesn't depend on the group's state.
 */
#include "customers/ConsumerGroup.h"

#include "customers/Consumer.h"
#include "customers/ConsumerDatabase.h"
#include "customers/ConsumerManager.h"
#include "customers/Mission.h"
#include "customers/SlideController.h"
#include "customers/SlideManager.h"

namespace fp {

void ConsumerGroup::describe(FieldList<ConsumerGroup>& f) { (void)f; }
void ConsumerGroup::onCreated() {}
void ConsumerGroup::onFirstActive() {}
void ConsumerGroup::onFrame() {}
void ConsumerGroup::CreateConsumer() {}
void ConsumerGroup::SpawnPartners(int count, Consumer& leader) {
    (void)count;
    (void)leader;
}
void ConsumerGroup::CheckMission(std::vector<Handle<ObjectType>>* inputObjects) { (void)inputObjects; }
void ConsumerGroup::DecreaseTask(Types::Type type) { (void)type; }
void ConsumerGroup::CheckAllTasksCompleted() {}
void ConsumerGroup::DidAllCustomeronLastState() {}
void ConsumerGroup::DidAllCustomerSlide() {}
void ConsumerGroup::AllGroupMembersGoToRegister() {}
void ConsumerGroup::AllGroupMembersGoToOutside() {}
// The co_return is what makes this body a coroutine; without it, the function would have to build
// and return a Routine itself.
Routine ConsumerGroup::RestDelay() { co_return; }
void ConsumerGroup::SortConsumers() {}
Routine ConsumerGroup::JoinList() { co_return; }
Routine ConsumerGroup::MoveTarget() { co_return; }
// The result is null for every index, so test it before use.
Consumer* ConsumerGroup::TakeMember(int poolIndex) {
    (void)poolIndex;
    return nullptr;
}
// The answer is true for every member, and bestDistance keeps the value the caller passed in.
bool ConsumerGroup::WatchProgress(Consumer& member, float& bestDistance, float timerReset, int priorityStep) {
    (void)member;
    (void)bestDistance;
    (void)timerReset;
    (void)priorityStep;
    return true;
}
Routine ConsumerGroup::VipCooldown() { co_return; }

}  // namespace fp
