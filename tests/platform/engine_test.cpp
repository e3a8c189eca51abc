// Engines are independent: a component reaches the services of the engine its scene belongs to,
// whichever engine was made last.
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "support/frames.h"

namespace fp {
namespace {

struct Counter : Component {
    void onFrame() override {
        store().setInt("frames", store().getInt("frames", 0) + 1);
        lastDraw = random().rangeInt(0, 1000000);
        if (keyDown('K')) ++keys;
        elapsed += deltaTime();
        debugLog().info("counted");
    }
    int lastDraw = -1;
    int keys = 0;
    double elapsed = 0;
};

TEST(Engine, EachComponentUsesTheServicesOfItsOwnScenesEngine) {
    Engine first;
    first.random().seed(11);
    Counter& a = first.newScene("first").create("Counter").add<Counter>();
    first.scene()->start();
    Engine second;  // made later, and stepped in between
    second.random().seed(22);
    Counter& b = second.newScene("second").create("Counter").add<Counter>();
    second.scene()->start();

    first.input().keysDown.insert('K');
    test::frames(first, 3);
    test::frames(second, 1);
    EXPECT_EQ(first.store().getInt("frames", 0), 3);
    EXPECT_EQ(second.store().getInt("frames", 0), 1);
    EXPECT_EQ(a.keys, 1);  // keys last one frame, and only in their engine
    EXPECT_EQ(b.keys, 0);
    EXPECT_DOUBLE_EQ(a.elapsed, 3 * test::kFrame);
    EXPECT_EQ(first.log().count("counted"), 3u);
    EXPECT_EQ(second.log().count("counted"), 1u);

    Random expected(22);
    EXPECT_EQ(b.lastDraw, expected.rangeInt(0, 1000000));
    Random expectedFirst(11);
    int third = -1;
    for (int i = 0; i < 3; ++i) third = expectedFirst.rangeInt(0, 1000000);
    EXPECT_EQ(a.lastDraw, third);
}

}  // namespace
}  // namespace fp
