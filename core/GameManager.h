#pragma once
// The world registry of a level: the lists of slides, pumps and purchase zones the other
// subsystems iterate, the play-time counter and the start/finish reports.
#include <vector>

#include "platform/engine.h"

namespace fp {

class SlideManager;
class Producer;
class SlideController;
class Purchase;
class ConsumerManager;
class PumperServer;
class CarrierServer;

class GameManager : public Component {
public:
    // Seconds to move one carried object between a stack and a machine, zone or bin.
    static constexpr float objectMoveTime = 0.1f;
    int moneyValueperObject = 1;
    std::vector<Handle<SlideManager>> slides;
    std::vector<Handle<Producer>> producers;
    std::vector<Handle<SlideController>> slideControllers;
    // The registry of the running level; reads none once its scene has ended.
    static inline Handle<GameManager> gm;
    // Purchase zones still open in the level.
    std::vector<Handle<Purchase>> purchaseList;
    // Keeps the scene's values instead of the saved ones (player, pumps, slides, worker stats).
    bool isAdScene = false;
    // Play time of the level in whole seconds, summed over runs of the game.
    float time = 0;
    Handle<ConsumerManager> consumerManager;
    std::vector<Handle<PumperServer>> pumperServer;
    std::vector<Handle<CarrierServer>> carrierServer;

    static void describe(FieldList<GameManager>& f);

    void onCreated() override;
    void onQuitting() override;
    void UpdateTime();

    int playerLevel() const { return level; }

private:
    // Gathers the slides, pumps and purchase zones active now and restores the bought zones.
    void gatherWorld();
    int level = 1;
};

}  // namespace fp
