/*
 * Looks up the saved values for the worker's kind and applies its level, walking speed and
 * carrying limit. It runs on enabling and again on first activation, each run overwriting the same
 * values. Cashiers, and workers in an ad scene, keep what they had.
 */
#include "workers/ServerStats.h"

#include "core/GameManager.h"
#include "core/SaveKeys.h"
#include "player/PlayerInventory.h"

namespace fp {

void ServerStats::describe(FieldList<ServerStats>& f) {
    f.add("agent", &ServerStats::agent);
    f.add("inventory", &ServerStats::inventory);
    f.add("level", &ServerStats::level);
    f.add("maxLevel", &ServerStats::maxLevel);
    f.add("type", &ServerStats::type);
}

void ServerStats::onEnabled() { CheckStats(); }
void ServerStats::onFirstActive() { CheckStats(); }

void ServerStats::CheckStats() {
    if (GameManager::adScene(scene())) return;
    if (type == ServerType::cashier) return;
    const SaveKeys::WorkerValue v =
        type == ServerType::carrier ? SaveKeys::readWorker(engine(), SaveKeys::ServerCarrier, SaveKeys::WorkerStatsCarrierAbsent)
                                    : SaveKeys::readWorker(engine(), SaveKeys::ServerPumper);
    // A handle that is already set is kept, and a component that cannot be found is skipped.
    if (!agent) agent = object().get<WalkAgent>();
    if (!inventory) inventory = object().get<PlayerInventory>();
    level = v.level;
    if (agent) agent->speed = v.speed;
    if (inventory) inventory->maxItem = v.maxItem;
}

}  // namespace fp
