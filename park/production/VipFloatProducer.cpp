/*
 * Plays a timed pumping session in which the player is walked to the pump, animated, and given a
 * copy of outputObject. Standing in the zone calls StartPumping, which does nothing unless
 * isActive is set. PumpingRoutine clears that flag and disables the joystick, then gives control
 * back at the end and starts ReadyAgainRoutine, which sets the flag again. Handles are tested
 * after the waits because their objects can disappear in the meantime.
 */
#include "production/VipFloatProducer.h"

#include "core/FigureNames.h"
#include "core/SceneKeys.h"
#include "platform/input.h"
#include "player/PlayerInventory.h"
#include "player/PlayerManager.h"

namespace fp {

void VipFloatProducer::describe(FieldList<VipFloatProducer>& f) {
    f.add("pumpWaitPos", &VipFloatProducer::pumpWaitPos);
    f.add("pumpPos", &VipFloatProducer::pumpPos);
    f.add("pumpHandle", &VipFloatProducer::pumpHandle);
    f.add("inputObject", &VipFloatProducer::inputObject);
    f.add("outputObject", &VipFloatProducer::outputObject);
    f.add("isActive", &VipFloatProducer::isActive);
    f.add("particleEffect", &VipFloatProducer::particleEffect);
    f.add("spawnPos", &VipFloatProducer::spawnPos);
    f.add("pumpSound", &VipFloatProducer::pumpSound);
}

void VipFloatProducer::onCreated() {
    if (particleEffect && spawnPos) particleEffect->object().setPosition(spawnPos->position());
    source = get<SoundSource>();
}

void VipFloatProducer::StartPumping(PlayerManager& player, PlayerInventory& inventory, SceneObject& empty) {
    if (isActive) PumpingRoutine(player, inventory, empty);
}

void VipFloatProducer::LookTarget(SceneObject& lookTarget, SceneObject& who, float speed) {
    Vec3 d = lookTarget.position() - who.position();
    d.y = 0;
    // With the height difference removed, a target straight above or below leaves no direction to
    // look in.
    if (d.lengthSquared() == 0) return;
    Quat heading = Quat::lookRotation(d);
    // The step is capped at a full turn: at 60 frames a second a speed of 360 gives 6, which
    // becomes 1, so the heading is reached in one call.
    who.setRotation(slerp(object().rotation(), heading, clamp01(static_cast<float>(deltaTime()) * speed)));
}

namespace {
Animator* characterAnimator(PlayerManager& pm) {
    MoveController* mc = pm.characterController.get();
    return mc ? mc->animator.get() : nullptr;
}
void setJoystick(PlayerManager& pm, bool on) {
    if (Joystick* j = pm.characterMovement.get()) j->setEnabled(on);
}
}  // namespace

Routine VipFloatProducer::PumpingRoutine(Handle<PlayerManager> player, Handle<PlayerInventory> inventory,
                                         Handle<SceneObject> empty) {
    // Cleared before the first wait, so further playerStays calls can't start a second session.
    isActive = false;
    setJoystick(*player, false);
    if (Animator* a = characterAnimator(*player)) a->setFloat(FigureValue::kSpeed, 50);
    SceneObject& character = player->object();
    float dist = 0;
    if (pumpWaitPos) {
        if (empty) LookTarget(*pumpWaitPos, *empty, 360);
        dist = distance(character.position(), pumpWaitPos->position());
    }
    co_await wait(0.25);

    if (player && pumpWaitPos) {
        // The walk goes at 5 units a second, so 10 units take 2 seconds; the wait below uses the
        // same figure to stay in step.
        tween::move(player->object(), pumpWaitPos->position(), dist / 5);
        float y = empty ? empty->eulerAngles().y : player->object().eulerAngles().y;
        // From more than half a unit away the player takes the pivot's heading towards the waiting
        // spot; closer in, 90 degrees are subtracted from it.
        tween::rotateY(player->object(), dist > 0.5f ? y : y - 90, 0.1f);
    }
    co_await wait(dist / 5);

    if (player && empty && pumpPos) {
        LookTarget(*pumpPos, *empty, 100);
        tween::rotateY(player->object(), empty->eulerAngles().y, 0.2f);
    }
    co_await wait(0.2);

    if (player)
        if (Animator* a = characterAnimator(*player)) a->setTrigger(FigureValue::kStartPumping);
    if (inputObject) inputObject->setActive(false);
    Handle<ObjectType> made;
    if (outputObject) {
        // Without a spawnPos the float appears at the pump itself.
        const SceneObject& at = spawnPos ? *spawnPos : object();
        made = scene().copy(outputObject->object(), at.position(), at.rotation()).get<ObjectType>();
    }
    co_await wait(0.2);

    if (pumpHandle) tween::moveLocalY(*pumpHandle, pumpHandle->localPosition().y - 0.5f, 0.5f).pingPong(3);
    co_await wait(0.2);

    for (int stroke = 0; stroke < 3; ++stroke) {
        if (source) source->playOnce(pumpSound);
        // Three strokes of 0.55 seconds make 1.65 seconds in all, with a puff of the effect after
        // each sound.
        co_await wait(0.55);
        if (particleEffect) particleEffect->play();
    }
    co_await wait(0.5);

    // Given whatever the carrying limit says.
    if (made && inventory) {
        inventory->Receive(*made, Vec3{0, 0, 0}, 0.5f);
    }
    co_await wait(0.1);

    if (player) {
        if (Animator* a = characterAnimator(*player)) a->setTrigger(FigureValue::kFinishedPumping);
        setJoystick(*player, true);
    }
    // Runs even if the player has gone, so the pump still becomes usable again.
    ReadyAgainRoutine();
}

Routine VipFloatProducer::ReadyAgainRoutine() {
    co_await wait(5);
    if (particleEffect) particleEffect->play();
    if (inputObject) inputObject->setActive(true);
    isActive = true;
}

bool VipFloatProducer::servesTag(std::string_view tag) const { return tag == Tag::VipPumpArea; }

void VipFloatProducer::playerStays(PlayerManager& player, std::string_view) {
    // The player's child object acts as a pivot: LookTarget turns it, and the player is then
    // tweened to its yaw. Without one no session starts.
    if (SceneObject* pivot = player.child.get()) StartPumping(player, *player.inventory, *pivot);
}

}  // namespace fp
