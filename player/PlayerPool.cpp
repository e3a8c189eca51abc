/*
 * Starts slides for the player and turns objects toward a target; Slide ignores requests while
 * isSlide is set and otherwise passes its handles to Ride.
 */
#include "player/PlayerPool.h"

#include "player/PlayerManager.h"

namespace fp {

void PlayerPool::describe(FieldList<PlayerPool>& f) {
    f.add("slidePos", &PlayerPool::slidePos);
    // wallCollider: registered once the contact world is linked in (PENDING-PHYSICS)
}

void PlayerPool::Slide(PlayerManager& player, Handle<SceneObject> empty, Handle<Animator> anim) {
    if (isSlide) return;
    Ride(Handle<PlayerManager>(player), empty, anim);
}

void PlayerPool::LookTarget(SceneObject& lookTarget, SceneObject& who, float speed) {
    Vec3 d = lookTarget.position() - who.position();
    // Dropping the height keeps the wanted heading level; a target straight above or below leaves
    // no direction, hence the early return.
    d.y = 0;
    if (d == Vec3{}) return;
    // A step of 0.02 at speed 10 gives 0.2; the clamp stops long frames from overshooting.
    const float t = clamp01(static_cast<float>(deltaTime()) * speed);
    who.setRotation(slerp(object().rotation(), Quat::lookRotation(d), t));
}

Routine PlayerPool::Ride(Handle<PlayerManager> player, Handle<SceneObject> empty, Handle<Animator> anim) {
    (void)player;
    (void)empty;
    (void)anim;
    co_return;
}

}  // namespace fp
