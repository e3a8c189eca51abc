#pragma once
// A hired worker that takes the rings waiting groups want from the pump outputs to their slides.
#include "core/Types.h"
#include "platform/engine.h"
#include "platform/nav.h"
#include "platform/visuals.h"

namespace fp {

class Producer;
class PlayerInventory;
class SlideController;
class BoxzoneManager;

class CarrierServer : public Component {
public:
    enum class State { NOTHING = 0, WAIT = 1, COLLECT = 2, SLIDE = 3 };

    Handle<Producer> producer;
    Handle<WalkAgent> agent;
    Handle<Animator> anim;
    Handle<PlayerInventory> inventory;
    State state = State::NOTHING;
    Handle<SlideController> slide;
    Vec3 startPos{};
    Handle<BoxzoneManager> boxManager;
    Types::Type requiredType = Types::Type::DEFLATED_pink;
    int requiredObjCount = 0;
    int oldCount = 0;

    static void describe(FieldList<CarrierServer>& f);
    void onFirstActive() override;
    void onFrame() override;

    void FindTasks2();
    // The first pump with a waiting ring of `kind` becomes `producer`.
    bool CompareList(Types::Type kind);
    // The slide still wants a kind this carrier holds.
    bool CompareItems() const;

private:
    Routine CollectItemWait();
    Routine SlideDelay();
    bool WithinReach() const;
};

}  // namespace fp
