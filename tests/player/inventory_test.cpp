// The carried stack's layout, the full sign, the balance and taking notes off the stack.
#include <gtest/gtest.h>

#include <vector>

#include "core/ObjectType.h"
#include "platform/engine.h"
#include "platform/visuals.h"
#include "player/PlayerInventory.h"

namespace fp {
namespace {

// Builds a PlayerInventory by hand in a small scene and checks where carried objects land, when
// the full sign shows, how the balance is kept and how a note leaves the stack. The layout tests
// set the grid fields, append objects and call layout(), which sorts and then steps the engine
// until the tweens are done. Expected positions are spelled out as numbers relative to itemPos {1,
// 2, 3}, so changing that value in Holder breaks them. Whatever the inventory reads at start, such
// as the stored balance, has to be in place before the scene starts.
constexpr float kEps = 1e-4f;

// A holder with an anchor at the origin; objects are appended the way givers do it.
struct Holder {
    // Has to stay the first member: the references below are initialised from it in declaration
    // order.
    Engine engine;
    Scene& s = engine.newScene();
    SceneObject& body = s.create("holder");
    SceneObject& anchor = s.create("anchor", &body);
    SceneObject& sign = s.create("sign", &body);
    SceneObject& label = s.create("label");
    PlayerInventory* inv = nullptr;

