/*
 * Moves rings from a holder's stack onto a pile at the slide's entrance, one per transfer and only
 * while a group holds the slide and still wants that type. AddObject decides whether a transfer
 * may start, the coroutine AddObjectDelay takes and places the ring, and SortItems then settles
 * the pile. The addingObject flag keeps transfers from overlapping. Demand is read from the
 * mission's shared TaskList, so what counts as wanted follows its rows as they change, while
 * WriteTask shows or hides the list it is given.
 */
#include "customers/SlideController.h"

#include "core/GameManager.h"
#include "core/SaveKeys.h"
#include "core/SceneKeys.h"
#include "customers/ConsumerGroup.h"
#include "customers/Mission.h"
#include "platform/scenecheck.h"
#include "player/PlayerManager.h"

namespace fp {

// Slides keep their saved values under their names; groups wait beside the top, carriers bring
// rings to the input and riders land at the last point.
void SlideController::check(const SlideController& self, SceneCheck& c) {
    const std::string& name = self.object().name;
    // onFirstActive looks saved values up by object name alone, so two slides with one name would
    // read the same entry.
    if (int n = c.sharedFirst(self, [](const SlideController& s) { return s.object().name; }))
        c.problem("slides", std::to_string(n) + " slides named \"" + name + "\" share their saved values");
    if (self.topPos)
        c.onWalkingSurface(self.topPos.get(), "the waiting place beside the slide's top", self.topPos->right() * -2.0f);
    c.onWalkingSurface(self.inputFloatRingArea.get(), "the carriers' delivery point");
    if (!self.slidePos.empty()) c.onWalkingSurface(self.slidePos.back().get(), "the landing point");
}

void SlideController::describe(FieldList<SlideController>& f) {
    f.add("topPos", &SlideController::topPos);
    f.add("inputFloatRingArea", &SlideController::inputFloatRingArea);
    f.add("ringPos1", &SlideController::ringPos1);
    f.add("slidePos", &SlideController::slidePos);
    f.add("singleSprite", &SlideController::singleSprite);
    f.add("multiSprite", &SlideController::multiSprite);
    f.add("waterMelonSprite", &SlideController::waterMelonSprite);
    f.add("bananaSprite", &SlideController::bananaSprite);
    f.add("unicornSprite", &SlideController::unicornSprite);
    f.add("bubbles", &SlideController::bubbles);
    f.add("tasksText", &SlideController::tasksText);
    f.add("spritePos", &SlideController::spritePos);
    f.add("maxLevel", &SlideController::maxLevel);
    f.add("offSet", &SlideController::offSet);
    f.add("level", &SlideController::level);
    f.add("inputCapacity", &SlideController::inputCapacity);
}

void SlideController::onFirstActive() {
    mission = get<Mission>();
    // The demand list is bound onto this mission; a slide built without one gets its own.
    if (!mission) mission = &object().add<Mission>();
    // In an ad scene level and inputCapacity keep their scene values; elsewhere the saved ones
    // replace them.
    if (GameManager::adScene(scene())) return;
    const SaveKeys::SlideValue saved = SaveKeys::readSlide(engine(), object().name);
    level = saved.level;
    inputCapacity = saved.inputCapacity;
}

void SlideController::AddObject(PlayerInventory& holder, PlayerManager* player) {
    if (!group) {
        isFull = false;
        return;
    }
    const int sum = mission ? mission->tasks.remaining() : 0;
    // A call during a transfer takes no second ring. isFull turns true here only at a sum of
    // exactly 0: rows of 2 and 1 give 3 and leave it false.
    if (sum < 1 || addingObject) {
        isFull = sum == 0;
    } else {
        AddObjectDelay(holder, player);
        isFull = false;
    }
    // The transfer has already put its ring on the pile, so the group can claim it now.
    if (group) group->CheckMission(*this);
}

// AddObject starts this only with a remaining sum of at least 1, which implies that a mission
// exists.
Routine SlideController::AddObjectDelay(Handle<PlayerInventory> holder, Handle<PlayerManager> player) {
    addingObject = true;
    // The topmost object the holding group still wants.
    const TaskList& wanted = mission->tasks;
    // A row at 0 no longer matches, even when its type does.
    Handle<ObjectType> ring = holder->items.takeTopmost([&wanted](const ObjectType& o) {
        return std::any_of(wanted.begin(), wanted.end(), [&o](const BotTask& row) { return row.total > 0 && row.type == o.type; });
    });
    if (!ring) {
        // Without this reset, one stack holding nothing wanted would block every later transfer.
        addingObject = false;
        co_return;
    }
    SceneObject& ringObject = ring->object();
    ringObject.setParent(nullptr);
    inputObjects.put(ring);
    // An older tween left running would compete with the move below.
    tween::cancel(ringObject);
    const Vec3 base = ringPos1 ? ringPos1->position() : object().position();
    // The size already counts the new ring: with offSet 0.3 a first ring flies to 0.3 above the
    // base, a second to 0.6.
    tween::move(ringObject, base + Vec3{0, offSet * static_cast<float>(inputObjects.size()), 0}, ItemStack::moveTime);
    if (player && player->inventory) player->inventory->playClip(player->inventory->dropItemSound);
    // addingObject stays set through this wait, which spaces transfers at least moveTime apart.
    co_await wait(ItemStack::moveTime);
    // The ring may have been destroyed during the wait, so its handle is tested again.
    if (ring) ring->object().setLocalRotation(Quat::identity());
    SortItems();
    addingObject = false;
}

void SlideController::SortItems() {
    // A ring destroyed elsewhere has no place in the pile.
    inputObjects.dropGone();
    const Vec3 base = ringPos1 ? ringPos1->position() : object().position();
    // Heights follow the current index, so three rings settle at 0, 0.5 and 1.0 above the base and
    // gaps close up.
    for (size_t i = 0; i < inputObjects.size(); ++i)
        tween::move(inputObjects[i]->object(), base + Vec3{0, 0.5f * static_cast<float>(i), 0}, ItemStack::moveTime);
}

// A type without an icon gives an empty handle, which WriteTask skips.
Handle<SceneObject> SlideController::spriteOf(Types::Type type) const {
    switch (type) {
        case Types::Type::SINGLERING: return singleSprite;
        case Types::Type::MULTIPLERING: return multiSprite;
        case Types::Type::TRIPLERING: return waterMelonSprite;
        case Types::Type::QUADROLING: return bananaSprite;
        case Types::Type::UNICORN: return unicornSprite;
        default: return {};
    }
}

void SlideController::WriteTask(const TaskList& tasks, bool open) {
    isFull = false;
    if (open) {
        const size_t rows = tasks.size();
        // The bubble is picked by row count: 3 rows light bubbles[2]. Testing rows >= 1 first
        // keeps the unsigned rows - 1 from wrapping on an empty list.
        if (rows >= 1 && rows - 1 < bubbles.size() && bubbles[rows - 1]) bubbles[rows - 1]->setActive(true);
        for (size_t k = 0; k < rows; ++k) {
            const BotTask& row = tasks[k];
            if (Handle<SceneObject> icon = spriteOf(row.type)) {
                icon->setActive(true);
                if (k < spritePos.size() && spritePos[k]) icon->setPosition(spritePos[k]->position());
            }
            if (k < tasksText.size() && tasksText[k]) {
                tasksText[k]->object().setActive(true);
                tasksText[k]->text = std::to_string(row.total);
            }
        }
        return;
    }
    // Closing does not read tasks: it hides the icon of every type, whichever were shown.
    for (const Handle<SceneObject>& icon : {singleSprite, multiSprite, waterMelonSprite, bananaSprite, unicornSprite})
        if (icon) icon->setActive(false);
    for (size_t k = 0; k < tasksText.size(); ++k) {
        if (tasksText[k]) tasksText[k]->object().setActive(false);
        if (k < bubbles.size() && bubbles[k]) bubbles[k]->setActive(false);
    }
}

// check tests this same spot, so the 2-unit offset must change in both places.
Vec3 SlideController::waitPoint() const { return topPos ? topPos->position() - topPos->right() * 2.0f : object().position(); }

bool SlideController::servesTag(std::string_view tag) const { return tag == Tag::InputFloatRing; }

void SlideController::playerStays(PlayerManager& player, std::string_view) { AddObject(*player.inventory, &player); }

}  // namespace fp
