#include "autoplay/View.h"

#include <cstdlib>

#include "customers/Consumer.h"
#include "customers/ConsumerGroup.h"
#include "customers/IceCreamStand.h"
#include "customers/Mission.h"
#include "customers/SlideController.h"
#include "guidance/Pointer.h"
#include "money/CashRegister.h"
#include "money/MoneyMover.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "player/PlayerInventory.h"
#include "player/PlayerManager.h"
#include "player/PlayerPool.h"
#include "production/BoxzoneManager.h"
#include "production/Producer.h"
#include "production/Trash.h"
#include "production/VipFloatProducer.h"
#include "purchases/BuyCarrierServer.h"
#include "purchases/BuyCashier.h"
#include "purchases/BuyLevel.h"
#include "purchases/BuyPumperServer.h"
#include "purchases/IAction.h"
#include "purchases/LevelUp.h"
#include "purchases/Purchase.h"

namespace fp {

namespace {

// Where a zone's floor volume is: the first live trigger with the tag in the object's tree.
Vec3 volumeCenter(const SceneObject& root, std::string_view tag) {
    const Volume* v = root.findInChildren<Volume>([tag](const Volume& c) { return c.object().tag == tag && c.isActiveAndEnabled(); });
    return v ? v->worldCenter() : root.position();
}

Vec3 areaOf(const Handle<SceneObject>& area, const SceneObject& fallback, std::string_view tag) {
    if (SceneObject* a = area.get()) return volumeCenter(*a, tag);
    return volumeCenter(fallback, tag);
}

}  // namespace

PlayerView look(const Scene& scene) { return look(scene, scene.findByTag("Player")); }

PlayerView look(const Scene& scene, SceneObject* playerObj) {
    PlayerView v;
    PlayerManager* pm = playerObj ? playerObj->get<PlayerManager>() : nullptr;
    if (!pm || !pm->inventory) return v;
    v.valid = true;
    v.position = playerObj->position();
    const PlayerInventory& inv = *pm->inventory;
    for (const auto& item : inv.items)
        if (item) v.stack.push_back(item->type);
    v.maxItem = inv.maxItem;
    v.money = inv.GetCoin();
    Joystick* stick = pm->characterMovement.get();
    MoveController* mc = pm->characterController.get();
    v.controlled = (stick && !stick->enabled()) || (mc && mc->gameEnded);

    // The tutorial's arrow and title, as drawn.
    for (TutorialBase* t : scene.findAll<TutorialBase>()) {
        SceneObject* arrow = t->arrow.get();
        if (arrow && arrow->activeInHierarchy()) {
            v.arrowShown = true;
            v.arrow = arrow->position();
            if (Label* l = t->titleText.get(); l && l->object().activeInHierarchy()) v.title = l->text;
        }
        break;
    }

    for (Purchase* p : scene.findAll<Purchase>()) {
        if (p->isFinish) continue;
        ZoneView z;
        z.position = volumeCenter(p->object(), "Purchase");
        z.price = p->price;
        IAction* action = p->object().get<IAction>();
        if (action) z.what = std::string(action->typeName());
        if (dynamic_cast<BuyLevel*>(action)) z.kind = ZoneView::Kind::FinalDoor;
        else if (auto* up = dynamic_cast<LevelUpAction*>(action)) {
            z.kind = ZoneView::Kind::Upgrade;
            if (Label* l = up->levelText.get(); l && l->object().activeInHierarchy()) {
                const size_t digits = l->text.find_last_not_of("0123456789");
                if (digits != std::string::npos && digits + 1 < l->text.size()) z.level = std::atoi(l->text.c_str() + digits + 1);
            }
        }
        else if (dynamic_cast<BuyPumperServer*>(action) || dynamic_cast<BuyCarrierServer*>(action) ||
                 dynamic_cast<BuyCashier*>(action))
            z.kind = ZoneView::Kind::Hire;
        v.zones.push_back(z);
    }

    for (SlideController* s : scene.findAll<SlideController>()) {
        SlideView sv;
        sv.input = areaOf(s->inputFloatRingArea, s->object(), "InputFloatRing");
        sv.hasGroup = static_cast<bool>(s->group);
        if (sv.hasGroup && s->mission)
            for (const BotTask& t : s->mission->tasks) sv.demand.push_back({t.type, t.total});
        sv.pile = static_cast<int>(s->inputObjects.size());
        v.slides.push_back(sv);
    }

    for (Producer* p : scene.findAll<Producer>()) {
        PumpView pv;
        pv.input = areaOf(p->inputArea, p->object(), "InputArea");
        pv.output = areaOf(p->outputArea, p->object(), "OutputArea");
        if (p->product) pv.makes = p->product->type;
        pv.takes = p->inputType;
        pv.inputPile = static_cast<int>(p->inputObjects.size());
        pv.inputCapacity = p->inputCapacity;
        pv.outputPile = static_cast<int>(p->outputObjects.size());
        v.pumps.push_back(pv);
    }

    if (BoxzoneManager* b = scene.findFirst<BoxzoneManager>()) {
        v.hasBoxArea = true;
        v.boxArea = volumeCenter(b->object(), "BoxArea");
    }
    if (CashRegister* r = scene.findFirst<CashRegister>()) {
        v.hasRegister = true;
        v.registerPos = volumeCenter(r->object(), "CashRegister");
        v.registerNotes = static_cast<int>(r->moneys.size());
        v.registerQueue = static_cast<int>(r->consumerList.size());
        v.registerServed = r->hasCashier;
        if (SceneObject* head = r->queueLoc.get(); head && !r->consumerList.empty())
            if (ConsumerGroup* first = r->consumerList.front().get())
                for (const auto& c : first->consumers)
                    if (const Consumer* member = c.get(); member && member->object().activeInHierarchy()) {
                        const Vec3 d = member->object().position() - head->position();
                        if (d.x * d.x + d.z * d.z < 2.5f * 2.5f) v.payerAtTill = true;
                    }
        if (SceneObject* zone = r->playerArea.get(); zone && zone->activeInHierarchy()) {
            v.hasServingZone = true;
            v.servingZone = zone->position();
            if (const Volume* vol = zone->findInChildren<Volume>([](const Volume& c) { return c.isTrigger && c.isActiveAndEnabled(); }))
                v.servingZone = vol->worldCenter();
        }
    }
    if (IceCreamStand* s = scene.findFirst<IceCreamStand>()) {
        v.hasStand = true;
        v.stand = volumeCenter(s->object(), "Stand");
        v.standNotes = static_cast<int>(s->moneys.size());
    }
    if (Trash* t = scene.findFirst<Trash>()) {
        v.hasTrash = true;
        v.trash = volumeCenter(t->object(), "Trash");
    }
    if (VipFloatProducer* vp = scene.findFirst<VipFloatProducer>()) {
        v.hasVipPump = true;
        v.vipReady = vp->isActive;
        v.vipPump = volumeCenter(vp->object(), "VipPumpArea");
    }
    if (PlayerPool* pool = scene.findFirst<PlayerPool>()) {
        v.hasPool = true;
        v.pool = volumeCenter(pool->object(), "PlayerPool");
    }
    // Thrown notes lying about (on their layer, not homing on anyone yet).
    for (MoneyMover* m : scene.findAll<MoneyMover>())
        if (!m->pasiveMoney && !m->hasTarget && m->object().layer == MoneyMover::kThrownLayer)
            v.looseNotes.push_back(m->object().position());
    v.map = scene.nav();
    return v;
}

}  // namespace fp
