/*
 * Exposes the spawn settings, ring switches and rewards through describe, and records the manager
 * in shared when it is created. The spawning calls leave the state alone, and SpawnLoop ends
 * without waiting.
 */
#include "customers/ConsumerManager.h"

#include "customers/ConsumerDatabase.h"
#include "customers/ConsumerGroup.h"
#include "customers/SlideManager.h"

namespace fp {

// The strings are separate from the member names: renaming a member leaves its string, and
// whatever is matched against it, as it was. Change both together or neither.
void ConsumerManager::describe(FieldList<ConsumerManager>& f) {
    f.add("consumerGroup", &ConsumerManager::consumerGroup);
    f.add("spawnPos", &ConsumerManager::spawnPos);
    f.add("spawnDelay", &ConsumerManager::spawnDelay);
    f.add("isSingleRing", &ConsumerManager::isSingleRing);
    f.add("isMultiRing", &ConsumerManager::isMultiRing);
    f.add("isWaterMelongRing", &ConsumerManager::isWaterMelongRing);
    f.add("isBananaRing", &ConsumerManager::isBananaRing);
    f.add("consumerSpawnCount", &ConsumerManager::consumerSpawnCount);
    f.add("onboardingLimit", &ConsumerManager::onboardingLimit);
    f.add("vipChance", &ConsumerManager::vipChance);
    f.add("singleReward", &ConsumerManager::singleReward);
    f.add("doubleReward", &ConsumerManager::doubleReward);
    f.add("tripleReward", &ConsumerManager::tripleReward);
    f.add("quadroReward", &ConsumerManager::quadroReward);
    f.add("VipReward", &ConsumerManager::VipReward);
    f.add("consMin", &ConsumerManager::consMin);
    f.add("consMax", &ConsumerManager::consMax);
}

// The assignment is unconditional, so whatever shared held before is replaced by this object.
void ConsumerManager::onCreated() { shared = this; }
void ConsumerManager::onFirstActive() {}
void ConsumerManager::AddConsumer(SlideManager& slideManager) { (void)slideManager; }
void ConsumerManager::SpawnConsumers() {}
Routine ConsumerManager::SpawnLoop() { co_return; }

}  // namespace fp
