#pragma once
// The notes a till holds until the player collects them: the register's and the ice-cream
// stand's. Customers pay notes from the pool onto it; the player takes them from the top, each
// thrown up from the till and then drawn to the character.
#include "core/ItemStack.h"
#include "money/MoneyMover.h"
#include "platform/engine.h"

namespace fp {

class NoteStack : public HandleStack<MoneyMover> {
public:
    // Where the k-th note lies: in layers of six from `origin`, two deep towards the back of
    // `axes`, three wide towards its left, each layer 0.17 above the last.
    static Vec3 Slot(int k, Vec3 origin, const SceneObject& axes);

    // A note from the pool for a customer to pay with, shown at `at`; none when the pool has none
    // left. It keeps the target it had: a note sent to the player after it was put away heads
    // there again as soon as it is shown.
    static MoneyMover* NoteToPay(Scene& scene, Vec3 at);
    // A paid note grows from half its size as it leaves the customer's hand.
    static void PopIn(SceneObject& note);
};

// Throws `note`, just taken off `till`'s stack, up from the till, then sends it to `target`.
Routine FlyToPlayer(Component& till, Handle<MoneyMover> note, Handle<SceneObject> target);

}  // namespace fp
