/*
 * Holds the notes paid at a till until the player collects them. AddMoneyToStack puts each paid
 * note on top of the stack and SortMoney sends it to its slot; once the limit is reached, further
 * notes are folded into ones already shown, whose moneyValue grows instead. A player's stay in the
 * zone reaches GetItem, which starts a routine that empties the stack from the top.
 * CashierColliderArea sets the isPlayerNearby flag that CanTakeMoney reads.
 */
#include "money/CashRegister.h"

#include "core/GameManager.h"
#include "core/SceneKeys.h"
#include "money/MoneyMover.h"
#include "core/ObjectPool.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "player/PlayerInventory.h"
#include "player/PlayerManager.h"
#include "platform/scenecheck.h"

namespace fp {

void CashRegister::check(const CashRegister& self, SceneCheck& c) {
    c.onWalkingSurface(self.queueLoc.get(), "the head of the payment queue");
    c.onWalkingSurface(self.playerArea.get(), "the cashier's place");
}

void CashRegister::describe(FieldList<CashRegister>& f) {
    f.add("maxVisibleMoney", &CashRegister::maxVisibleMoney);
    f.add("playerArea", &CashRegister::playerArea);
    f.add("moneySpawnPos", &CashRegister::moneySpawnPos);
    f.add("queueLoc", &CashRegister::queueLoc);
    f.add("coinEffect", &CashRegister::coinEffect);
    f.add("isPlayerNearby", &CashRegister::isPlayerNearby);
    f.add("hasCashier", &CashRegister::hasCashier);
}

void CashRegister::onFrame() {
    if (keyDown('K')) AddTestMoney();
}

bool CashRegister::CanTakeMoney() const { return isPlayerNearby || hasCashier; }

void CashRegister::PopCoins() {
    // A payment or a collection of many notes is one burst, not one per note.
    if (coinEffect && !coinEffect->isPlaying()) coinEffect->play();
}

void CashRegister::AddMoneyToStack(MoneyMover& _moneyMover) {
    PopCoins();
    SceneObject& note = _moneyMover.object();
    // A limit below zero is read as no limit: there would be no shown note to merge into.
    if (moneys.count() < maxVisibleMoney || maxVisibleMoney <= 0 || moneys.empty()) {
        note.setLocalRotation(Quat::identity());
        note.setLocalScale(Vec3{1, 1, 1});
        moneys.put(_moneyMover);
        SortMoney(moneys.count() - 1);
        return;
    }
    // Full: the note flies onto a shown note and its worth joins that one.
    int a = maxVisibleMoney <= 1 ? 0 : random().rangeInt(0, maxVisibleMoney - 1);
    // Keeps the index on the stack. It cannot drop below 0, because an empty stack has returned
    // above.
    a = std::min(a, moneys.count() - 1);
    MoneyMover* into = moneys[static_cast<size_t>(a)].get();
    note.setLocalRotation(Quat::identity());
    Handle<SceneObject> flying = note;
    Vec3 to = into ? into->object().position() : note.position();
    tween::move(note, to, ItemStack::moveTime).onComplete([flying] {
        if (flying) flying->setActive(false);
    });
    // The worth is added at once, not when the note lands, so a note taken during the flight
    // already carries it.
    if (into) into->moneyValue += _moneyMover.moneyValue;
}

// Moves a single note and leaves the others where they are, so the caller passes the index of the
// note it just put. The place follows the anchor's axes, but the heading comes from the register
// itself.
void CashRegister::SortMoney(int pos) {
    if (pos < 0 || static_cast<size_t>(pos) >= moneys.size()) return;
    MoneyMover* note = moneys[static_cast<size_t>(pos)].get();
    if (!note) return;
    const SceneObject& anchor = moneySpawnPos ? *moneySpawnPos : object();
    tween::move(note->object(), NoteStack::Slot(pos, anchor.position(), anchor), ItemStack::moveTime);
    tween::rotateY(note->object(), object().eulerAngles().y, ItemStack::moveTime);
}

void CashRegister::GetItem(PlayerInventory& _player) {
    // Stays call this again and again, so an empty stack must not set off the coins.
    if (!moneys.empty()) PopCoins();
    TakeOutRoutine(_player);
}

// The stack is tested again on each pass, so notes paid while the routine runs are taken too.
// Routines from successive stays share the stack, and takeTop gives a note to whichever asks
// first.
Routine CashRegister::TakeOutRoutine(Handle<PlayerInventory> player) {
    Handle<SceneObject> target = player ? &player->object() : nullptr;
    while (!moneys.empty()) {
        // An entry whose note is gone is dropped without a throw, but still costs its 0.1 second.
        if (Handle<MoneyMover> note = moneys.takeTop()) FlyToPlayer(*this, note, target);
        co_await wait(0.1);
    }
}

void CashRegister::AddTestMoney() {
    ObjectPool* pool = scene().single<ObjectPool>();
    if (!pool) return;
    for (int i = 0; i < 50; ++i) {
        SceneObject* note = pool->GetPooledObject(Pool::RegisterNote);
        if (!note) return;
        note->setPosition(object().position() + Vec3::up());
        note->setActive(true);
        if (MoneyMover* m = note->get<MoneyMover>()) AddMoneyToStack(*m);
    }
}

void CashierColliderArea::describe(FieldList<CashierColliderArea>& f) { f.add("mainCash", &CashierColliderArea::mainCash); }

void CashierColliderArea::onEntered(Volume& other) {
    if (other.object().tag == Tag::Player && mainCash) mainCash->isPlayerNearby = true;
}

void CashierColliderArea::onLeft(Volume& other) {
    if (other.object().tag == Tag::Player && mainCash) mainCash->isPlayerNearby = false;
}

bool CashRegister::servesTag(std::string_view tag) const { return tag == Tag::CashRegister; }

// Dereferences the inventory unchecked: PlayerManager::onStays has already returned when there is
// none.
void CashRegister::playerStays(PlayerManager& player, std::string_view) { GetItem(*player.inventory); }

}  // namespace fp
