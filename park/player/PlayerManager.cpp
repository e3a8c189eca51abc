/*
 * Turns the character's contacts into actions. Entering an area finds its tag in kZones and
 * remembers the zone in zones_; each stay then checks the rule's condition and calls playerStays
 * on that zone, and leaving certain areas calls playerLeft. Touched notes go through collectMoney
 * to their own pickup code. Hitting a pool takes control away from the joystick and starts a ride,
 * or gives control back if none began.
 */
#include "player/PlayerManager.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "core/GameManager.h"
#include "core/SaveKeys.h"
#include "core/SceneKeys.h"
#include "player/PlayerPool.h"
#include "platform/scenecheck.h"

namespace fp {

namespace {

template <class T>
T* onParent(SceneObject& o) {
    return o.parent() ? o.parent()->get<T>() : nullptr;
}

// The zones the character uses by standing in their areas, by the area's tag: where the zone sits
// from the area, which remembered zone it is (a pump's input and output share one), and when a
// stay uses it.
enum class Where { Self, Parent, Grandparent, SelfOrAncestor };
// The condition a stay must meet before the zone is used; onStays tests it on each call.
enum class When { Always, HasItems, CanCarry, StandingStill };
struct ZoneRule {
    std::string_view tag;
    Where where;
    int slot;
    When when;
};
// These are indexes into zones_, so a new slot needs room there.
constexpr int kProducerSlot = 0, kBoxesSlot = 1, kPurchaseSlot = 2, kStandSlot = 3, kRegisterSlot = 4, kSlideSlot = 5,
              kTrashSlot = 6, kVipSlot = 7;
// Looked up by tag, first match wins, so a second row with the same tag would have no effect.
constexpr ZoneRule kZones[] = {
    {Tag::InputArea, Where::SelfOrAncestor, kProducerSlot, When::HasItems},
    {Tag::BoxArea, Where::Self, kBoxesSlot, When::CanCarry},
    {Tag::OutputArea, Where::Parent, kProducerSlot, When::CanCarry},
    {Tag::Purchase, Where::Self, kPurchaseSlot, When::Always},
    {Tag::Stand, Where::Self, kStandSlot, When::Always},
    {Tag::CashRegister, Where::Self, kRegisterSlot, When::Always},
    {Tag::InputFloatRing, Where::Grandparent, kSlideSlot, When::Always},
    {Tag::Trash, Where::Self, kTrashSlot, When::StandingStill},
    {Tag::VipPumpArea, Where::Self, kVipSlot, When::StandingStill},
};

const ZoneRule* ruleFor(std::string_view tag) {
    for (const ZoneRule& r : kZones)
        if (r.tag == tag) return &r;
    return nullptr;
}

// The first component of `o` that is the zone the tag stands for.
Component* zoneOn(const SceneObject* o, std::string_view tag) {
    // Accepts null, so callers can pass a parent without testing it.
    if (!o) return nullptr;
    // PlayerZone is a separate base beside Component, so a dynamic_cast is needed to cross from
    // one to the other. servesTag then picks the right zone if the object carries several.
    for (const auto& c : o->components())
        if (auto* z = dynamic_cast<PlayerZone*>(c.get()); z && z->servesTag(tag)) return c.get();
    return nullptr;
}

Component* findZone(SceneObject& area, const ZoneRule& rule) {
    switch (rule.where) {
        case Where::Self: return zoneOn(&area, rule.tag);
        case Where::Parent: return zoneOn(area.parent(), rule.tag);
        case Where::Grandparent: return area.parent() ? zoneOn(area.parent()->parent(), rule.tag) : nullptr;
        case Where::SelfOrAncestor:
            // Starts at the area itself and climbs to the root, so the nearest matching zone wins.
            for (const SceneObject* o = &area; o; o = o->parent())
                if (Component* z = zoneOn(o, rule.tag)) return z;
            return nullptr;
    }
    return nullptr;
}

PlayerZone* zoneOf(const Handle<Component>& h) { return h ? dynamic_cast<PlayerZone*>(h.get()) : nullptr; }

}  // namespace

void PlayerManager::check(const PlayerManager& self, SceneCheck& c) {
    if (!self.child && !c.all<PlayerPool>().empty())
        c.problem(SceneCheck::pathOf(self.object()) + "/PlayerManager.child", "no pivot to turn on a pool ride");
    // The character starts on the ground the park is built on, not somewhere far out.
    c.onWalkingSurface(&self.object(), "the player's starting place");
}

void PlayerManager::describe(FieldList<PlayerManager>& f) {
    f.add("isMoneyStackable", &PlayerManager::isMoneyStackable);
    f.add("level", &PlayerManager::level);
    f.add("maxLevel", &PlayerManager::maxLevel);
    f.add("child", &PlayerManager::child);
}

void PlayerManager::onCreated() {
    inventory = get<PlayerInventory>();
    characterController = get<MoveController>();
    playerController = characterController;
    anim = get<Animator>();
    rigid = get<Body>();
    coll = get<Volume>();
    // Searched for in the whole scene, unlike the components above, which sit on the character.
    characterMovement = scene().findFirst<Joystick>();
}

void PlayerManager::onFirstActive() {
    // In an ad scene the level and capacity set in the scene stay as they are.
    if (GameManager::adScene(scene())) return;
    const SaveKeys::PlayerValue saved = SaveKeys::readPlayer(engine());
    level = saved.level;
    if (PlayerInventory* inv = inventory.get()) inv->maxItem = saved.maxItem;
}

void PlayerManager::onFrame() {
    PlayerInventory* inv = inventory.get();
    if (!inv) return;
    inv->SortItemsIfChanged(oldCount);
    if (inv->boxPickupTimer <= 20) inv->boxPickupTimer += static_cast<float>(deltaTime());
}

// With stackable money each coin widens the limit by one, as carried notes take up stack entries:
// maxItem 3 and 10 coins allow another object while fewer than 13 are carried.
bool PlayerManager::canCarryMore() const {
    const PlayerInventory* inv = inventory.get();
    return inv && inv->items.count() < inv->maxItem + stackableCoin();
}

int PlayerManager::stackableCoin() const {
    const PlayerInventory* inv = inventory.get();
    return isMoneyStackable && inv ? inv->GetCoin() : 0;
}

// Compares with exactly 0, so the slightest movement counts as moving. Without a controller the
// character counts as standing.
bool PlayerManager::isStandingStill() const {
    const MoveController* mc = characterController.get();
    return !mc || mc->moveDirection.length() == 0;
}

Animator* PlayerManager::controllerAnimator() const {
    const MoveController* mc = characterController.get();
    return mc ? mc->animator.get() : nullptr;
}

void PlayerManager::onEntered(Volume& other) {
    SceneObject& o = other.object();
    const std::string& tag = o.tag;
    if (tag == Tag::Money2) collectMoney(o, false);
    // The result is stored even when it is null, so an area without a matching zone clears what
    // the slot held.
    if (const ZoneRule* rule = ruleFor(tag)) zones_[static_cast<size_t>(rule->slot)] = findZone(o, *rule);
}

void PlayerManager::onStays(Volume& other) {
    PlayerInventory* inv = inventory.get();
    if (!inv) return;
    SceneObject& o = other.object();
    const std::string& tag = o.tag;
    // The pool comes from onCollided, so standing in its volume does nothing until a collision has
    // set it.
    if (tag == Tag::PlayerPool && isStandingStill())
        if (PlayerPool* p = pool.get()) p->Slide(*this, child, controllerAnimator());
    const ZoneRule* rule = ruleFor(tag);
    if (!rule) return;
    switch (rule->when) {
        case When::Always: break;
        case When::HasItems:
            if (inv->items.empty()) return;
            break;
        case When::CanCarry:
            if (!canCarryMore()) return;
            break;
        case When::StandingStill:
            if (!isStandingStill()) return;
            break;
    }
    // Uses what onEntered stored instead of searching on every stay.
    Handle<Component>& zone = zones_[static_cast<size_t>(rule->slot)];
    // The box area is looked for again while none is remembered.
    if (rule->slot == kBoxesSlot && !zone) zone = findZone(o, *rule);
    // Set before the call below, so the purchase zone can read the speed of this very stay.
    if (rule->slot == kPurchaseSlot) currentSpeed = characterController ? characterController->moveDirection.length() : 0;
    if (PlayerZone* z = zoneOf(zone)) z->playerStays(*this, tag);
}

// Only purchase and task areas report a leave, and -1 stands for none. The slot is not cleared, so
// the zone stays remembered until another entry replaces it.
void PlayerManager::onLeft(Volume& other) {
    const std::string& tag = other.object().tag;
    // A slide's task area gives back the slide remembered from its ring input.
    const int slot = tag == Tag::Purchase ? kPurchaseSlot : tag == Tag::Task ? kSlideSlot : -1;
    if (slot >= 0)
        if (PlayerZone* z = zoneOf(zones_[static_cast<size_t>(slot)])) z->playerLeft(*this, tag);
}

void PlayerManager::onCollided(Volume& other) {
    SceneObject& o = other.object();
    if (o.tag == Tag::Money) collectMoney(o, isMoneyStackable);
    // isSlide makes further contacts with the pool within the guard time count for nothing.
    if (o.tag == Tag::PlayerPool && !isSlide) {
        Joystick* j = characterMovement.get();
        MoveController* mc = characterController.get();
        // Both states are noted before they are changed, so that a ride that does not start can
        // restore them exactly, even if the stick was already off.
        const bool stickWasOn = j && j->enabled();
        const bool wasEnded = mc && mc->gameEnded;
        if (j) {
            // Zeroed as well as disabled, so the last stick position does not linger as input.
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

// Runs beside the ride without being waited for. The flag drops after 1 second, however long the
// ride takes.
Routine PlayerManager::SlideGuard() {
    isSlide = true;
    co_await wait(1);
    isSlide = false;
}

void PlayerManager::collectMoney(SceneObject& money, bool stack) {
    if (!inventory) return;
    for (const auto& c : money.components())
        if (auto* pickup = dynamic_cast<PlayerPickup*>(c.get())) {
            // The first pickup component handles the note and the loop ends there, so one touch is
            // not taken twice.
            pickup->pickedUpBy(*this, stack);
            return;
        }
}

}  // namespace fp
