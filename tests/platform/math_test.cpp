#include <gtest/gtest.h>

#include <cstring>

#include "platform/math.h"

namespace fp {
namespace {

bool sameBits(Quat a, Quat b) { return std::memcmp(&a, &b, sizeof(Quat)) == 0; }

// Euler rotations are the product of the three axis turns, to the bit (signed zeros included),
// however large or odd the angles.
TEST(MathTest, EulerIsTheProductOfItsAxisTurns) {
    const Vec3 cases[] = {{0, 0, 0},
                          {90, 0, 0},
                          {0, -90, 0},
                          {0, 0, 180},
                          {12.5f, -47.25f, 301},
                          {-0.0f, 0, -0.0f},
                          {720, -1080, 45},
                          {1e-7f, 3e5f, -89.999f}};
    for (Vec3 e : cases) {
        const Quat want =
            Quat::axisAngle(Vec3::up(), e.y) * Quat::axisAngle(Vec3::right(), e.x) * Quat::axisAngle(Vec3::forward(), e.z);
        EXPECT_TRUE(sameBits(Quat::euler(e), want)) << e.x << " " << e.y << " " << e.z;
    }
}

}  // namespace
}  // namespace fp
