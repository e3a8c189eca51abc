#pragma once
// The park's entrance gate: two leaves that swing open while customers pass through.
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
};

}  // namespace fp
