/*
 * Turns the player's contacts into game actions. Entering a volume looks up the component that its
 * tag calls for and keeps it in a handle; while the contact lasts, onStays acts through that
 * handle, so for most tags the entry has to come first. Hitting a pool locks the controls and asks
 * for a slide. Touching money credits the inventory's coins and either hides the note or stacks it
 * on the player.
 */
#include "player/PlayerManager.h"

#include <algorithm>

#include "core/GameManager.h"
#include "core/SaveKeys.h"
#include "customers/IceCreamStand.h"
#include "customers/SlideController.h"
#include "money/CashRegister.h"
#include "money/MoneyMover.h"
#include "player/PlayerPool.h"
#include "production/BoxzoneManager.h"
#include "production/Producer.h"
#include "production/Trash.h"
#include "production/VipFloatProducer.h"
#include "purchases/Purchase.h"

namespace fp {

namespace {

// Gives null when there is no parent or the parent lacks a T, so a handle filled from it ends up
// empty rather than stale.
template <class T>
T* onParent(SceneObject& o) {
    return o.parent() ? o.parent()->get<T>() : nullptr;
}

template <class T>
T* onGrandparent(SceneObject& o) {
    SceneObject* p = o.parent();
    return p && p->parent() ? p->parent()->get<T>() : nullptr;
}

}  // namespace

void PlayerManager::describe(FieldList<PlayerManager>& f) {
    f.add("isMoneyStackable", &PlayerManager::isMoneyStackable);
    f.add("level", &PlayerManager::level);
    f.add("maxLevel", &PlayerManager::maxLevel);
    f.add("child", &PlayerManager::child);
}

// Runs before the saved values are read: onFirstActive needs the inventory handle to store
// maxItem. Both controller handles refer to the same MoveController.
void PlayerManager::onCreated() {
    inventory = get<PlayerInventory>();
    characterController = get<MoveController>();
    playerController = characterController;
    anim = get<Animator>();
    rigid = get<Body>();
    coll = get<Volume>();
    characterMovement = scene().findFirst<Joystick>();
}

void PlayerManager::onFirstActive() {
    // An ad scene keeps the designer's level and capacity; elsewhere the saved ones replace them.
    if (GameManager::gm && GameManager::gm->isAdScene) return;
    const SaveKeys::PlayerValue saved = SaveKeys::readPlayer();
    level = saved.level;
    if (PlayerInventory* inv = inventory.get()) inv->maxItem = saved.maxItem;
}

void PlayerManager::onFrame() {
    PlayerInventory* inv = inventory.get();
    if (!inv) return;
    inv->SortItemsIfChanged(oldCount);
    // Stops growing once it has passed 20, so the timer stays bounded however long the player goes
    // without a pickup.
    if (inv->boxPickupTimer <= 20) inv->boxPickupTimer += static_cast<float>(deltaTime());
}

// Stacked notes sit in the same item list as goods, so stackableCoin widens the limit. With
// maxItem 5 and stackableCoin 3, a list of 7 still has room and a list of 8 does not. The answer
// depends on onStays having refreshed stackableCoin.
bool PlayerManager::canCarryMore() const {
    const PlayerInventory* inv = inventory.get();
    return inv && static_cast<int>(inv->items.size()) < inv->maxItem + stackableCoin;
}

// A missing controller counts as standing still; otherwise the move direction must be exactly
// zero.
bool PlayerManager::isStandingStill() const {
    const MoveController* mc = characterController.get();
    return !mc || mc->moveDirection.length() == 0;
}

Animator* PlayerManager::controllerAnimator() const {
    const MoveController* mc = characterController.get();
    return mc ? mc->animator.get() : nullptr;
}

// The input and output areas share the `producer` handle, so the area entered last decides which
// producer both branches of onStays use. A lookup that finds nothing clears the handle, and the
// null checks in onStays then skip the action.
void PlayerManager::onEntered(Volume& other) {
    SceneObject& o = other.object();
    const std::string& tag = o.tag;
    // These notes are hidden on pickup even when isMoneyStackable is set, unlike those tagged
    // "Money" in onCollided.
    if (tag == "Money2") collectMoney(o, false);
    if (tag == "InputArea") producer = o.getInParent<Producer>();
    if (tag == "BoxArea") boxManager = o.get<BoxzoneManager>();
    if (tag == "OutputArea") producer = onParent<Producer>(o);
    if (tag == "Purchase") purchase = o.get<Purchase>();
    if (tag == "Stand") iceCreamStand = o.get<IceCreamStand>();
    if (tag == "CashRegister") cashStand = o.get<CashRegister>();
    if (tag == "InputFloatRing") slide = onGrandparent<SlideController>(o);
    if (tag == "Trash") trash = o.get<Trash>();
    if (tag == "VipPumpArea") vipArea = o.get<VipFloatProducer>();
}

void PlayerManager::onStays(Volume& other) {
    PlayerInventory* inv = inventory.get();
    if (!inv) return;
    // Must come before the canCarryMore() calls below, which read it.
    stackableCoin = isMoneyStackable ? inv->GetCoin() : 0;
    SceneObject& o = other.object();
    const std::string& tag = o.tag;
    if (tag == "InputArea" && !inv->items.empty())
        if (Producer* p = producer.get()) p->AddObject(inv->items, this);
    if (tag == "BoxArea" && canCarryMore()) {
        // The box manager is looked up again if its handle is empty, so this branch does not
        // depend on the entry having been seen.
        if (!boxManager) boxManager = o.get<BoxzoneManager>();
        if (BoxzoneManager* b = boxManager.get()) b->GetItem(*inv);
    }
    if (tag == "OutputArea" && canCarryMore())
        if (Producer* p = producer.get()) p->GetItem(*inv, stackableCoin);
    if (tag == "Purchase") {
        currentSpeed = characterController ? characterController->moveDirection.length() : 0;
        if (Purchase* p = purchase.get()) p->CanBuy(*this);
    }
    if (tag == "Stand")
        if (IceCreamStand* s = iceCreamStand.get()) s->GetItem(*inv);
    if (tag == "CashRegister")
        if (CashRegister* c = cashStand.get()) c->GetItem(*inv);
    if (tag == "InputFloatRing")
        if (SlideController* s = slide.get()) s->AddObject(inv->items, this);
    if (tag == "Trash" && isStandingStill())
        if (Trash* t = trash.get()) t->DeleteObject(inv->items);
    // `pool` is filled by onCollided, not onEntered, so a slide from here needs an earlier
    // collision with a pool.
    if (tag == "PlayerPool" && isStandingStill())
        if (PlayerPool* p = pool.get()) p->Slide(*this, child, controllerAnimator());
    if (tag == "VipPumpArea" && isStandingStill())
        if (VipFloatProducer* v = vipArea.get())
            if (SceneObject* pivot = child.get()) v->StartPumping(*this, *inv, *pivot);
}

void PlayerManager::onLeft(Volume& other) {
    const std::string& tag = other.object().tag;
    if (tag == "Purchase")
        if (Purchase* p = purchase.get()) p->ExitBuyArea();
    if (tag == "Task")
        if (SlideController* s = slide.get()) s->playerObjects = nullptr;
}

void PlayerManager::onCollided(Volume& other) {
    SceneObject& o = other.object();
    if (o.tag == "Money") collectMoney(o, isMoneyStackable);
    // isSlide keeps repeated contacts from locking the controls again while SlideGuard is waiting.
    if (o.tag == "PlayerPool" && !isSlide) {
        Joystick* j = characterMovement.get();
        MoveController* mc = characterController.get();
        // Both states are read before the lock below changes them; read later, they would hold the
        // locked values and the restore would leave the player stuck.
        const bool stickWasOn = j && j->enabled();
        const bool wasEnded = mc && mc->gameEnded;
        if (j) {
            // The axes are zeroed as well as the stick disabled, so no last input is left to be
            // read.
            j->horizontal = 0;
            j->vertical = 0;
            j->setEnabled(false);
        }
        if (mc) {
            mc->moveDirection = Vec3{};
            mc->gameEnded = true;
        }
        SlideGuard();
        pool = onParent<PlayerPool>(o);
        PlayerPool* p = pool.get();
        if (p) p->Slide(*this, child, controllerAnimator());
        // Only a ride hands control back at its end: when none started (a pool without its
        // waypoints or pivot, or no pool at all), give it back now, as it was.
        if (!p || !p->riding()) {
            if (j) j->setEnabled(stickWasOn);
            if (mc) mc->gameEnded = wasEnded;
        }
    }
}

// Holds isSlide for the length of wait(1), independently of how long the ride itself takes.
Routine PlayerManager::SlideGuard() {
    isSlide = true;
    co_await wait(1);
    isSlide = false;
}

// Credits a note once, then hides or stacks it. Checks come first, so a rejected note changes
// neither coins nor items.
void PlayerManager::collectMoney(SceneObject& money, bool stack) {
    PlayerInventory* inv = inventory.get();
    MoneyMover* mover = money.get<MoneyMover>();
    if (!inv || !mover) return;
    // A note touched by two of the character's volumes in one step is taken once.
    if (!money.activeInHierarchy()) return;
    // The mover's own record is preferred, with a lookup on the object as fallback. A record
    // already in the items means the note is being carried, and touching it must not pay again.
    ObjectType* record = mover->type ? mover->type.get() : money.get<ObjectType>();
    if (record && std::find(inv->items.begin(), inv->items.end(), record) != inv->items.end()) return;
    inv->playClip(inv->pickupMoney);
    inv->SetCoin(inv->GetCoin() + mover->moneyValue);
    // Reset after the credit: with 10 coins and a note worth 5, the player has 15 and the note is
    // back to 1.
    mover->moneyValue = 1;
    if (!stack) {
        money.setActive(false);
        return;
    }
    mover->PrepareForStack();
    mover->hasTarget = false;
    // Marks the note as carried before it is attached under the inventory's item holder.
    money.layer = MoneyMover::kCarriedLayer;
    money.setParent(inv->item.get(), true);
    money.setLocalEulerAngles({0, 90, 0});
    if (record) inv->items.emplace_back(record);
}

}  // namespace fp
