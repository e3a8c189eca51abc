// The road of one ring and the trash through real contacts: the character walks by joystick and
// its trigger volume's stays drive the zones.
#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/physics.h"
#include "production/Trash.h"
#include "production/world.h"

namespace fp::test {
namespace {

Volume& trigger(SceneObject& o, Vec3 size) {
    Volume& v = o.add<Volume>();
    v.isTrigger = true;
    v.size = size;
    return v;
}

struct ContactWorld : World {
    Trash* trash = nullptr;
    ContactWorld() {
        scene.create("joystick").add<Joystick>();
        MoveController& mc = playerObj->add<MoveController>();
        mc.animator = playerObj->add<Animator>();
        Volume& body = playerObj->add<Volume>();
        body.shape = Volume::Shape::Capsule;
        body.isTrigger = true;
        body.radius = 0.4f;
        trigger(boxArea->object(), {2.5f, 2, 2.5f});
        trigger(*pump->inputArea, {2, 2, 2});
        trigger(*pump->outputArea, {2, 2, 2});
        SceneObject& bin = scene.create("trash");
        bin.tag = "Trash";
        bin.setPosition({-8, 0, 0});
        trash = &bin.add<Trash>();
        trigger(bin, {8, 2, 8});
        start();
    }
    // Holds the joystick toward `target` (without a camera, input is turned by the view's yaw) until the
    // character is close, then lets go and lets it come to rest.
    void walkTo(Vec3 target) {
        InputState& in = engine.input();
        for (int i = 0; i < 60 * 20; ++i) {
            Vec3 d = target - playerObj->position();
            d.y = 0;
            if (d.length() < 0.4f) break;
            Vec3 stick = Quat::euler(0, -kYawWithoutCamera, 0) * d.normalized();
            in.stickHeld = true;
            in.stick = {stick.x, stick.z};
            frames(1);
        }
        in.stickHeld = false;
        in.stick = {};
        frames(12);
    }
};

TEST(ContactRoad, OneRingFromTheBoxAreaThroughThePumpOntoTheStack) {
    ContactWorld w;
    w.walkTo(w.boxArea->object().position());
    size_t before = w.inv->items.size();
    std::vector<double> arrivals;
    for (size_t n = before + 1; n <= 3; ++n) arrivals.push_back(w.until([&] { return w.inv->items.size() >= n; }, 5));
    ASSERT_EQ(w.inv->items.size(), 3u);
    for (size_t i = 1; i < arrivals.size(); ++i) EXPECT_NEAR(arrivals[i] - arrivals[i - 1], 1.5, 0.05);
    for (auto& h : w.inv->items) EXPECT_EQ(h->type, Types::Type::BOX);

    // Watch the pump from here on: the first box in, the first box opened, the first product.
    Handle<ObjectType> top = w.inv->items.back();
    Handle<ObjectType> firstIn;
    double opened = -1, produced = -1;
    w.stay->fn = [&] {
        if (!firstIn && !w.pump->inputObjects.empty()) firstIn = w.pump->inputObjects[0];
        if (opened < 0 && w.pump->isMachineActive) opened = w.scene.time();
        if (produced < 0 && !w.pump->outputObjects.empty()) produced = w.scene.time();
    };
    w.walkTo(w.pump->inputArea->position());
    w.until([&] { return w.inv->items.empty(); }, 2);
    EXPECT_TRUE(w.inv->items.empty()) << "every box goes into the pump";
    EXPECT_EQ(firstIn, top) << "top-most first";
    w.until([&] { return produced >= 0; }, 8);
    EXPECT_NEAR(produced - opened, 4.95, 0.1);

    Handle<ObjectType> product = w.pump->outputObjects.back();
    w.walkTo(w.pump->outputArea->position());
    w.until([&] { return !w.inv->items.empty(); }, 2);
    ASSERT_FALSE(w.inv->items.empty());
    EXPECT_EQ(w.inv->items[0], product);
    EXPECT_EQ(product->type, Types::Type::SINGLERING);
}

TEST(ContactRoad, TrashThrowsWhileStandingStillAndNothingWhileTheJoystickIsHeld) {
    ContactWorld w;
    for (int i = 0; i < 3; ++i) w.give(*w.ringTemplate);
    Vec3 bin = w.trash->object().position();
    w.playerObj->setPosition(bin + Vec3{2, 0, 0});
    InputState& in = w.engine.input();
    in.stickHeld = true;
    in.stick = {0.2f, 0};  // held: the character drifts but stays in the bin's volume
    w.seconds(0.6);
    EXPECT_EQ(w.inv->items.size(), 3u);
    EXPECT_FALSE(w.trash->isDeleting);

    in.stickHeld = false;
    in.stick = {};
    w.until([&] { return w.playerObj->get<MoveController>()->velocity().length() == 0; }, 1);
    double still = w.scene.time();
    std::vector<double> thrown;
    for (size_t left = 2; left + 1 > 0; --left) {
        thrown.push_back(w.until([&] { return w.inv->items.size() <= left; }, 2));
        if (left == 0) break;
    }
    EXPECT_TRUE(w.inv->items.empty());
    EXPECT_LT(thrown[0] - still, 0.05);
    EXPECT_NEAR(thrown[1] - thrown[0], 0.42, 0.04) << "one object per 0.4 s and a physics step";
    EXPECT_NEAR(thrown[2] - thrown[1], 0.42, 0.04);
}

}  // namespace
}  // namespace fp::test
