// The tills' note stack: where each note lies, and the note a customer pays with.
#include <gtest/gtest.h>

#include "money/NoteStack.h"
#include "money_world.h"

namespace fp::test {
namespace {

TEST(NoteStack, LayersOfSixTwoDeepThreeWideAlongTheTillsOwnAxes) {
    MoneyWorld w;
    SceneObject& till = w.scene.create("till");
    till.setEulerAngles({0, 90, 0});  // its back is world -x, its left world +z
    const Vec3 origin{1, 2, 3};
    struct Case {
        int k, back, left, layer;
    };
    for (const Case c : {Case{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 0, 1, 0}, {5, 1, 2, 0}, {6, 0, 0, 1}, {13, 1, 0, 2}}) {
        const Vec3 want =
            origin - till.forward() * (0.85f * c.back) - till.right() * (0.45f * c.left) + Vec3::up() * (0.17f * c.layer);
        EXPECT_NEAR(distance(NoteStack::Slot(c.k, origin, till), want), 0, 1e-5f) << "note " << c.k;
    }
    EXPECT_NEAR(NoteStack::Slot(1, origin, till).x, origin.x - 0.85f, 1e-5f);
}

TEST(NoteStack, APaidNoteIsShownWhereItIsPaid) {
    MoneyWorld w(0, 1);
    w.start();
    MoneyMover* note = NoteStack::NoteToPay(w.scene, {1, 2, 3});
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->object().activeSelf());
    EXPECT_NEAR(distance(note->object().position(), Vec3{1, 2, 3}), 0, 1e-6f);
    EXPECT_NE(NoteStack::NoteToPay(w.scene, {}), note) << "a shown note is not handed out twice";
}

}  // namespace
}  // namespace fp::test
