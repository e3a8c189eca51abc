#pragma once
// The player's own water slide: takes control of the character, rides it through the
// waypoints and hands control back.
#include <vector>

#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/visuals.h"

namespace fp {

class SceneCheck;
class PlayerManager;

class PlayerPool : public Component {
public:
    // Waypoints of the ride, in order; at least two.
    std::vector<Handle<SceneObject>> slidePos;
    // A barrier switched off during the ride.
    Handle<Volume> wallCollider;

    static void describe(FieldList<PlayerPool>& f);
    static void check(const PlayerPool& self, SceneCheck& c);

    // Starts a ride unless one is under way.
    void Slide(PlayerManager& player, Handle<SceneObject> empty, Handle<Animator> anim);
    // Turns `who` from this pool's rotation toward `lookTarget` (flat), by frame time x speed.
    void LookTarget(SceneObject& lookTarget, SceneObject& who, float speed);

    bool riding() const { return isSlide; }

private:
    Routine Ride(Handle<PlayerManager> player, Handle<SceneObject> empty, Handle<Animator> anim);
    bool isSlide = false;
};

}  // namespace fp
