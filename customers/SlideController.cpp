/*
 * Exposes the slide's positions, sprites, bubbles and limits through describe and works out a
 * waiting point from topPos. Adding and sorting objects or writing tasks changes neither the
 * controller nor the lists passed in.
 */
#include "customers/SlideController.h"

#include "customers/ConsumerGroup.h"
#include "customers/Mission.h"

namespace fp {

// A new field isn't picked up by itself; it is exposed only once it has a line here.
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

void SlideController::onFirstActive() {}
void SlideController::AddObject(std::vector<Handle<ObjectType>>& items, PlayerManager* player) {
    (void)items;
    (void)player;
}
void SlideController::SortItems() {}
void SlideController::WriteTask(const TaskList& tasks, bool open) {
    (void)tasks;
    (void)open;
}
// The point follows topPos and its rotation: with topPos at x = 10 and its right along +x, the
// result is x = 8. Without a topPos it is the zero vector, which a caller can't tell from a real
// point at the origin.
Vec3 SlideController::waitPoint() const { return topPos ? topPos->position() - topPos->right() * 2.0f : Vec3{}; }
Routine SlideController::AddObjectDelay(std::vector<Handle<ObjectType>>* items, Handle<PlayerManager> player) {
    (void)items;
    (void)player;
    co_return;
}
// The handle is empty for every type, so test it before use.
Handle<SceneObject> SlideController::spriteOf(Types::Type type) const {
    (void)type;
    return {};
}

}  // namespace fp
