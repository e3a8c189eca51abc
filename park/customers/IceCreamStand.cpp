/*
 * Sends pooled customers to the counter and collects their notes. onFrame releases a customer when
 * the delay has passed, a place is free and the stack has room; the customer lowers
 * activeCustomerCount itself on leaving. Customers add notes through AddMoneyToStack and the
 * player's stay removes them through GetItem, while changes to the stack drive CheckPopUp.
 */
#include "customers/IceCreamStand.h"

#include "core/GameManager.h"
#include "core/SceneKeys.h"
#include "customers/Figure.h"
#include "customers/IceCreamConsumer.h"
#include "money/MoneyMover.h"
#include "core/ObjectPool.h"
#include "player/PlayerInventory.h"
#include "player/PlayerManager.h"
#include "platform/scenecheck.h"

namespace fp {

void IceCreamStand::check(const IceCreamStand& self, SceneCheck& c) {
    if (self.object().childCount() <= Child::StandFace)
        c.problem(SceneCheck::pathOf(self.object()), "the stand's third child is what its customers face; none");
    c.onWalkingSurface(self.buyIceCreamPos.get(), "the stand's counter");
}

void IceCreamStand::describe(FieldList<IceCreamStand>& f) {
    f.add("maxMoney", &IceCreamStand::maxMoney);
    f.add("moneySpawnPos", &IceCreamStand::moneySpawnPos);
    f.add("buyIceCreamPos", &IceCreamStand::buyIceCreamPos);
    f.add("maxActiveCustomer", &IceCreamStand::maxActiveCustomer);
    f.add("customerDelay", &IceCreamStand::customerDelay);
    f.add("stackFullPopUp", &IceCreamStand::stackFullPopUp);
}

void IceCreamStand::onFirstActive() {
    stand = object().child(Child::StandFace);
    // The first customer comes at once.
    customerTimer = customerDelay;
    // Remembered before the first CheckPopUp, because hiding shrinks the pop-up to nothing and
    // showing must restore this size.
    if (stackFullPopUp) popupStartSize = stackFullPopUp->localScale();
    if (const GameManager* gm = scene().single<GameManager>()) spawnPos = gm->object().child(Child::RegistryEntrance);
    exitPos = scene().findByTag(Tag::ExitLocation);
    CheckPopUp();
}

void IceCreamStand::onFrame() {
    // A limit of zero or less does not hold customers back here.
    const bool room = maxMoney <= 0 || moneys.count() < maxMoney;
    if (activeCustomerCount < maxActiveCustomer && customerTimer >= customerDelay && room) {
        SendCustomer();
        return;
    }
    // The timer also runs on while the stand is busy or full, so the next customer may come as
    // soon as a place is free.
    customerTimer += static_cast<float>(deltaTime());
}

void IceCreamStand::SendCustomer() {
    ObjectPool* pool = scene().single<ObjectPool>();
    SceneObject* figure = pool ? pool->GetPooledObject(Pool::IceCreamCustomer) : nullptr;
    IceCreamConsumer* customer = figure ? figure->get<IceCreamConsumer>() : nullptr;
    // Reset even when the pool has no figure to give, so the next try comes after a full delay and
    // not on the next frame.
    customerTimer = 0;
    if (!customer) return;
    ++activeCustomerCount;
    // Placed before it is switched on, so the figure does not show up where its last visit ended.
    figure->setPosition(spawnPos ? spawnPos->position() : object().position());
    figure->setActive(true);
    const Vec3 counter = buyIceCreamPos ? buyIceCreamPos->position() : object().position();
    const Vec3 exit = exitPos ? exitPos->position() : figure->position();
    customer->SetupConsumer(counter, exit, *this);
}

void IceCreamStand::AddMoneyToStack(MoneyMover& moneyMover) {
    // Read before the note is added, so it is the next free slot: with 4 notes lying, the new one
    // goes to slot 4.
    const int k = moneys.count();
    SceneObject& note = moneyMover.object();
    if (moneySpawnPos) note.setParent(moneySpawnPos.get());
    const Vec3 base = moneySpawnPos ? moneySpawnPos->position() : object().position();
    tween::move(note, NoteStack::Slot(k, base, object()), ItemStack::moveTime);
    tween::rotateLocal(note, nearestAngles(note.localEulerAngles(), {0, 0, 0}), ItemStack::moveTime);
    // Put on last, so that the pop-up check this triggers already counts the new note.
    moneys.put(&moneyMover);
}

void IceCreamStand::GetItem(PlayerInventory& player) {
    // Notes that no longer exist are cleared from the top first, so that the empty test and
    // takeTop see a real note.
    moneys.dropGoneOnTop();
    if (moneys.empty()) return;
    FlyToPlayer(*this, moneys.takeTop(), &player.object());
}

void IceCreamStand::CheckPopUp() {
    if (!stackFullPopUp) return;
    SceneObject& popup = *stackFullPopUp;
    const int notes = moneys.count();
    if (notes <= 0) {
        popup.setActive(false);
    } else if (notes >= maxMoney) {
        // Already open: a further change to a full stack must not restart the growing.
        if (popOpOpen) return;
        popup.setActive(true);
        tween::cancel(popup);
        tween::scale(popup, popupStartSize, 0.2f);
        const float base = moneySpawnPos ? moneySpawnPos->position().y : 0;
        // The division drops the remainder, so the height rises by 0.17 for every six notes: 20
        // notes count as 3 and add 0.51.
        const float height = (base + static_cast<float>(notes / 6)) * 0.17f + object().position().y + 2;
        tween::moveY(popup, height, 0.05f);
        popOpOpen = true;
    } else if (popOpOpen) {
        tween::cancel(popup);
        // The pop-up may be gone when the shrinking ends, so the callback keeps a handle it can
        // test.
        Handle<SceneObject> hide = &popup;
        tween::scale(popup, Vec3{}, 0.2f).onComplete([hide] {
            if (hide) hide->setActive(false);
        });
        tween::moveLocalY(popup, 0, 0.05f);
        popOpOpen = false;
    }
}

bool IceCreamStand::servesTag(std::string_view tag) const { return tag == Tag::Stand; }

// Each call hands over at most one note. The player's inventory must be set, as it is used without
// a test.
void IceCreamStand::playerStays(PlayerManager& player, std::string_view) { GetItem(*player.inventory); }

}  // namespace fp
