/*
 * Supplies one producer's ladders and hooks to LevelUpAction, and adds a log line ahead of each
 * sale.
 */
#pragma once
// Raises one pump's capacities and speed.
#include "purchases/LevelUp.h"

namespace fp {

class Producer;
class PumpObject;

class ProducerUpgrade : public LevelUpAction {
public:
    Handle<Producer> producer;
    Handle<PumpObject> pumpObject;
    // Not the source of the producer's productionTime, which comes from producerTime; this one
    // sets the pump's speed and the animation speed.
    std::string productionTime = "-10,-11,-12,-13,-14,-15,-16,-17,-18,-19";
    std::string producerTime = "35,25,24,23,22,21,20,19,18,17";
    std::string capacity = "3,4,5,6,7,8,9,10,11,12";
    std::vector<Handle<SceneObject>> renderers;
    // Handed over by the pump's buy action; used in the event name.
    int id = 0;

    // Nine prices make level 9 the top, which matches the ten entries, 0 to 9, of the value
    // ladders.
    ProducerUpgrade() { cost = "100,150,200,250,300,350,400,500,550"; }
    static void describe(FieldList<ProducerUpgrade>& f);
    void Result() override;

protected:
    int ObjectLevel() const override;
    void SetObjectLevel(int level) override;
    int ObjectMaxLevel() const override;
    void Apply(int L, bool top) override;
    void Save() override;
    int Restore() override;
    std::string EventName() const override;
    void AfterLevel(int L, bool top) override;
    void FindParts() override;
};

}  // namespace fp
