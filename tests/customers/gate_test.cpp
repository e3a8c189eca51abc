// The entrance gate feels pooled customer figures, which carry no contact volume, by their
// place inside its box: it opens while any is inside and closes when the last has left or was
// put back in the pool inside it.
#include <gtest/gtest.h>

#include "customers/GateController.h"
#include "core/ObjectPool.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "support/frames.h"

namespace fp {
namespace {

TEST(GateByPlace, OpensWhilePooledFiguresAreInsideAndClosesWhenTheLastIsGone) {
    Engine engine;
    Scene& s = engine.newScene();
    SceneObject& gateObj = s.create("gate");
    Volume& box = gateObj.add<Volume>();
    box.size = {6, 2, 2};
    box.isTrigger = true;
    GateController& gate = gateObj.add<GateController>();
    gate.leftGate = &s.create("left", &gateObj);
    gate.rightGate = &s.create("right", &gateObj);
    SceneObject& figure = s.createTemplate("figure");
    figure.tag = "Consumer";
    ObjectPool& pool = s.create("pool").add<ObjectPool>();
    pool.objects = {Handle<SceneObject>(figure)};
    pool.amountPool = {2};
    s.start();
    engine.step(1.0 / 60);
    ASSERT_EQ(pool.lists.size(), 1u);
    ASSERT_EQ(pool.lists[0].size(), 2u);
    SceneObject& a = *pool.lists[0][0];
    SceneObject& b = *pool.lists[0][1];
    auto run = [&](double seconds) { test::run(engine, seconds); };
    auto open = [&] { return std::abs(gate.leftGate->localEulerAngles().y - 90) < 1; };
    auto shut = [&] { return std::abs(gate.leftGate->localEulerAngles().y) < 1; };
    for (SceneObject* f : {&a, &b}) {
        f->setPosition({0, 0, 10});
        f->setActive(true);
    }
    run(0.5);
    EXPECT_TRUE(shut()) << "figures outside the box";

    a.setPosition({2.5, 0, 0.5});
    run(0.5);
    EXPECT_TRUE(open());
    EXPECT_EQ(gate.enterCount, 1);
    b.setPosition({-1, 0, 0});
    run(0.1);
    a.setPosition({8, 0, 0});  // through and out: b is still inside
    run(0.6);
    EXPECT_TRUE(open());
    b.setActive(false);  // put back in the pool where it stood
    run(0.6);
    EXPECT_TRUE(shut());
    EXPECT_EQ(gate.enterCount, 0);
    EXPECT_EQ(gate.exitCount, 0);
}

}  // namespace
}  // namespace fp
