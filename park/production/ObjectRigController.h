#pragma once
// The bone rig of a swim-ring model: crumpled when made, blown up by the pump.
#include <vector>

#include "platform/engine.h"
#include "platform/visuals.h"

namespace fp {

class ObjectRigController : public Component {
public:
    std::vector<Handle<SceneObject>> bones;
    // Each bone's local position as authored, same order as `bones`.
    std::vector<Vec3> boneLocations;
    Color originalColor = Color::white();
    // The ring's material (the visual among the children).
    Handle<Visual> mat;
    bool isDouble = false;

    static void describe(FieldList<ObjectRigController>& f);
    void onCreated() override;

    // Animates every bone toward height `to`; see the .cpp for the two modes.
    void ChangeRigScale(float to, float delay, bool isRandomise);
};

}  // namespace fp
