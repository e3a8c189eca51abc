#pragma once
// The follow camera: keeps its starting offset to the player and closes the gap at `speed`.
#include "platform/engine.h"

namespace fp {

class Cam : public Component {
public:
    Vec3 offSet{};
    float speed = 2;

    static void describe(FieldList<Cam>& f);
    void onFirstActive() override;
    void onFrame() override;

private:
    Handle<SceneObject> player;
    Vec3 target{};
    Vec3 newPos{};
};

}  // namespace fp
