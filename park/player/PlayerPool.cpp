/*
 * Carries the character along a chain of waypoints while its controls are off. Slide refuses a
 * second ride and checks for waypoints and a pivot, then starts the Ride coroutine. There
 * LookTarget turns the pivot toward a waypoint, the character is turned to the pivot's heading,
 * and each move is followed by a wait of equal length. isSlide is set when the ride starts and
 * cleared on landing.
 */
#include "player/PlayerPool.h"

#include <algorithm>

#include "core/FigureNames.h"
#include "core/ObjectPool.h"
#include "core/SceneKeys.h"
#include "player/PlayerManager.h"
#include "platform/scenecheck.h"

namespace fp {

namespace {
// Ride speed in units per second; the character turns over half of each leg's time.
constexpr float kRideSpeed = 10;
constexpr float kTurnSpeed = 20;
}  // namespace

// A pool that cannot ride would refuse the character at every bump.
void PlayerPool::check(const PlayerPool& self, SceneCheck& c) {
    // Counts only the waypoints that are set: three entries with one empty give 2 and pass.
    const auto n = std::count_if(self.slidePos.begin(), self.slidePos.end(), [](const auto& h) { return !!h; });
    if (n < 2)
        c.problem(SceneCheck::pathOf(self.object()) + "/PlayerPool.slidePos", std::to_string(n) + " waypoints, a ride needs two");
}

void PlayerPool::describe(FieldList<PlayerPool>& f) {
    f.add("slidePos", &PlayerPool::slidePos);
    f.add("wallCollider", &PlayerPool::wallCollider);
}

void PlayerPool::Slide(PlayerManager& player, Handle<SceneObject> empty, Handle<Animator> anim) {
    if (isSlide) return;
    if (slidePos.size() < 2 || !empty) {
        debugLog().warning("player pool \"" + object().name + "\" needs two waypoints and a pivot");
        return;
    }
    Ride(Handle<PlayerManager>(player), empty, anim);
}

void PlayerPool::LookTarget(SceneObject& lookTarget, SceneObject& who, float speed) {
    Vec3 d = lookTarget.position() - who.position();
    d.y = 0;
    // With no flat distance there is no heading to derive, so the rotation is left alone.
    if (d == Vec3{}) return;
    // Ride passes speed 100, so a 0.02 s frame gives 2, capped to 1, and the pivot faces the
    // target at once; a 0.005 s frame gives 0.5, halfway from the pool's rotation.
    const float t = clamp01(static_cast<float>(deltaTime()) * speed);
    who.setRotation(slerp(object().rotation(), Quat::lookRotation(d), t));
}

Routine PlayerPool::Ride(Handle<PlayerManager> player, Handle<SceneObject> empty, Handle<Animator> anim) {
    // Objects can be destroyed during the waits, so the rider and the stack anchor are held by
    // handles and tested or fetched again afterwards.
    Handle<SceneObject> rider(&player->object());
    Handle<SceneObject> anchorH(player->inventory ? player->inventory->item.get() : nullptr);
    SceneObject* anchor = anchorH.get();
    SceneObject& character = *rider;
    const int n = static_cast<int>(slidePos.size());
    // An empty waypoint stands for the character's own position, so its leg has length 0 and takes
    // no time.
    auto point = [&](int i) { return slidePos[i] ? slidePos[i]->position() : character.position(); };
    auto look = [&](int i) {
        if (slidePos[i] && empty) LookTarget(*slidePos[i], *empty, 100);
    };

    // Take control and face the slide.
    isSlide = true;
    if (wallCollider) wallCollider->setEnabled(false);
    if (Joystick* j = player->characterMovement.get()) {
        j->setEnabled(false);
        j->object().setActive(false);
    }
    look(1);
    if (empty) tween::rotate(character, empty->eulerAngles(), 0.2f);
    co_await wait(0.2);
    if (!rider || !player) co_return;
    anchor = anchorH.get();

    // Jump in: the stack vanishes and the ring effect appears around the character.
    if (anim) anim->setTrigger(FigureValue::kJump);
    // Read before the shrink starts, since this is the scale the stack gets back on landing.
    const Vec3 anchorScale = anchor ? anchor->localScale() : Vec3::one();
    if (anchor) tween::scale(*anchor, Vec3{}, 0.2f);
    Handle<SceneObject> effect;
    if (ObjectPool* pool = scene().single<ObjectPool>()) effect = pool->GetPooledObject(Pool::RingEffect);
    if (SceneObject* e = effect.get()) {
        e->setParent(&character, true);
        e->setLocalPosition({});
        e->setActive(true);
    }

    // Legs through the waypoints, turning toward the one after next.
    int i = -1;
    // With 4 waypoints the loop rides to 0 while turning to 1, then to 1 while turning to 2; the
    // two legs below cover 2 and 3. With 2 waypoints the loop is skipped.
    while (i < n - 3) {
        look(i + 2);
        const float a = distance(character.position(), point(i + 1));
        if (empty) tween::rotateY(character, empty->eulerAngles().y, a / kTurnSpeed);
        tween::move(character, point(i + 1), a / kRideSpeed);
        co_await wait(a / kRideSpeed);
        if (!rider) co_return;
        i += 1;
    }
    {
        const float a = distance(character.position(), point(n - 2));
        tween::move(character, point(n - 2), a / kRideSpeed);
        co_await wait(a / kRideSpeed);
    }
    if (!rider) co_return;
    // The last leg in the idle pose.
    if (anim) anim->setTrigger(FigureValue::kIdle);
    {
        const float a = distance(character.position(), point(n - 1));
        tween::move(character, point(n - 1), a / kRideSpeed);
        co_await wait(a / kRideSpeed);
    }
    if (!rider || !player) co_return;
    anchor = anchorH.get();

    // Land and hand control back.
    if (SceneObject* e = effect.get()) e->setActive(false);
    if (anchor) tween::scale(*anchor, anchorScale, 0.2f);
    isSlide = false;
    if (wallCollider) wallCollider->setEnabled(true);
    if (MoveController* mc = player->characterController.get()) {
        // The direction here and the joystick values below are zeroed so that input left from
        // before the ride does not move the character on landing.
        mc->moveDirection = Vec3{};
        mc->gameEnded = false;
    }
    if (Joystick* j = player->characterMovement.get()) {
        j->object().setActive(true);
        j->setEnabled(true);
        j->horizontal = 0;
        j->vertical = 0;
        j->rawInput = Vec2{0, 0};
    }
}

}  // namespace fp
