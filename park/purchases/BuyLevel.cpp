/*
 * Plays the end of a level as one long coroutine, from the opening lock to the slide ride, the win
 * screen and the loader for what follows. Result freezes the player and hides the game's canvases,
 * then starts Ending, which paces itself by waiting as long as its tweens take. The loader can
 * come from the end of that wait or earlier from NextLevelNow; both go through MakeLoader, and
 * winShownAt_ and loaderMade_ tell which stage has been reached.
 */
#include "purchases/BuyLevel.h"

#include <algorithm>

#include "core/FigureNames.h"
#include "core/ObjectPool.h"
#include "core/SceneKeys.h"
#include "platform/input.h"
#include "player/PlayerInventory.h"
#include "player/PlayerManager.h"
#include "purchases/Purchase.h"

namespace fp {

void BuyLevel::describe(FieldList<BuyLevel>& f) {
    f.add("levelLoader", &BuyLevel::levelLoader);
    f.add("lockBody", &BuyLevel::lockBody);
    f.add("lockTorus", &BuyLevel::lockTorus);
    f.add("leftGate", &BuyLevel::leftGate);
    f.add("rightGate", &BuyLevel::rightGate);
    f.add("confettis", &BuyLevel::confettis);
    f.add("ringObject", &BuyLevel::ringObject);
    f.add("sliderTop", &BuyLevel::sliderTop);
    f.add("ingameCanvas", &BuyLevel::ingameCanvas);
    f.add("winCanvas", &BuyLevel::winCanvas);
    f.add("tutorialCanvas", &BuyLevel::tutorialCanvas);
    f.add("arrow", &BuyLevel::arrow);
    f.add("baloons", &BuyLevel::baloons);
    f.add("slidePos", &BuyLevel::slidePos);
}

void BuyLevel::onCreated() {
    purchase = object().get<Purchase>();
    FindDoorVolume();
    // The tagged object is tried first; the wider search runs only if it gives no PlayerManager.
    if (SceneObject* p = scene().findByTag(Tag::Player)) player = p->get<PlayerManager>();
    if (!player) player = scene().findFirst<PlayerManager>();
}

void BuyLevel::Result() {
    if (player && player->anim) player->anim->setFloat(FigureValue::kSpeed, 0);
    if (purchase) purchase->isFinish = true;
    if (player && player->characterController) player->characterController->gameEnded = true;
    if (ingameCanvas) ingameCanvas->setActive(false);
    if (tutorialCanvas) tutorialCanvas->setActive(false);
    if (arrow) arrow->setActive(false);
    Ending();
}

// Accepts null, so the log lines in Ending can pass a handle's pointer unchecked.
std::string describeComponent(const Component* c) {
    if (!c) return "null";
    return c->object().name + " (" + std::string(c->typeName()) + ")";
}

Routine BuyLevel::Ending() {
    if (!player) co_return;
    SceneObject& hero = player->object();
    Animator* anim = player->anim.get();

    // 1. The door goes out of play and the lock turns.
    SceneObject& pivot = scene().create("child", &hero);
    // Sits at the hero's origin, so aiming it gives the heading to the next point without turning
    // the hero himself.
    pivot.setLocalPosition(Vec3::zero());
    if (confettis) confettis->setActive(true);
    debugLog().error(DescribeDoorVolume() + "Dummy Error---------collider");
    DisableDoorVolume();
    debugLog().error(describeComponent(purchase.get()) + "Dummy Error---------purchase");
    if (purchase) purchase->setEnabled(false);
    debugLog().error(describeComponent(player->characterMovement.get()) + "Dummy Error---------charactermovement");
    if (player->characterMovement) player->characterMovement->setEnabled(false);
    debugLog().error(DescribePlayerBody() + "Dummy Error---------playerRigid");
    StopPlayerBody();
    // Moves the zone far out of view while this coroutine carries on; MakeLoader later places the
    // loader at this position.
    object().setPosition({100, -100, 100});
    if (lockTorus) tween::rotateLocal(*lockTorus, lockTorus->localEulerAngles() + Vec3{0, 0, 60}, 0.4f);
    co_await wait(0.5);

    // 2. The lock opens.
    if (lockBody && lockTorus) lockBody->setParent(lockTorus.get());
    // The body was made a child of the torus just before, so it slides along with it.
    if (lockTorus) tween::moveLocalX(*lockTorus, -1, 0.2f);
    co_await wait(0.2);

    // 3. The lock drops, the gates swing open, the balloons rise.
    DropLock();
    if (leftGate) tween::rotateLocal(*leftGate, leftGate->localEulerAngles() + Vec3{0, 90, 0}, 0.2f);
    if (rightGate) tween::rotateLocal(*rightGate, rightGate->localEulerAngles() + Vec3{0, -90, 0}, 0.2f);
    for (auto& b : baloons) {
        if (!b) continue;
        const Vec3 p = b->position();
        // Each balloon rises 20 units in 4 to 6 seconds and drifts up to 10 units sideways in 2,
        // both measured from its starting position.
        tween::moveY(*b, p.y + 20, random().range(4, 6));
        tween::moveX(*b, p.x + random().range(-10, 10), 2);
    }
    co_await wait(0.2);

    // 4.-6. Run to the top of the slide and jump onto the ring.
    if (anim) anim->setFloat(FigureValue::kSpeed, 5);
    if (sliderTop) {
        // Keeps the hero's own height, so he runs level and lookAt doesn't tilt him.
        const Vec3 top{sliderTop->position().x, hero.position().y, sliderTop->position().z};
        hero.lookAt(top);
        tween::move(hero, top, 1);
    }
    co_await wait(1);
    if (anim) anim->setTrigger(FigureValue::kJump);
    co_await wait(0.1);
    if (player->inventory && player->inventory->item) tween::scale(*player->inventory->item, Vec3::zero(), 0.2f);
    if (ringObject) tween::move(hero, ringObject->position(), 0.5f);
    // Slightly longer than the 0.5 second jump, so he has landed before the ring is attached.
    co_await wait(0.6);

    // 7. On the ring.
    if (ringObject) {
        // As a child of the hero the ring follows him down the slide without tweens of its own.
        ringObject->setParent(&hero);
        if (ObjectPool* pool = scene().single<ObjectPool>())
            if (SceneObject* fx = pool->GetPooledObject(Pool::RingEffect)) {
                fx->setParent(ringObject.get(), false);
                fx->setLocalPosition(Vec3::zero());
                fx->setActive(true);
            }
    }

    // 8.-11. The ride at 10 units a second; each heading looks one point ahead.
    const int n = static_cast<int>(slidePos.size());
    // An empty slot counts as the hero's current position, which makes that leg zero long and zero
    // seconds.
    auto pointAt = [&](int i) { return slidePos[i] ? slidePos[i]->position() : hero.position(); };
    // With six points, i runs from 0 to 2: the hero moves to points 1, 2 and 3 while facing 2, 3
    // and 4. Points 4 and 5 are left for the block below, and point 0 is not a target here.
    for (int i = 0; i < n - 3; ++i) {
        pivot.lookAt(pointAt(i + 2));
        // A leg of 25 units takes 2.5 seconds.
        const float t = distance(hero.position(), pointAt(i + 1)) / 10;
        tween::rotateY(hero, pivot.eulerAngles().y, t);
        tween::move(hero, pointAt(i + 1), t);
        co_await wait(t);
    }
    // A path needs two points at least; a shorter one skips the ride's end.
    if (n >= 2) {
        float t = distance(hero.position(), pointAt(n - 2)) / 10;
        tween::move(hero, pointAt(n - 2), t);
        co_await wait(t);
        if (anim) anim->setTrigger(FigureValue::kIdle);
        // The ring is left at the second-last point, and the hero covers the final leg without it.
        if (ringObject) ringObject->setParent(nullptr);
        t = distance(hero.position(), pointAt(n - 1)) / 10;
        tween::move(hero, pointAt(n - 1), t);
        co_await wait(t);
    }
    tween::move(hero, hero.position() + hero.forward(), 0.1f);
    co_await wait(0.1);

    // 12.-14. Celebrate, show the win screen, then hand over to the loader.
    if (anim) {
        anim->setFloat(FigureValue::kSpeed, 0);
        anim->setTrigger(FigureValue::kVictoryShort);
    }
    co_await wait(2);
    if (winCanvas) winCanvas->setActive(true);
    // From here on SecondsToNextLevel gives a countdown and NextLevelNow takes effect.
    winShownAt_ = scene().time();
    co_await wait(kWinScreenSeconds);
    MakeLoader();
}

std::optional<double> BuyLevel::SecondsToNextLevel() const {
    // No countdown exists before the win screen or once the loader has been made.
    if (winShownAt_ < 0 || loaderMade_) return std::nullopt;
    // One second after the screen appears this gives kWinScreenSeconds - 1; it stops at zero if
    // the wait ends a little late.
    return std::max(0.0, kWinScreenSeconds - (scene().time() - winShownAt_));
}

void BuyLevel::NextLevelNow() {
    // A call before the win screen is ignored, so the ending can't be cut short.
    if (winShownAt_ >= 0) MakeLoader();
}

void BuyLevel::MakeLoader() {
    // Once: the press and the end of the wait may both come before the next scene takes over.
    if (loaderMade_) return;
    // Set before the copy, so a second call returns early.
    loaderMade_ = true;
    if (levelLoader) scene().copy(*levelLoader, object().position(), Quat::identity());
}

}  // namespace fp
