#include "purchases/Purchase.h"

#include <algorithm>
#include <cmath>

#include "core/ObjectPool.h"
#include "core/SceneKeys.h"
#include "platform/numbers.h"
#include "platform/physics.h"
#include "player/PlayerInventory.h"
#include "player/PlayerManager.h"
#include "purchases/IAction.h"
#include "sound/SoundManager.h"
#include "core/GameManager.h"

namespace fp {

void Purchase::describe(FieldList<Purchase>& f) {
    f.add("price", &Purchase::price);
    f.add("priceText", &Purchase::priceText);
    f.add("onCoolDown", &Purchase::onCoolDown);
    f.add("isFinish", &Purchase::isFinish);
    f.add("buyDelay", &Purchase::buyDelay);
    f.add("bubbleText", &Purchase::bubbleText);
    f.add("isPlayerUpgradeArea", &Purchase::isPlayerUpgradeArea);
    f.add("body", &Purchase::body);
    f.add("buySound", &Purchase::buySound);
    f.add("isUpgrade", &Purchase::isUpgrade);
    f.add("dontCheck", &Purchase::dontCheck);
}

void Purchase::ShowPrice() {
    if (priceText) priceText->text = formatInt(price);
}

void Purchase::onEnabled() {
    isBuying = false;
    isBought = false;
    coinWait = 0;
    ShowPrice();
    if (priceText) textScale = priceText->object().localScale();
}

// A zone switched off is told of no leaving (its contacts are forgotten), so a cooldown from the
// visit it was in would outlive the visit and swallow the next one: the visit ends here. One that
// must hold for a player standing in the zone is set again when it is switched on.
void Purchase::onDisabled() { onCoolDown = false; }

void Purchase::onFirstActive() {
    if (!body) body = &object();
    originalScale = body->localScale();
    bigScale = {originalScale.x * 1.3f, originalScale.y * 1.3f, originalScale.z};
    if (!isFinish) ShowPrice();
    if (bubbleText) {
        bubbleScale = bubbleText->localScale();
        bubbleHeight = bubbleText->localPosition().y;
        if (isPlayerUpgradeArea) bubbleText->setLocalScale(Vec3::zero());
    }
    action = object().get<IAction>();
}

void Purchase::CanBuy(PlayerManager& _player) {
    if (isFinish || onCoolDown) return;
    if (body && body->localScale() != bigScale) tween::scale(*body, bigScale, 0.2f);
    if (bubbleText && !tween::isTweening(*bubbleText)) {
        SceneObject& bubble = *bubbleText;
        if (!isPlayerUpgradeArea) {
            if (bubble.localScale() != Vec3::zero()) tween::scale(bubble, Vec3::zero(), 0.5f).ease(Ease::InBack);
        } else if (bubble.localScale() != bubbleScale) {
            tween::scale(bubble, bubbleScale, 0.2f).ease(Ease::InBack);
            tween::moveLocalY(bubble, bubbleHeight + 0.2f, 1).delay(0.2f).pingPong();
        }
    }
    if (_player.currentSpeed == 0) PayRoutine(&_player);
}

void Purchase::PulseLabel() {
    ShowPrice();
    if (priceText) tween::scale(priceText->object(), textScale * 1.25f, buyDelay * 0.5f);
}

Routine Purchase::PayRoutine(Handle<PlayerManager> player) {
    bool isSell = false;
    // Started inside a physics step, so this is the physics step: the timers count standing time.
    const float dt = static_cast<float>(scene().deltaTime());
    timer += dt;
    timer2 += dt;
    PlayerInventory* inventory = player ? player->inventory.get() : nullptr;
    if (!inventory) co_return;

    if (timer2 > 3 && inventory->GetCoin() >= price) {
        isSell = true;
        const int p = price;
        price = 0;
        PulseLabel();
        inventory->SetCoin(inventory->GetCoin() - p);
        timer2 = 0;
    }
    if (timer > 0.1f) {
        timer = 0;
        buyDelay = std::clamp(buyDelay - 0.05f, 0.05f, 1.0f);
    }
    // Coin steps are counted out of the standing time rather than waited for: waits end on
    // frame boundaries and a new step could only begin at the next physics step, which made
    // every step last whole frames longer than buyDelay (half the pace at the fastest). A step
    // that comes due between two physics steps starts at the next one with its remainder
    // carried over, and several may start in one step when buyDelay is shorter than it.
    coinWait -= dt;
    while (!isSell && coinWait <= 1e-4f && inventory->GetCoin() >= 1) {
        PayCoin(*player, *inventory);
        coinWait += buyDelay;
        if (price <= 0) break;
    }
    // Standing without a coin to give saves up no steps.
    if (coinWait < 0) coinWait = 0;
    isBuying = coinWait > 0;
    if ((price <= 0 || isSell) && action && !isBought) SoldRoutine();
}

void Purchase::PayCoin(PlayerManager& player, PlayerInventory& inventory) {
    price -= 1;
    ShowPrice();
    // The label swells over the first half of the step and shrinks back over the second.
    if (priceText) tween::scale(priceText->object(), textScale * 1.25f, buyDelay * 0.5f).pingPong(1);
    inventory.playClip(inventory.dropMoneySound);
    inventory.SetCoin(inventory.GetCoin() - 1);
    FlyNote(player);
}

void Purchase::HoldUntilStepOut() {
    if (PlayerStandsIn()) onCoolDown = true;
}

bool Purchase::PlayerStandsIn() const {
    const PlayerManager* player = scene().findFirst<PlayerManager>();
    if (!player) return false;
    const Volume* zone = object().get<Volume>();
    // Only a box is measured; for another shape keep the step-out rule as it always was.
    if (!zone || zone->shape != Volume::Shape::Box) return true;
    const SceneObject& hero = player->object();
    float reach = 0;
    if (const Volume* own = hero.get<Volume>()) {
        const Vec3 s = hero.lossyScale();
        reach = own->radius * std::max({std::abs(s.x), std::abs(s.z), 0.0f});
    }
    const Vec3 local = object().toLocal(hero.position()) - zone->center;
    const Vec3 scale = object().lossyScale();
    auto inside = [&](float offset, float half, float sc) {
        const float r = sc != 0 ? reach / std::abs(sc) : 0;
        return std::abs(offset) <= half + r;
    };
    return inside(local.x, zone->size.x * 0.5f, scale.x) && inside(local.z, zone->size.z * 0.5f, scale.z);
}

void Purchase::FlyNote(PlayerManager& player) {
    const Vec3 to = object().position();
    if (player.isMoneyStackable) {
        SceneObject* note = player.inventory ? player.inventory->FindLastMoney() : nullptr;
        if (!note) return;
        note->setParent(nullptr);
        Handle<SceneObject> h = note;
        tween::move(*note, to, 0.2f).onComplete([h] {
            if (h) h->setActive(false);
        });
        return;
    }
    ObjectPool* pool = scene().single<ObjectPool>();
    if (!pool) return;
    SceneObject* note = pool->GetPooledObject(Pool::PurchaseNote);
    if (!note) return;
    note->setPosition(player.object().position() + Vec3{0, 1.5f, 0});
    note->setActive(true);
    originalMoneyScale = note->localScale();
    note->setLocalScale(originalMoneyScale * 0.5f);
    Handle<SceneObject> h = note;
    tween::move(*note, to, 0.2f).onComplete([h] {
        if (h) h->setActive(false);
    });
    tween::scale(*note, originalMoneyScale, 0.15f);
}

Routine Purchase::BoughtGuard() {
    isBought = true;
    co_await wait(0.2);
    isBought = false;
}

Routine Purchase::SoldRoutine() {
    if (priceText) {
        tween::cancel(priceText->object());
        priceText->object().setLocalScale(textScale);
    }
    BoughtGuard();
    debugLog().info("Sold");
    if (body) {
        tween::cancel(*body);
        body->setLocalScale(originalScale);
    }
    Handle<SceneObject> effect;
    if (ObjectPool* pool = scene().single<ObjectPool>()) {
        effect = pool->GetPooledObject(Pool::SoldEffect);
        if (effect) {
            effect->setPosition(object().position());
            effect->setActive(true);
        }
    }
    if (SoundManager* sound = scene().single<SoundManager>()) sound->PlaySoundAt(buySound, object().position());
    ExitBuyArea();
    if (object().activeInHierarchy()) CoolDown();
    if (action) action->Result();
    co_await wait(5);
    if (effect) effect->setActive(false);
}

Routine Purchase::CoolDown() {
    if (isFinish) co_return;
    onCoolDown = true;
    if (Image* image = object().getInChildren<Image>()) {
        Handle<Image> img = image;
        img->fillAmount = 1;
        tween::value(image->object(), 1, 0, 1).onUpdate([img](float v) {
            if (img) img->fillAmount = v;
        });
    }
    co_await wait(1);
}

void Purchase::ExitBuyArea() {
    timer2 = 0;
    coinWait = 0;
    if (body) {
        tween::cancel(*body);
        tween::scale(*body, originalScale, 0.2f);
    }
    if (bubbleText) {
        SceneObject& bubble = *bubbleText;
        if (isPlayerUpgradeArea) {
            tween::cancel(bubble);
            tween::moveLocalY(bubble, bubbleHeight, 0.2f);
            tween::scale(bubble, Vec3::zero(), 0.2f).ease(Ease::OutBack);
        } else {
            tween::scale(bubble, bubbleScale, 0.5f).ease(Ease::OutBack);
        }
    }
    onCoolDown = false;
}

bool Purchase::servesTag(std::string_view tag) const { return tag == Tag::Purchase; }

void Purchase::playerStays(PlayerManager& player, std::string_view) { CanBuy(player); }

void Purchase::playerLeft(PlayerManager&, std::string_view) { ExitBuyArea(); }

void Purchase::joinLevel(GameManager& gm) {
    if (!dontCheck) gm.list<Purchase>().emplace_back(this);
}

void Purchase::restoreLevel() {
    if (isUpgrade || dontCheck) return;
    if (IAction* action = object().get<IAction>()) action->Check();
    else debugLog().warning("purchase zone \"" + object().name + "\" has no action to restore");
}

void Purchase::listAsOpen(GameManager& gm) { gm.list<Purchase>().emplace_back(this); }

}  // namespace fp
