/*
 * Turns the live scene into a PlayerView, a snapshot of what the player could see: own stack and
 * money, the tutorial arrow, and the state of zones, slides, pumps, register, stand, trash and
 * loose notes. Work is split in two: found() runs the scene-wide searches and keeps their results
 * in a ViewCache until the scene's content version or the character changes, while look() reads
 * positions, prices and piles afresh through those kept pointers on each call. Nothing here writes
 * to the scene; only the cache is modified. A caller that looks every frame should pass the same
 * ViewCache each time, or the searches are repeated.
 */
#include "autoplay/View.h"

#include <cstdint>
#include <cstdlib>
#include <typeinfo>
#include <utility>
#include <vector>

#include "core/SceneKeys.h"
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
    // The tag must match exactly and the volume must be active, so a zone whose trigger is
    // switched off is passed over here.
    const Volume* v =
        root.findInChildren<Volume>([tag](const Volume& c) { return c.object().tag == tag && c.isActiveAndEnabled(); });
    // With no matching trigger the root's own position stands in, so callers get a point either
    // way and cannot tell which of the two it was.
    return v ? v->worldCenter() : root.position();
}

// Prefers the separate area object a component refers to; when that handle reads none, the same
// tag is searched for under the component's own object.
Vec3 areaOf(const Handle<SceneObject>& area, const SceneObject& fallback, std::string_view tag) {
    if (SceneObject* a = area.get()) return volumeCenter(*a, tag);
    return volumeCenter(fallback, tag);
}

enum class ActionKind { Unlock, FinalDoor, Upgrade, Hire };

}  // namespace

// What the scene's searches found, good while the scene's content stays as it was (the version
// the scene bumps whenever what a search finds may change) and the character is the same one
// (its handle reads none once its scene has ended, so a later scene in the same place is not
// taken for this one).
struct ViewCache::Found {
    // Null until the first search, so a new cache can't match a real scene and is filled on first
    // use.
    const Scene* scene = nullptr;
    Handle<SceneObject> player;
    Handle<SceneObject> camera;
    // The raw pointers below are good only while this equals the scene's contentVersion(); don't
    // use them without going through found() first.
    uint64_t version = 0;
    std::vector<TutorialBase*> tutorials;
    std::vector<Purchase*> purchases;
    // Runs parallel to purchases: actions[i] belongs to purchases[i], and may be null for a zone
    // without an action.
    std::vector<IAction*> actions;  // each zone's action (components are only ever added)
    PlayerManager* manager = nullptr;
    std::vector<SlideController*> slides;
    std::vector<Producer*> producers;
    std::vector<MoneyMover*> notes;
    BoxzoneManager* boxes = nullptr;
    CashRegister* cashRegister = nullptr;
    IceCreamStand* stand = nullptr;
    Trash* trash = nullptr;
    VipFloatProducer* vipPump = nullptr;
    PlayerPool* pool = nullptr;
    // The zone kind of each action class met so far.
    std::vector<std::pair<const std::type_info*, ActionKind>> kinds;
};

// Found is complete only in this file, so the members that create, destroy or move the unique_ptr
// are defined here rather than in the class.
ViewCache::ViewCache() : found(std::make_unique<Found>()) {}
ViewCache::~ViewCache() = default;
ViewCache::ViewCache(ViewCache&&) noexcept = default;
ViewCache& ViewCache::operator=(ViewCache&&) noexcept = default;

namespace {

using Found = ViewCache::Found;

// Returns f untouched when scene, character and version all match, and otherwise refills every
// search result. The kinds list is left alone in a refill, since a class keeps its zone kind
// whatever the scene holds.
const Found& found(const Scene& scene, SceneObject& player, Found& f) {
    if (f.scene == &scene && f.player.get() == &player && f.version == scene.contentVersion()) return f;
    f.scene = &scene;
    f.player = &player;
    f.version = scene.contentVersion();
    f.camera = findCamera(scene);
    f.tutorials = scene.findAll<TutorialBase>();
    f.purchases = scene.findAll<Purchase>();
    // The other lists are replaced by assignment, but this one is appended to; without the clear,
    // old entries would shift the pairing with purchases.
    f.actions.clear();
    for (Purchase* p : f.purchases) f.actions.push_back(p->object().get<IAction>());
    f.manager = player.get<PlayerManager>();
    f.slides = scene.findAll<SlideController>();
    f.producers = scene.findAll<Producer>();
    f.boxes = scene.findFirst<BoxzoneManager>();
    f.cashRegister = scene.findFirst<CashRegister>();
    f.stand = scene.findFirst<IceCreamStand>();
    f.trash = scene.findFirst<Trash>();
    f.vipPump = scene.findFirst<VipFloatProducer>();
    f.pool = scene.findFirst<PlayerPool>();
    f.notes = scene.findAll<MoneyMover>();
    return f;
}

// The zone kind of an action depends on its class alone: worked out once per class.
ActionKind kindOf(IAction& action, std::vector<std::pair<const std::type_info*, ActionKind>>& known) {
    // Through the reference, typeid gives the object's actual class, not IAction.
    const std::type_info& type = typeid(action);
    for (const auto& [t, k] : known)
        if (t == &type) return k;
    // One class can have more than one type_info object, for example across shared libraries, so a
    // miss by address is followed by a comparison by value before any casts are tried.
    for (const auto& [t, k] : known)
        if (*t == type) return k;
    // Unlock is the answer for each class that none of the casts below recognises, so a new kind
    // of action counts as an unlock until it is added here.
    ActionKind k = ActionKind::Unlock;
    if (dynamic_cast<BuyLevel*>(&action)) k = ActionKind::FinalDoor;
    else if (dynamic_cast<LevelUpAction*>(&action)) k = ActionKind::Upgrade;
    else if (dynamic_cast<BuyPumperServer*>(&action) || dynamic_cast<BuyCarrierServer*>(&action) ||
             dynamic_cast<BuyCashier*>(&action))
        k = ActionKind::Hire;
    known.emplace_back(&type, k);
    return k;
}

}  // namespace

