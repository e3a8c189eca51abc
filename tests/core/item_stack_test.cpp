// The carried stack: what put and take leave, which object a taker gets, and when the stack says
// that it changed.
#include <gtest/gtest.h>

#include "core/ItemStack.h"
#include "platform/engine.h"
#include "support/frames.h"

namespace fp {
namespace {

using Type = Types::Type;

// The engine must stay declared before the scene reference, whose initialiser uses it. The scene
// owns the objects that make returns, so they last no longer than this fixture.
struct Objects {
    Engine engine;
    Scene& s = engine.newScene("stack");
    ObjectType& make(Type type) {
        ObjectType& t = s.create("carried").add<ObjectType>();
        t.type = type;
        return t;
    }
};

TEST(ItemStack, TakersGetTheTopmostFitAndTheRestKeepsItsOrder) {
    Objects o;
    ObjectType& box = o.make(Type::BOX);
    ObjectType& lower = o.make(Type::SINGLERING);
    ObjectType& money = o.make(Type::Money);
    ObjectType& upper = o.make(Type::SINGLERING);
    ItemStack stack{&box, &lower, &money, &upper};  // bottom to top

    // The search runs from the top: the first call takes index 3, the second passes over the money
    // to reach index 1, and the third finds no ring left. Box and money then close up to indices 0
    // and 1.
    EXPECT_EQ(stack.takeTopmost([](const ObjectType& t) { return t.type == Type::SINGLERING; }).get(), &upper);
    EXPECT_EQ(stack.takeTopmost([](const ObjectType& t) { return t.type == Type::SINGLERING; }).get(), &lower);
    EXPECT_FALSE(stack.takeTopmost([](const ObjectType& t) { return t.type == Type::SINGLERING; }));
    ASSERT_EQ(stack.count(), 2);
    EXPECT_EQ(stack[0].get(), &box);
    EXPECT_EQ(stack[1].get(), &money);

    EXPECT_FALSE(stack.take(2)) << "past the top";
    EXPECT_EQ(stack.takeTop().get(), &money);
    EXPECT_TRUE(stack.remove(&box));
    EXPECT_FALSE(stack.remove(&box)) << "no longer there";
    EXPECT_TRUE(stack.empty());
    EXPECT_FALSE(stack.takeTop()) << "an empty stack gives none";
}

TEST(ItemStack, ADestroyedObjectIsForgottenAndNeverHandedOut) {
    Objects o;
    ObjectType& gone = o.make(Type::BOX);
    ObjectType& kept = o.make(Type::BOX);
    ObjectType& top = o.make(Type::BOX);
    ItemStack stack{&gone, &kept, &top};  // bottom to top
    o.s.start();
    o.s.destroy(gone.object());
    o.s.destroy(top.object());
    // A frame passes before the stack is looked at, so the result does not depend on when within a
    // frame a destroy takes effect.
    test::frames(o.engine, 1);
    stack.dropGoneOnTop();
    // The destroyed object at the bottom still counts, because the live one above it ends the
    // clearing. So count can include objects that are gone until dropGone runs.
    EXPECT_EQ(stack.count(), 2) << "only the top is cleared";
    // The test accepts everything, so only the stack itself can pass over a destroyed entry.
    // Taking the live one leaves just the gone one at the bottom for dropGone.
    EXPECT_EQ(stack.takeTopmost([](const ObjectType&) { return true; }).get(), &kept) << "a gone object never fits";
    stack.dropGone();
    EXPECT_TRUE(stack.empty());
}

TEST(ItemStack, EachChangeIsSignalledOnceAndACopyIsNotHeard) {
    Objects o;
    ObjectType& a = o.make(Type::BOX);
    ObjectType& b = o.make(Type::SINGLERING);
    ItemStack stack;
    int heard = 0;
    stack.onChange([&] { ++heard; });
    stack.put(&a);
    stack.put(&b);
    EXPECT_EQ(heard, 2);
    // Copying brings the contents but not the listeners, so taking from the copy neither raises
    // the count nor shortens the original.
    ItemStack copy = stack;
    copy.takeTop();
    EXPECT_EQ(heard, 2) << "the copy has listeners of its own";
    EXPECT_EQ(stack.count(), 2);
    // What changes nothing says nothing.
    stack.take(5);
    stack.remove(nullptr);
    stack.dropGone();
    stack.dropGoneOnTop();
    EXPECT_EQ(heard, 2);
    stack.takeTopmost([](const ObjectType& t) { return t.type == Type::BOX; });
    stack.clear();
    // Two more signals on top of the first two: one for taking the box, one for clearing the ring
    // that was left. Clearing the now empty stack again adds none.
    EXPECT_EQ(heard, 4);
    stack.clear();
    EXPECT_EQ(heard, 4);
}

}  // namespace
}  // namespace fp
