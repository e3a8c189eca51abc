/*
 * Names two fields of a customer for the field list, passes look requests on to one shared turning
 * function, which leaves both objects as they are, and converts a value into whole notes.
 */
#include "customers/Consumer.h"

#include "customers/ConsumerGroup.h"
#include "customers/Mission.h"
#include "customers/SlideController.h"

namespace fp {

void turnToward(const SceneObject& self, SceneObject& who, Vec3 target, float speed, bool withY) {
    (void)self;
    (void)who;
    (void)target;
    (void)speed;
    (void)withY;
}

void Consumer::describe(FieldList<Consumer>& f) {
    f.add("bodys", &Consumer::bodys);
    f.add("slideSound", &Consumer::slideSound);
}
void Consumer::onCreated() {}
void Consumer::onFirstActive() {}
void Consumer::onEnabled() {}
void Consumer::onFrame() {}
// The target's position is read once, at the call, so its later moves are not followed.
void Consumer::LookTarget(SceneObject& lookTarget, SceneObject& who, float speed, bool withY) {
    LookTarget(lookTarget.position(), who, speed, withY);
}
void Consumer::LookTarget(Vec3 lookTarget, SceneObject& who, float speed, bool withY) {
    turnToward(object(), who, lookTarget, speed, withY);
}
void Consumer::GetCashLine() {}
Routine Consumer::TryToPayRegister() { co_return; }
void Consumer::DecreaseStoppingDistance() {}
Routine Consumer::SlideDelay() { co_return; }
// The division drops any remainder: 7 at 2 per note gives 3. A perNote of zero gives 0 instead of
// dividing by zero.
int Consumer::NotesFor(int value, int perNote) { return perNote == 0 ? 0 : value / perNote; }
void Consumer::SetRunning() {}

}  // namespace fp