PlayerView look(const Scene& scene) { return look(scene, scene.findByTag(Tag::Player)); }

// For a single look: the throwaway cache means every search is run again on each call.
PlayerView look(const Scene& scene, SceneObject* playerObj) {
    ViewCache fresh;
    return look(scene, playerObj, fresh);
}

PlayerView look(const Scene& scene, SceneObject* playerObj, ViewCache& cache) {
    PlayerView v;
    // Without a character, or below without its manager or inventory, the view goes back as
    // constructed, with valid not set here; callers must check valid before using the rest.
    if (!playerObj) return v;
    if (!cache.found) cache.found = std::make_unique<Found>();  // moved from
    const Found& seen = found(scene, *playerObj, *cache.found);
    PlayerManager* pm = seen.manager;
    if (!pm || !pm->inventory) return v;
    v.valid = true;
    v.position = playerObj->position();
    v.cameraYaw = cameraYaw(seen.camera.get());
    const PlayerInventory& inv = *pm->inventory;
    // Empty slots are skipped, so the stack lists only held items, in inventory order.
    for (const auto& item : inv.items)
        if (item) v.stack.push_back(item->type);
    v.maxItem = inv.maxItem;
    v.money = inv.GetCoin();
    Joystick* stick = pm->characterMovement.get();
    MoveController* mc = pm->characterController.get();
    // The character is out of the player's hands when its joystick component is disabled or the
    // game has ended; a missing component doesn't count as either.
    v.controlled = (stick && !stick->enabled()) || (mc && mc->gameEnded);

    // The tutorial's arrow and title, as drawn.
    for (TutorialBase* t : seen.tutorials) {
        SceneObject* arrow = t->arrow.get();
        if (arrow && arrow->activeInHierarchy()) {
            v.arrowShown = true;
            v.arrow = arrow->position();
            if (Label* l = t->titleText.get(); l && l->object().activeInHierarchy()) v.title = l->text;
        }
        // Only the first tutorial found is consulted, even when its arrow is hidden.
        break;
    }

    v.zones.reserve(seen.purchases.size());
    for (size_t i = 0; i < seen.purchases.size(); ++i) {
        Purchase* p = seen.purchases[i];
        // Bought zones are left out, so indexes in v.zones don't follow those in seen.purchases;
        // the action has to be looked up by i, not by the zone's place.
        if (p->isFinish) continue;
        ZoneView z;
        z.position = volumeCenter(p->object(), Tag::Purchase);
        z.price = p->price;
        IAction* action = seen.actions[i];
        if (action) z.what = std::string(action->typeName());
        // A purchase without an action is treated as an unlock.
        switch (action ? kindOf(*action, cache.found->kinds) : ActionKind::Unlock) {
            case ActionKind::FinalDoor: z.kind = ZoneView::Kind::FinalDoor; break;
            case ActionKind::Upgrade: {
                z.kind = ZoneView::Kind::Upgrade;
                // The cast needs no check because kindOf gives Upgrade only to classes that passed
                // the dynamic_cast to LevelUpAction.
                const auto* up = static_cast<const LevelUpAction*>(action);
                if (Label* l = up->levelText.get(); l && l->object().activeInHierarchy()) {
                    // Reads the number at the end of the label: in "Lv 12" the last non-digit is
                    // the space at index 2, so atoi starts at index 3 and gives 12. Text ending in
                    // a non-digit, or made of digits alone, leaves the level at its default.
                    const size_t digits = l->text.find_last_not_of("0123456789");
                    if (digits != std::string::npos && digits + 1 < l->text.size())
                        z.level = std::atoi(l->text.c_str() + digits + 1);
                }
                break;
            }
            case ActionKind::Hire: z.kind = ZoneView::Kind::Hire; break;
            case ActionKind::Unlock: break;
        }
        v.zones.push_back(z);
    }

    v.slides.reserve(seen.slides.size());
    for (SlideController* s : seen.slides) {
        SlideView sv;
        sv.input = areaOf(s->inputFloatRingArea, s->object(), Tag::InputFloatRing);
        sv.hasGroup = static_cast<bool>(s->group);
        // Demand is filled in only while a group is at the slide; otherwise the list stays empty
        // even if a mission is set.
        if (sv.hasGroup && s->mission)
            for (const BotTask& t : s->mission->tasks) sv.demand.push_back({t.type, t.total});
        sv.pile = static_cast<int>(s->inputObjects.size());
        v.slides.push_back(sv);
    }

    v.pumps.reserve(seen.producers.size());
    for (Producer* p : seen.producers) {
        PumpView pv;
        pv.input = areaOf(p->inputArea, p->object(), Tag::InputArea);
        pv.output = areaOf(p->outputArea, p->object(), Tag::OutputArea);
        // Without a product, makes keeps its default.
        if (p->product) pv.makes = p->product->type;
        pv.takes = p->inputType;
        pv.inputPile = static_cast<int>(p->inputObjects.size());
        pv.inputCapacity = p->inputCapacity;
        pv.outputPile = static_cast<int>(p->outputObjects.size());
        v.pumps.push_back(pv);
    }

    if (BoxzoneManager* b = seen.boxes) {
        v.hasBoxArea = true;
        v.boxArea = volumeCenter(b->object(), Tag::BoxArea);
    }
    if (CashRegister* r = seen.cashRegister) {
        v.hasRegister = true;
        v.registerPos = volumeCenter(r->object(), Tag::CashRegister);
        v.registerNotes = static_cast<int>(r->moneys.size());
        v.registerQueue = static_cast<int>(r->consumerList.size());
        v.registerServed = r->hasCashier;
        // Only the group at the front of the queue can pay, so those behind it are not measured.
        if (SceneObject* head = r->queueLoc.get(); head && !r->consumerList.empty())
            if (const auto* first = dynamic_cast<const ConsumerGroup*>(r->consumerList.front().get()))
                for (const auto& c : first->consumers)
                    if (const Consumer* member = c.get(); member && member->object().activeInHierarchy()) {
                        // Distance on the floor, height ignored, compared squared to avoid a root:
                        // an offset of (1.5, 1.9) gives 5.86, under 6.25, and counts; (1.5, 2.0)
                        // gives exactly 6.25 and doesn't. One active member within reach is
                        // enough.
                        const Vec3 d = member->object().position() - head->position();
                        if (d.x * d.x + d.z * d.z < 2.5f * 2.5f) v.payerAtTill = true;
                    }
        if (SceneObject* zone = r->playerArea.get(); zone && zone->activeInHierarchy()) {
            v.hasServingZone = true;
            // The object's own position serves unless an active trigger is found beneath it, whose
            // centre then replaces it; no tag is asked for here.
            v.servingZone = zone->position();
            if (const Volume* vol =
                    zone->findInChildren<Volume>([](const Volume& c) { return c.isTrigger && c.isActiveAndEnabled(); }))
                v.servingZone = vol->worldCenter();
        }
    }
    if (IceCreamStand* s = seen.stand) {
        v.hasStand = true;
        v.stand = volumeCenter(s->object(), Tag::Stand);
        v.standNotes = static_cast<int>(s->moneys.size());
    }
    if (Trash* t = seen.trash) {
        v.hasTrash = true;
        v.trash = volumeCenter(t->object(), Tag::Trash);
    }
    if (VipFloatProducer* vp = seen.vipPump) {
        v.hasVipPump = true;
        v.vipReady = vp->isActive;
        v.vipPump = volumeCenter(vp->object(), Tag::VipPumpArea);
    }
    if (PlayerPool* pool = seen.pool) {
        v.hasPool = true;
        v.pool = volumeCenter(pool->object(), Tag::PlayerPool);
    }
    // Thrown notes lying about (on their layer, not homing on anyone yet).
    for (MoneyMover* m : seen.notes)
        if (!m->pasiveMoney && !m->hasTarget && m->object().layer == MoneyMover::kThrownLayer)
            v.looseNotes.push_back(m->object().position());
    // Asked of the scene on every look rather than kept in the cache.
    v.map = scene.nav();
    return v;
}

}  // namespace fp
