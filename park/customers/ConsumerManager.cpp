/*
 * Keeps the slide managers' waiting lines supplied with customer groups. When first active it
 * adopts the groups already in the scene and starts an endless routine that visits every slide
 * manager once per pass, with spawnDelay between passes. A visit can create groups from the
 * template and pass idle ones to that manager. A group's own state says whether it is idle, and
 * handing it over changes that state.
 */
#include "customers/ConsumerManager.h"

#include "core/GameManager.h"
#include "customers/ConsumerDatabase.h"
#include "customers/ConsumerGroup.h"
#include "customers/SlideManager.h"
#include "money/CashRegister.h"
#include "production/VipFloatProducer.h"
#include "platform/scenecheck.h"

namespace fp {

void ConsumerManager::check(const ConsumerManager& self, SceneCheck& c) {
    const std::string path = SceneCheck::pathOf(self.object());
    if (!self.consumerGroup) c.problem(path + "/ConsumerManager.consumerGroup", "no group template");
    // The fourth-level tutorial takes a group's first child as its VIP: the template must bring
    // no children of its own.
    else if (self.consumerGroup->childCount() > 0)
        c.problem(path + "/ConsumerManager.consumerGroup", "the group template has children");
    if (self.vipChance != 0 && c.all<VipFloatProducer>().empty())
        c.problem(path + "/ConsumerManager.vipChance", "VIP visitors without a VIP float pump would wait for ever");
    c.onWalkingSurface(self.spawnPos.get(), "the customers' spawn point");
}

// Lists the members a level can set by name. The group list, the handles found at run time and the
// VIP cooldown are left out.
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

void ConsumerManager::onCreated() {
    // The level's registry knows the spawner on its own object.
    if (GameManager* gm = scene().single<GameManager>(); gm && &gm->object() == &object() && !gm->consumerManager)
        gm->consumerManager = this;
    consumerData = scene().findFirst<ConsumerDatabase>();
    cashRegister = scene().findFirst<CashRegister>();
}

void ConsumerManager::onFirstActive() {
    for (ConsumerGroup* group : scene().findAll<ConsumerGroup>()) consumers.push_back(group);
    gm = scene().single<GameManager>();
    // The loop starts last because it reads both the adopted groups and gm. Without a GameManager
    // it keeps ticking but creates nothing.
    SpawnLoop();
}

Routine ConsumerManager::SpawnLoop() {
    while (true) {
        if (gm) {
            const std::vector<Handle<SlideManager>> managers = gm->list<SlideManager>();
            for (const Handle<SlideManager>& manager : managers) {
                if (!manager) continue;
                // The total includes busy groups and is compared with this one manager's capacity:
                // with capacity 5 and three groups known, one more is created on this visit.
                if (static_cast<int>(consumers.size()) < manager->consumerInputCapacity) SpawnConsumers();
                if (static_cast<int>(manager->consumers.size()) < manager->consumerInputCapacity) AddConsumer(*manager);
            }
        }
        co_await wait(spawnDelay);
    }
}

void ConsumerManager::AddConsumer(SlideManager& slideManager) {
    bool anyIdle = false;
    const std::vector<Handle<ConsumerGroup>> groups = consumers;
    for (const Handle<ConsumerGroup>& group : groups) {
        if (!group || group->state != ConsumerGroup::State::NOTHING) continue;
        slideManager.consumers.push_back(group);
        group->slideManager = &slideManager;
        group->cashRegister = cashRegister;
        // Leaving NOTHING takes the group out of the idle set, so the next manager visited in the
        // same pass skips it.
        group->state = ConsumerGroup::State::MOVE;
        anyIdle = true;
    }
    // A group created here is not handed over by this call; it stays in consumers until a later
    // call finds it idle.
    if (!anyIdle) SpawnConsumers();
}

void ConsumerManager::SpawnConsumers() {
    if (!consumerGroup) return;
    // Without a spawn point the group appears at the world origin.
    const Vec3 at = spawnPos ? spawnPos->position() : Vec3{};
    SceneObject& copy = scene().copy(*consumerGroup, at, Quat::identity());
    // Only a copy that carries a ConsumerGroup is recorded, since the hand-over works on groups.
    if (ConsumerGroup* group = copy.get<ConsumerGroup>()) consumers.push_back(group);
}

}  // namespace fp
