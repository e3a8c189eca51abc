/*
 * Runs the belt texture until a pump stroke begins and holds it still during the stroke.
 * StartPumping starts a coroutine that clears isMoving, plays the ring, handle and sound, then
 * sets the flag again after half a second; onFrame reads the flag.
 */
#include "production/PumpObject.h"

namespace fp {

void PumpObject::describe(FieldList<PumpObject>& f) {
    f.add("conveyer", &PumpObject::conveyer);
    f.add("pumpRing", &PumpObject::pumpRing);
    f.add("pumpHandle", &PumpObject::pumpHandle);
    f.add("speed", &PumpObject::speed);
    f.add("isMoving", &PumpObject::isMoving);
    f.add("pumpSound", &PumpObject::pumpSound);
}

void PumpObject::onFirstActive() {
    // The rest height is stored once, so a stroke aims at handleStartY - 1 even if an earlier
    // tween left the handle elsewhere.
    if (pumpHandle) handleStartY = pumpHandle->localPosition().y;
    mat = conveyer;
    source = get<SoundSource>();
}

void PumpObject::onFrame() {
    if (isMoving && mat) mat->textureOffset.x += 2 * static_cast<float>(deltaTime());
}

void PumpObject::StartPumping() { PumpRoutine(); }

Routine PumpObject::PumpRoutine() {
    isMoving = false;
    if (pumpRing) tween::scaleY(*pumpRing, 0.22f, speed).pingPong(1);
    if (pumpHandle) tween::moveLocalY(*pumpHandle, handleStartY - 1, speed).pingPong(1);
    if (source) source->playOnce(pumpSound);
    co_await wait(0.5);
    isMoving = true;
}

void ConveyerMaterialOffset::onFirstActive() { mat = get<Visual>(); }

void ConveyerMaterialOffset::onFrame() {
    if (mat) mat->textureOffset.x += static_cast<float>(deltaTime());
}

}  // namespace fp
