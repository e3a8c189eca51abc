/*
 * Computes a frame's turn toward a point and the equivalent angles that give a tween the short way
 * round.
 */
#include "customers/Turning.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"

namespace fp {

void turnToward(const SceneObject& self, SceneObject& who, Vec3 target, float speed, bool withY) {
    Vec3 direction = target - who.position();
    if (!withY) direction.y = 0;
    // A direction of almost no length has no heading to look along.
    if (direction.lengthSquared() < 1e-12f) return;
    const float fraction = std::min(1.0f, static_cast<float>(deltaTime()) * speed);
    who.setRotation(slerp(self.rotation(), Quat::lookRotation(direction), fraction));
}

Vec3 nearestAngles(Vec3 from, Vec3 to) {
    auto near = [](float a, float b) {
        // fmod leaves d between -360 and 360, so one correction is enough: from 350 to 10, d is
        // -340, becomes 20, and the result is 370.
        float d = std::fmod(b - a, 360.0f);
        if (d > 180) d -= 360;
        if (d < -180) d += 360;
        return a + d;
    };
    return {near(from.x, to.x), near(from.y, to.y), near(from.z, to.z)};
}

}  // namespace fp
