#pragma once
// Guidance once the tutorial says nothing: when the player has stood still a few seconds and the
// tutorial's own arrow is hidden, an arrow of its own points at the next sensible thing to do —
// a slide whose waiting group wants a ring the player carries, else the nearest purchase the
// player can pay in full, else a register with a pile of notes waiting. It goes as soon as the
// player moves off, or reaches the spot (so it never stands over the player), or the tutorial
// shows its arrow again.
#include <optional>

#include "platform/engine.h"

namespace fp {

class PlayerManager;

class IdleGuide : public Component {
public:
    // The arrow this guide moves and shows (the tutorial's own stays the tutorial's).
    Handle<SceneObject> arrow;
    // The tutorial's arrow: while it shows, this guide keeps quiet.
    Handle<SceneObject> tutorialArrow;
    Handle<PlayerManager> player;
    // Seconds of standing still before the arrow shows.
    float idleSeconds = 4.0f;
    // Notes waiting at a register that make it worth a walk.
    int fullRegister = 15;

    static constexpr float kArrivedDistance = 2.5f;

    static void describe(FieldList<IdleGuide>& f);
    void onFirstActive() override;
    void onFrame() override;

    // What it points at now, if anything (the spot on the floor).
    std::optional<Vec3> target() const { return target_; }
    // The next sensible thing as seen now, whether or not the player is idle.
    std::optional<Vec3> nextSensibleThing() const;

private:
    void show(std::optional<Vec3> at);
    PlayerManager* playerManager() const;
    float still_ = 0;
    std::optional<Vec3> lastAt_;
    std::optional<Vec3> target_;
};

}  // namespace fp