    // Leaves the scene unstarted, so a test can still change fields or the store first; passing
    // false gives a worker's inventory.
    explicit Holder(bool isPlayer = true) {
        body.add<SoundSource>();
        label.add<Label>();
        inv = &body.add<PlayerInventory>();
        inv->isPlayer = isPlayer;
        inv->item = anchor;
        inv->itemPos = {1, 2, 3};
        inv->maxItemSign = sign;
        inv->moneyText = label.get<Label>();
        inv->pickupMoney = "coin";
    }
    // Parents the object to the anchor, so the local position read by at() is relative to it. It
    // does not sort, so layout() or SortItems() has to follow before positions are checked.
    ObjectType& add(Types::Type type, float height) {
        SceneObject& o = s.create("carried", &anchor);
        ObjectType& t = o.add<ObjectType>();
        t.type = type;
        t.objectHeight = height;
        inv->items.put(t);
        return t;
    }
    void layout() {
        inv->SortItems();
        // Ten frames are about 0.167 s, which leaves some slack over the tween time.
        for (int i = 0; i < 10; ++i) engine.step(1.0 / 60);  // the 0.1 s tweens land
    }
    Vec3 at(size_t i) const { return inv->items[i]->object().localPosition(); }
};

void expectNear(Vec3 got, Vec3 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, kEps) << what;
    EXPECT_NEAR(got.y, want.y, kEps) << what;
    EXPECT_NEAR(got.z, want.z, kEps) << what;
}

TEST(PlayerInventory, NotesFormRowsAndLayersOfTheGrid) {
    Holder h;
    h.s.start();
    // Four columns and two rows make eight notes a layer. Index 4 is therefore column 0 of row 1,
    // and index 8 is column 0 of row 0 in the next layer, 0.5 further back.
    h.inv->moneyStackWidth = 4;
    h.inv->moneyStackHeight = 2;
    for (int i = 0; i < 9; ++i) h.add(Types::Type::Money, 0.05f).object().setLocalEulerAngles({0, 45, 0});
    h.layout();
    const Vec3 base{1, 2, 3};
    // A column's offset is (column - width / 2) * 0.4, so with width 4 column 0 gives -0.8 and
    // column 3 gives 0.4; the row is not centred on the anchor.
    const float xs[] = {-0.8f, -0.4f, 0, 0.4f};
    for (int i = 0; i < 4; ++i) expectNear(h.at(i), base + Vec3{xs[i], 0, 0.2f}, "row 0 note " + std::to_string(i));
    expectNear(h.at(4), base + Vec3{-0.8f, 0.05f, 0.2f}, "note 4 one row up");
    expectNear(h.at(8), base + Vec3{-0.8f, 0, 0.2f - 0.5f}, "note 8 starts layer 1");
    // Levelled, heading cleared.
    EXPECT_LT(angleBetween(h.inv->items[0]->object().localRotation(), Quat::identity()), 1.0f);
    EXPECT_EQ(h.inv->nonMoneyCount(), 0);
}

TEST(PlayerInventory, SidewaysNotesSitWiderApartAndKeepTheirRotation) {
    Holder h;
    h.s.start();
    h.inv->moneyStackWidth = 4;
    h.inv->moneyStackHeight = 2;
    h.inv->sideWayStack = true;
    for (int i = 0; i < 4; ++i) h.add(Types::Type::Money, 0.05f).object().setLocalEulerAngles({0, 45, 0});
    h.layout();
    // The same column formula with a spacing of 0.8: column 0 is (0 - 2) * 0.8 = -1.6.
    const float xs[] = {-1.6f, -0.8f, 0, 0.8f};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(h.at(i).x, 1 + xs[i], kEps) << i;
    // The 45 degree heading set before the layout survives here, whereas the normal layout turns
    // it back to zero.
    EXPECT_NEAR(h.inv->items[3]->object().localEulerAngles().y, 45, 0.01f);
}

TEST(PlayerInventory, RingsStackInAColumnAndATripleRingSetsTheRestBack) {
    Holder h;
    h.s.start();
    h.add(Types::Type::SINGLERING, 0.3f);
    h.add(Types::Type::SINGLERING, 0.3f);
    h.add(Types::Type::SINGLERING, 0.3f);
    h.layout();
    // The first ring already sits one objectHeight above itemPos, so ring 0 is at y = 2.3 and ring
    // 2 at 2.9.
    for (int i = 0; i < 3; ++i) expectNear(h.at(i), {1, 2 + 0.3f * (i + 1), 3}, "ring " + std::to_string(i));

    // Only the type changes, not the height, so the column keeps its y values. The triple ring and
    // whatever follows it move from z = 3 to z = 2, while the ring before it stays.
    h.inv->items[1]->type = Types::Type::TRIPLERING;
    h.layout();
    expectNear(h.at(0), {1, 2.3f, 3}, "before the triple");
    expectNear(h.at(1), {1, 2.6f, 2}, "the triple");
    expectNear(h.at(2), {1, 2.9f, 2}, "after the triple");
}

TEST(PlayerInventory, NotesAfterRingsKeepCountingFromTheirPlaceInTheList) {
    Holder h;
    h.s.start();
    // With two columns the box at index 0 uses up the first grid place, so the first note lands in
    // column 1 instead of column 0.
    h.inv->moneyStackWidth = 2;
    h.inv->moneyStackHeight = 2;
    h.add(Types::Type::BOX, 0.5f);
    h.add(Types::Type::Money, 0.1f);
    h.add(Types::Type::Money, 0.1f);
    h.layout();
    // Index 1: column 1 at the ring's height; index 2 starts a new row above it.
    expectNear(h.at(1), {1 + 0.4f - 0.4f, 2.5f, 3.2f}, "first note");
    // Index 2 is column 0 of row 1: x = 1 + (0 - 1) * 0.4 = 0.6, and y = 2 + 0.5 for the box + 0.1
    // for one row of notes = 2.6.
    expectNear(h.at(2), {1 - 0.4f, 2.6f, 3.2f}, "second note");
}

TEST(PlayerInventory, FullSignCountsOnlyNonMoneyObjects) {
    struct Case {
        int rings, notes;
        bool shown;
    };
    // The last case is the telling one: twelve objects are carried against a limit of 3, yet the
    // sign stays hidden because only two of them are not money.
    for (const Case c : {Case{0, 0, false}, Case{3, 0, true}, Case{3, 7, true}, Case{2, 10, false}}) {
        Holder h;
        h.s.start();
        h.inv->maxItem = 3;
        h.inv->moneyStackWidth = 4;
        h.inv->moneyStackHeight = 2;
        for (int i = 0; i < c.rings; ++i) h.add(Types::Type::SINGLERING, 0.3f);
        for (int i = 0; i < c.notes; ++i) h.add(Types::Type::Money, 0.05f);
        h.layout();
        EXPECT_EQ(h.sign.activeSelf(), c.shown) << c.rings << " rings, " << c.notes << " notes";
        if (c.shown) {
            EXPECT_TRUE(tween::isTweening(h.sign));  // it bobs
            // Only a lower bound is checked, since the bobbing moves the sign above its resting
            // height by an amount that depends on the frame.
            EXPECT_GE(h.sign.localPosition().y, h.inv->lastLayoutPosition().y + 1.7f - kEps);
        }
    }
}

TEST(PlayerInventory, LayoutSnapsInsteadOfTweeningWhenTweensAreOverloaded) {
    Holder h;
    h.s.start();
    SceneObject& busy = h.s.create("busy");
    // Each of these runs for 100 s, so all 300 are still active when SortItems is called.
    for (int i = 0; i < 300; ++i) tween::value(busy, 0, 1, 100);
    h.add(Types::Type::SINGLERING, 0.3f);
    // Calls SortItems directly instead of layout(): with no frame stepped afterwards, the position
    // can only be right if it was set at once.
    h.inv->SortItems();
    expectNear(h.at(0), {1, 2.3f, 3}, "placed at once");
    EXPECT_FALSE(tween::isTweening(h.inv->items[0]->object()));
}

TEST(PlayerInventory, BalanceIsLoadedShownAndSaved) {
    Holder h;
    // Written before the start, because that is when the balance is loaded.
    h.engine.store().setInt("playerMoney", 430);
    h.s.start();
    EXPECT_EQ(h.inv->GetCoin(), 430);
    EXPECT_EQ(h.label.get<Label>()->text, "430");
    // SetCoin replaces the balance and AddDebugMoney adds to it, so 430 becomes 12 and then 17.
    h.inv->SetCoin(12);
    h.inv->AddDebugMoney(5);
    EXPECT_EQ(h.inv->GetCoin(), 17);
    EXPECT_EQ(h.engine.store().getInt("playerMoney", -1), 17);
    EXPECT_EQ(h.label.get<Label>()->text, "17");
    EXPECT_TRUE(tween::isTweening(h.label));  // the label pulses
}

TEST(PlayerInventory, AWorkerNeverShowsTheSignPlaysSoundsOrTouchesTheBalance) {
    Holder h(false);
    // A stored balance that the worker must neither read, so GetCoin gives 0, nor overwrite, so it
    // is still 99 after SetCoin(5).
    h.engine.store().setInt("playerMoney", 99);
    h.inv->maxItem = 1;
    h.s.start();
    EXPECT_EQ(h.inv->GetCoin(), 0);
    // Hidden by hand so that the two rings, which exceed the limit of 1, would reveal a layout
    // that turns the sign on.
    h.sign.setActive(false);
    h.add(Types::Type::SINGLERING, 0.3f);
    h.add(Types::Type::SINGLERING, 0.3f);
    h.layout();
    EXPECT_FALSE(h.sign.activeSelf());
    h.inv->playClip("coin");
    EXPECT_TRUE(h.engine.sound().played.empty());
    h.inv->SetCoin(5);
    EXPECT_EQ(h.engine.store().getInt("playerMoney", -1), 99);
    // Its box timer runs on its own, stopping just above 20.
    for (int i = 0; i < 60 * 25; ++i) h.engine.step(1.0 / 60);
    // The timer stops after the first step that takes it past 20; one frame adds about 0.017, well
    // inside the 0.1 allowed.
    EXPECT_GT(h.inv->boxPickupTimer, 20.0f);
    EXPECT_LT(h.inv->boxPickupTimer, 20.1f);
}

TEST(PlayerInventory, FindLastMoneyTakesTheTopmostNote) {
    Holder h;
    h.s.start();
    h.add(Types::Type::Money, 0.05f);
    ObjectType& top = h.add(Types::Type::Money, 0.05f);
    // A ring on top of the notes shows that the search goes by type and does not simply take the
    // last object.
    h.add(Types::Type::SINGLERING, 0.3f);
    h.layout();
    // Read before the call, because taking the note detaches it from the anchor and its local
    // position then no longer means the same.
    const Vec3 world = top.object().position();
    SceneObject* taken = h.inv->FindLastMoney();
    ASSERT_EQ(taken, &top.object());
    EXPECT_EQ(h.inv->items.size(), 2u);
    EXPECT_EQ(taken->parent(), nullptr);
    expectNear(taken->position(), world, "keeps its world position");

    Holder none;
    none.s.start();
    none.add(Types::Type::SINGLERING, 0.3f);
    // Without a note the result is null and the list is left as it was.
    EXPECT_EQ(none.inv->FindLastMoney(), nullptr);
    EXPECT_EQ(none.inv->items.size(), 1u);
}

}  // namespace
}  // namespace fp
