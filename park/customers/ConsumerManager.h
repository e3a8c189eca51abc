#pragma once
// The customer spawner of a level: keeps every customer group, creates new ones from a template
// and hands idle groups to the slide managers' waiting lines at a fixed interval. Holds what
// every group reads when it forms: the owned pumps, the opening-sequence counter, the VIP chance
// and cooldown, and the reward per ring kind.
#include <vector>

#include "platform/engine.h"

namespace fp {

class SceneCheck;
class ConsumerGroup;
class ConsumerDatabase;
class GameManager;
class CashRegister;
class SlideManager;

class ConsumerManager : public Component {
public:
    Handle<SceneObject> consumerGroup;
    Handle<SceneObject> spawnPos;
    float spawnDelay = 1;
    std::vector<Handle<ConsumerGroup>> consumers;
    Handle<GameManager> gm;
    Handle<CashRegister> cashRegister;
    Handle<ConsumerDatabase> consumerData;
    bool isSingleRing = false;
    bool isMultiRing = false;
    bool isWaterMelongRing = false;
    bool isBananaRing = false;
    int consumerSpawnCount = 0;
    int onboardingLimit = 0;
    int vipChance = 0;
    bool onVipCooldown = false;
    int singleReward = 10;
    int doubleReward = 20;
    int tripleReward = 30;
    int quadroReward = 40;
    int VipReward = 100;
    // Written by the first-level tutorial; nothing reads them.
    int consMin = 0;
    int consMax = 0;

    static void describe(FieldList<ConsumerManager>& f);
    static void check(const ConsumerManager& self, SceneCheck& c);
    void onCreated() override;
    void onFirstActive() override;

    void AddConsumer(SlideManager& slideManager);
    void SpawnConsumers();

private:
    Routine SpawnLoop();
};

}  // namespace fp
