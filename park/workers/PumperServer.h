#pragma once
// A hired worker that fills its stack at the box area and feeds the pumps.
#include <vector>

#include "core/Types.h"
#include "platform/engine.h"
#include "platform/nav.h"
#include "platform/visuals.h"

namespace fp {

class BoxzoneManager;
class Producer;
class PlayerInventory;

class PumperServer : public Component {
public:
    enum class State { NOTHING = 0, WAIT = 1, COLLECTDEFRING = 2, PRODUCER = 3 };

    Handle<BoxzoneManager> boxManager;
    Handle<Producer> producer;
    Handle<WalkAgent> agent;
    Handle<Animator> anim;
    Handle<PlayerInventory> inventory;
    State state = State::NOTHING;
    Handle<SceneObject> target;
    Vec3 startPos{};
    Types::Type requiredType = Types::Type::DEFLATED_pink;
    std::vector<Handle<Producer>> prods;

    static void describe(FieldList<PumperServer>& f);
    void onFirstActive() override;
    void onFrame() override;

    // Preferred pump first, else a random one with room.
    void CheckItem();
    void FindProducer();

private:
    Routine CollectItemWait();
    Routine ProducerDelay();
    bool WithinReach(Vec3 point) const;
};

}  // namespace fp
