/*
 * Gives the mission calls that leave the mission and the passed object list untouched; the delayed
 * check finishes without waiting.
 */
#include "customers/Mission.h"

#include "customers/Consumer.h"

namespace fp {

void Mission::describe(FieldList<Mission>& f) { (void)f; }

void Mission::onFirstActive() {}

void Mission::CheckMission(std::vector<Handle<ObjectType>>* inputObjects) { (void)inputObjects; }

Routine Mission::CheckMissionDelay(std::vector<Handle<ObjectType>>* inputObjects) {
    (void)inputObjects;
    co_return;
}

}  // namespace fp
