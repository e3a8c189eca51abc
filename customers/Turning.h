#pragma once
// Turning helpers shared by the customer figures and the gate.
#include "platform/object.h"

namespace fp {

// Turns `who` toward `target`, interpolating from `self`'s current rotation by frame time ×
// `speed` (at most all the way); horizontally only unless `withY`. No turn toward its own spot.
void turnToward(const SceneObject& self, SceneObject& who, Vec3 target, float speed, bool withY);

// `to` with each angle moved by whole turns to within half a turn of `from`, so that an
// angle-by-angle tween takes the short way round.
Vec3 nearestAngles(Vec3 from, Vec3 to);

}  // namespace fp
