/*
 * Follows the player by closing part of the remaining gap each frame.
 */
#include "player/Cam.h"

namespace fp {

void Cam::describe(FieldList<Cam>& f) {
    f.add("offSet", &Cam::offSet);
    f.add("speed", &Cam::speed);
}

void Cam::onFirstActive() {
    player = scene().findByName("Player");
    if (SceneObject* p = player.get()) offSet = object().position() - p->position();
}

void Cam::onFrame() {
    SceneObject* p = player.get();
    if (!p) return;
    target = p->position() + offSet;
    // At speed 2 a frame of 0.02 seconds closes 4% of the gap; the clamp stops a long frame from
    // overshooting.
    const float t = clamp01(speed * static_cast<float>(deltaTime()));
    const Vec3 at = object().position();
    newPos = at + (target - at) * t;
    object().setPosition(newPos);
}

}  // namespace fp
