/*
 * Turns delivered boxes into finished rings, one at a time. AddObject moves an item from a holder
 * to the input pile; onFrame picks the next entry when the machine is idle and the output has
 * room; UnboxRoutine opens it, shows the shared deflated ring and starts ConvertRoutine, which
 * makes a copy of the product and puts it on the output pile, where GetItem hands it out. The
 * flags isProducing, isMachineActive and isOutputCapacityFull tie these overlapping routines
 * together, so the order in which they are set and cleared matters.
 */
#include "production/Producer.h"

#include <cmath>

#include "core/GameManager.h"
#include "core/SceneKeys.h"
#include "player/PlayerInventory.h"
#include "player/PlayerManager.h"
#include "production/ObjectRigController.h"
#include "production/PumpObject.h"
#include "core/SaveKeys.h"
#include "platform/scenecheck.h"

namespace fp {

// Pumps keep their saved values under their names; pumpers and carriers walk to the two areas.
void Producer::check(const Producer& self, SceneCheck& c) {
    const std::string& name = self.object().name;
    if (int n = c.sharedFirst(self, [](const Producer& p) { return p.object().name; }))
        c.problem("pumps", std::to_string(n) + " pumps named \"" + name + "\" share their saved values");
    c.onWalkingSurface(self.inputArea.get(), "the pump's input, where pumpers walk");
    c.onWalkingSurface(self.outputArea.get(), "the pump's output, where carriers walk");
}

void Producer::describe(FieldList<Producer>& f) {
    f.add("deflatedObject", &Producer::deflatedObject);
    f.add("product", &Producer::product);
    f.add("pumpEffect", &Producer::pumpEffect);
    f.add("boxDisolveEffect", &Producer::boxDisolveEffect);
    f.add("isSideObject", &Producer::isSideObject);
    f.add("productionTime", &Producer::productionTime);
    f.add("inputCapacity", &Producer::inputCapacity);
    f.add("outputCapacity", &Producer::outputCapacity);
    f.add("level", &Producer::level);
    f.add("maxLevel", &Producer::maxLevel);
    f.add("inputType", &Producer::inputType);
    f.add("inputArea", &Producer::inputArea);
    f.add("outputArea", &Producer::outputArea);
    f.add("inputPos", &Producer::inputPos);
    f.add("outputPos", &Producer::outputPos);
    f.add("transformPos", &Producer::transformPos);
    f.add("pumpTransform", &Producer::pumpTransform);
    f.add("animSpeed", &Producer::animSpeed);
    f.add("singleRing", &Producer::singleRing);
    f.add("multipleRing", &Producer::multipleRing);
    f.add("isBanana", &Producer::isBanana);
    f.add("offSet", &Producer::offSet);
}

std::string Producer::saveKey() const { return SaveKeys::pumpKey(object().name); }

void Producer::onFirstActive() {
    // In an ad scene the saved values are not read, and the pump runs with the values set on the
    // component.
    if (!GameManager::adScene(scene())) {
        SaveKeys::PumpValue saved = SaveKeys::readPump(engine(), object().name);
        level = saved.level;
        inputCapacity = saved.inputCapacity;
        outputCapacity = saved.outputCapacity;
        productionTime = saved.productionTime;
    }
    // One private copy of the deflated ring serves every box.
    if (SceneObject* tmpl = deflatedObject.get()) {
        SceneObject& copy = scene().copy(*tmpl);
        copy.setActive(false);
        deflatedObject = copy;
        // UnboxRoutine sets the copy's scale to zero and grows it back to this value, so it has to
        // be recorded before the first box.
        originalScale = copy.localScale();
        deflatedObjectType = copy.get<ObjectType>();
    }
    gettingItem = false;
    addingObject = false;
    pumpObject = get<PumpObject>();
    callAfter(1.0, [this] { StartProcuding(); });
}

// Opens AddObject for deliveries, one second after the first activation. onFrame does not look at
// canProduce, so entries already on the pile can be opened earlier.
void Producer::StartProcuding() { canProduce = true; }

Vec3 Producer::inputSlot(const ObjectType& obj, size_t count) const {
    const SceneObject& base = inputPos ? *inputPos : object();
    // The step is squared in the result: an object height of 0.45 gives a step of 0.5 and a
    // spacing of 0.25, so with 2 entries on the pile the next slot is 0.5 above the base.
    float step = obj.objectHeight + 0.05f;
    return base.position() + base.up() * (static_cast<float>(count) * step * step);
}

void Producer::AddObject(PlayerInventory& holder, PlayerManager* player) {
    if (canProduce && inputObjects.count() < inputCapacity) AddRoutine(holder, player);
}

Routine Producer::AddRoutine(Handle<PlayerInventory> holder, Handle<PlayerManager> player) {
    // Standing in the area calls this again and again; addingObject lets one transfer run at a
    // time, and each later exit has to clear it or the input would stay shut.
    if (addingObject || inputObjects.count() >= inputCapacity) co_return;
    addingObject = true;
    const Types::Type wanted = inputType;
    // Takes the highest item of the wanted type even if other types lie above it. If the holder
    // has none, nothing moves.
    Handle<ObjectType> taken = holder->items.takeTopmost([wanted](const ObjectType& o) { return o.type == wanted; });
    if (!taken) {
        addingObject = false;
        co_return;
    }
    SceneObject& obj = taken->object();
    obj.setParent(nullptr);
    // Stops tweens still running on the item, which would otherwise compete with the move to the
    // pile.
    tween::cancel(obj);
    tween::move(obj, inputSlot(*taken, inputObjects.size()), ItemStack::moveTime);
    tween::rotate(obj, Vec3{0, 0, 0}, ItemStack::moveTime);
    if (PlayerManager* pm = player.get())
        if (PlayerInventory* inv = pm->inventory.get()) inv->playClip(inv->dropMoneySound);
    co_await wait(ItemStack::moveTime);
    if (taken) {
        // The pile can shrink during the wait when a box is opened, so the slot is worked out
        // again and the item set there at once before it counts as input.
        tween::move(taken->object(), inputSlot(*taken, inputObjects.size()), 0);
        inputObjects.put(taken);
    }
    addingObject = false;
}

void Producer::onFrame() {
    // A pile entry whose object was destroyed can never be opened.
    inputObjects.dropGoneOnTop();
    // isProducing is cleared partway through ConvertRoutine, isMachineActive only at its end.
    // Testing both keeps the next box shut until the last product is on the output pile, so a pile
    // of 2 with capacity 3 ends at exactly 3.
    if (!isOutputCapacityFull && !inputObjects.empty() && outputObjects.count() < outputCapacity && !isProducing &&
        !isMachineActive) {
        isProducing = true;
        Unbox(*inputObjects.back());
    }
}

void Producer::Unbox(ObjectType& type) { UnboxRoutine(type); }
void Producer::Convert(ObjectType& type) { ConvertRoutine(type); }

Routine Producer::UnboxRoutine(Handle<ObjectType> box) {
    isMachineActive = true;
    inputObjects.remove(box.get());
    SceneObject& b = box->object();
    // Code after the first wait uses this handle instead of the reference, since the box may be
    // gone by then.
    Handle<SceneObject> boxObj = b;
    const SceneObject& openAt = transformPos ? *transformPos : object();
    b.setLocalRotation(Quat::identity());
    tween::move(b, openAt.position() + Vec3::up() * 2, 0.3f).ease(Ease::InSine);
    // An entry without a lid child goes through the same steps with the flap turns skipped.
    SceneObject* lid = b.child(Child::BoxLid);
    Handle<SceneObject> flapOne = lid ? lid->child(Child::BoxFlapA) : nullptr;
    Handle<SceneObject> flapTwo = lid ? lid->child(Child::BoxFlapB) : nullptr;
    b.setParent(nullptr);
    tween::rotateAround(b, object().forward(), 180, 0.35f);
    co_await wait(0.1);

    if (flapOne) tween::rotateLocal(*flapOne, Vec3{156, 90, 0}, 0.3f);
    if (flapTwo) tween::rotateLocal(*flapTwo, Vec3{156, -90, 0}, 0.3f);
    co_await wait(0.2);

    if (SceneObject* d = deflatedObject.get()) {
        d->setActive(true);
        if (boxObj) d->setPosition(boxObj->position());
        // The ring grows from nothing at the box. Its 0.4 s tweens end within the 0.45 s wait, at
        // the same spot where ConvertRoutine places it, so the handover shows no jump.
        d->setLocalScale(Vec3{0, 0, 0});
        tween::scale(*d, originalScale, 0.4f);
        float h = deflatedObjectType ? deflatedObjectType->objectHeight : 0.0f;
        tween::move(*d, openAt.position() + Vec3::up() * h, 0.4f);
        if (isSideObject) d->setEulerAngles(Vec3{-90, 0, 90});
    }
    co_await wait(0.45);

    if (Effect* fx = boxDisolveEffect.get()) {
        if (boxObj) fx->object().setPosition(boxObj->position());
        fx->play();
    }
    co_await wait(0.1);

    // Started but not awaited: the conversion runs on while the empty box shrinks away here.
    ConvertRoutine(deflatedObjectType);
    if (boxObj) tween::scale(*boxObj, Vec3{0, 0, 0}, 0.45f).ease(Ease::InBack);
    co_await wait(0.45);

    if (boxObj) {
        // The box is switched off, not destroyed, so its scale and flap angles are put back for
        // the object's next use.
        boxObj->setActive(false);
        boxObj->setLocalScale(Vec3{1, 1, 1});
    }
    if (flapOne) flapOne->setLocalEulerAngles(Vec3{0, 90, 0});
    if (flapTwo) flapTwo->setLocalEulerAngles(Vec3{0, -90, 0});
}

// The ring spends half of productionTime moving to the pump, then pumpTimer being pumped; the
// product spends the other half moving to outputPos and ItemStack::moveTime moving onto the pile.
// With productionTime 4 and a pump speed of 0.45 that is 2 + 0.5 + 2 = 4.5 s plus moveTime.
Routine Producer::ConvertRoutine(Handle<ObjectType> ring) {
    const float half = productionTime / 2;
    const SceneObject& openAt = transformPos ? *transformPos : object();
    pumpTimer = (pumpObject ? pumpObject->speed : 0.45f) + 0.05f;
    if (ring) inputObjects.remove(ring.get());
    if (pumpObject) pumpObject->isMoving = true;
    if (ring) {
        ring->object().setPosition(openAt.position() + Vec3::up() * ring->objectHeight);
        if (pumpTransform) tween::move(ring->object(), pumpTransform->position(), half);
    }
    co_await wait(half);

    if (pumpObject) pumpObject->StartPumping();
    Handle<ObjectRigController> rig = ring ? ring->object().get<ObjectRigController>() : nullptr;
    Handle<SceneObject> made;
    // Leaves `made` empty when no product is set, and the later steps test for that. The animation
    // speed loses its sign, so -2 plays as 2.
    auto makeProduct = [&](Vec3 at) {
        if (!product) return;
        ++ringsMade;
        const SceneObject& tmpl = product->object();
        made = scene().copy(tmpl, at, tmpl.rotation());
        if (ObjectType* t = made->get<ObjectType>()) {
            if (isSideObject) made->setEulerAngles(Vec3{0, 90, 0});
            if (Animator* a = t->anim.get()) a->setFloat("animSpeed", std::fabs(animSpeed));
        }
    };
    // Without a rig there is nothing to inflate, so the product replaces the ring before the
    // pumping wait; with one it appears only after the ring has been blown up.
    if (!rig) {
        makeProduct(ring ? ring->object().position() : openAt.position());
        if (ring) ring->object().setActive(false);
        co_await wait(pumpTimer - 0.2f);
    } else {
        co_await wait(0.1);
        if (rig) rig->ChangeRigScale(1, pumpTimer, false);
        // Together with the 0.1 s before and the 0.2 s after, this adds up to pumpTimer, as in the
        // other branch: 0.1 + 0.2 + 0.2 = 0.5. The lower bound prevents a negative wait when
        // pumpTimer is under 0.3.
        co_await wait(std::max(0.0f, pumpTimer - 0.3f));
    }

    // onFrame still holds back the next box, because isMachineActive stays set until the end.
    isProducing = false;
    if (pumpEffect) pumpEffect->play();
    co_await wait(0.2);

    if (rig) {
        // The rigged ring is this machine's reused deflated copy: it is put away crumpled
        // again instead of destroyed, so the next box still has a ring to show.
        makeProduct(rig->object().position());
        SceneObject& rigObj = rig->object();
        if (&rigObj == deflatedObject.get()) {
            rigObj.setActive(false);
            rig->ChangeRigScale(0.5f, 0, true);
        } else {
            scene().destroy(rigObj);
        }
    }
    if (made && outputPos) tween::move(*made, outputPos->position(), half);
    co_await wait(half);

    if (made) {
        const SceneObject& out = outputArea ? *outputArea : object();
        // The current pile size picks the height. With 3 rings waiting, a banana goes 1.8 up and
        // one unit forward; another ring with offSet 0.5 goes 0.5 * 1.2 * 3 + 0.1 = 1.9 up.
        float k = static_cast<float>(outputObjects.size());
        if (isBanana) {
            tween::move(*made, out.position() + out.forward() + out.up() * (k * 0.6f), ItemStack::moveTime);
            tween::rotate(*made, Vec3{0, 0, -90}, ItemStack::moveTime);
        } else {
            tween::move(*made, out.position() + out.up() * (offSet * 1.2f * k + 0.1f), ItemStack::moveTime);
        }
    }
    co_await wait(ItemStack::moveTime);

    // The product joins the pile only after its move has ended, so GetItem cannot hand out a ring
    // that is still on its way.
    if (made)
        if (ObjectType* t = made->get<ObjectType>()) outputObjects.put(t);
    if (pumpObject) pumpObject->isMoving = false;
    // Counted after the new ring is added and before the machine is released. GetItemRoutine
    // clears the flag once there is room.
    if (outputObjects.count() >= outputCapacity) isOutputCapacityFull = true;
    isMachineActive = false;
}

void Producer::GetItem(PlayerInventory& player, int stackableCoin) { GetItemRoutine(player, stackableCoin); }

Routine Producer::GetItemRoutine(Handle<PlayerInventory> player, int stackableCoin) {
    // Destroyed entries go first, so that takeTop yields an object that can be dereferenced.
    outputObjects.dropGoneOnTop();
    // The carried balance raises the limit: with maxItem 5 and a balance of 3, a holder of 7 items
    // may take one more and a holder of 8 may not. gettingItem is shared by all holders, so rings
    // leave one per moveTime.
    if (!outputObjects.empty() && !gettingItem && player->items.count() < player->maxItem + stackableCoin) {
        gettingItem = true;
        Handle<ObjectType> top = outputObjects.takeTop();
        player->Receive(*top, Vec3{0, 0, 0}, 0.5f);
        if (isBanana) top->object().setLocalEulerAngles(Vec3{0, 90, -90});
        if (player->isPlayer) player->playClip(player->pickupItemSound);
        co_await wait(ItemStack::moveTime);
        gettingItem = false;
    }
    // Reached on refused attempts too, so a call that finds room on the pile lets production
    // resume.
    if (outputObjects.count() < outputCapacity) isOutputCapacityFull = false;
}

// Puts up to four copies of a ring template straight onto the input pile, testing neither
// canProduce nor inputCapacity. The input type selects the template and its rotation; without a
// template nothing is added.
void Producer::Upgrade() {
    for (int i = 0; i < 4; ++i) {
        bool blue = inputType == Types::Type::DEFLATED_blue;
        SceneObject* tmpl = blue ? multipleRing.get() : singleRing.get();
        if (!tmpl) return;
        Quat rot = blue ? Quat::euler(-90, 0, 0) : Quat::euler(90, 0, 0);
        SceneObject& ring = scene().copy(*tmpl, object().position(), rot);
        ObjectType* t = ring.get<ObjectType>();
        if (!t) continue;
        const SceneObject& base = inputPos ? *inputPos : object();
        ring.setPosition(base.position() - base.up() * (t->objectHeight * static_cast<float>(inputObjects.size())));
        inputObjects.put(t);
    }
}

bool Producer::servesTag(std::string_view tag) const { return tag == Tag::InputArea || tag == Tag::OutputArea; }

void Producer::playerStays(PlayerManager& player, std::string_view tag) {
    PlayerInventory& inv = *player.inventory;
    // Passing the player along makes AddRoutine play the drop sound. The other branch means the
    // output area, since servesTag accepts just these two tags.
    if (tag == Tag::InputArea) AddObject(inv, &player);
    else GetItem(inv, player.stackableCoin());
}

void Producer::joinLevel(GameManager& gm) { gm.list<Producer>().emplace_back(this); }

}  // namespace fp
