/*
 * Drives a single note from its appearance to its pickup. A thrown note is pushed at random when
 * enabled and, once the player enters one of its volumes, flies after the player frame by frame; a
 * passive note skips both and flies after SetTarget. pickedUpBy moves the worth to the balance,
 * then switches the note off or parents it to the carried stack.
 */
#include "money/MoneyMover.h"

#include <algorithm>

#include "core/ObjectPool.h"
#include "core/SceneKeys.h"
#include "player/PlayerManager.h"
#include "core/ObjectType.h"

namespace fp {

void MoneyMover::onCreated() {
    findPhysicsParts();
    type = object().get<ObjectType>();
}

void MoneyMover::onEnabled() {
    if (pasiveMoney) return;
    object().layer = kThrownLayer;
    if (sphereColl) sphereColl->setEnabled(true);
    setBodyKinematic(false);
    Random& r = random();
    float a = r.range(-0.6f, 0.6f), b = r.range(1, 1.5f), c = r.range(-0.6f, 0.6f);
    float d = r.range(-0.6f, 0.6f), e = r.range(1, 1.5f), g = r.range(-0.6f, 0.6f);
    // The upward force is 175 to 262.5 and each sideways part at most 105 either way, so the note
    // rises more than it drifts.
    push(Vec3{a, b, c} * 175, Vec3{d, e, g} * 75);
}

void MoneyMover::onDisabled() {
    if (pasiveMoney) {
        // NoteStack::PopIn takes the current scale as full size, so a scale left half grown would
        // shrink the note on its next use.
        object().setLocalScale(Vec3{1, 1, 1});
        hasTarget = false;
        // Other notes may have been merged into this one; without the reset their worth would be
        // paid again.
        moneyValue = 1;
    } else {
        if (freshSpawn) freshSpawn = false;
        else stopBody();
        if (ObjectPool* pool = scene().single<ObjectPool>()) pool->activeMoneyCount -= 1;
    }
    hasTarget = false;
}

void MoneyMover::onFrame() {
    if (!hasTarget) return;
    SceneObject* target = playerTransform.get();
    if (!target) return;
    Vec3 goal = target->position() + Vec3::up();
    // The goal is read anew each frame, so the note follows a moving target: at speed 15 a frame
    // of 0.02 seconds covers 0.3 units.
    object().setPosition(moveToward(object().position(), goal, speed * static_cast<float>(deltaTime())));
}

void MoneyMover::onEntered(Volume& other) {
    if (pasiveMoney || other.object().tag != Tag::Player) return;
    // Once attracted the sphere is off: later entries through other volumes change nothing.
    if (sphereColl && !sphereColl->enabled()) return;
    if (sphereColl) sphereColl->setEnabled(false);
    playerTransform = other.object();
    hasTarget = true;
}

void MoneyMover::SetTarget(SceneObject& target) {
    playerTransform = target;
    hasTarget = true;
}

void MoneyMover::PrepareForStack() {
    setBodyKinematic(true);
    hasTarget = false;
    object().layer = kCarriedLayer;
}

void MoneyMover::pickedUpBy(PlayerManager& player, bool stack) {
    PlayerInventory* inv = player.inventory.get();
    SceneObject& money = object();
    if (!inv) return;
    // A note touched by two of the character's volumes in one step is taken once.
    if (!money.activeInHierarchy()) return;
    ObjectType* record = type ? type.get() : money.get<ObjectType>();
    // A note already on the stack has been paid for, so touching it again must not add its worth.
    if (record && inv->items.contains(record)) return;
    inv->playClip(inv->pickupMoney);
    inv->SetCoin(inv->GetCoin() + moneyValue);
    moneyValue = 1;
    if (!stack) {
        money.setActive(false);
        return;
    }
    PrepareForStack();
    hasTarget = false;
    money.layer = kCarriedLayer;
    money.setParent(inv->item.get(), true);
    money.setLocalEulerAngles({0, 90, 0});
    // The higher count is what makes the next SortItemsIfChanged lay the note out in its slot.
    if (record) inv->items.put(record);
}

}  // namespace fp
