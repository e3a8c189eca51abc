#pragma once
// The park's entrance gate: two leaves that swing open while customers pass through.
#include <vector>

#include "platform/engine.h"

namespace fp {

class Volume;

class GateController : public Component {
public:
    Handle<SceneObject> leftGate;
    Handle<SceneObject> rightGate;
    int enterCount = 0;
    int exitCount = 0;

    static void describe(FieldList<GateController>& f);
    void onEntered(Volume& other) override;
    void onLeft(Volume& other) override;
    // Pooled customer figures carry no contact volume of their own (hundreds of moving volumes
    // would cost every physics step more than the whole gate is worth): the gate feels them by
    // their place inside its own box volume instead, and one switched off inside has left.
    void onPhysicsStep() override;

private:
    void Entered();
    void Left();
    std::vector<Handle<SceneObject>> felt_;
    std::vector<Handle<SceneObject>> now_;  // kept between steps for its room
};

}  // namespace fp
