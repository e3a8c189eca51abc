#pragma once
// The visible pump of a pump machine, and a stand-alone conveyor belt.
#include <string>

#include "platform/engine.h"
#include "platform/visuals.h"

namespace fp {

class PumpObject : public Component {
public:
    Handle<Visual> conveyer;
    Handle<SceneObject> pumpRing;
    Handle<SceneObject> pumpHandle;
    // Seconds for one half-stroke; the machine inflates for speed + 0.05.
    float speed = 0.45f;
    Handle<Visual> mat;
    bool isMoving = false;
    Handle<SoundSource> source;
    std::string pumpSound = "pump";
    float handleStartY = 0;

    static void describe(FieldList<PumpObject>& f);
    void onFirstActive() override;
    void onFrame() override;

    void StartPumping();

private:
    Routine PumpRoutine();
};

class ConveyerMaterialOffset : public Component {
public:
    Handle<Visual> mat;

    static void describe(FieldList<ConveyerMaterialOffset>& f) { (void)f; }
    void onFirstActive() override;
    void onFrame() override;
};

}  // namespace fp
