#pragma once
// What the customer figures share: dressing a figure with one of its bodies, and turning.
#include <vector>

#include "platform/nav.h"
#include "platform/visuals.h"

namespace fp {

struct FigureParts {
    Handle<WalkAgent> agent;
    Handle<Animator> anim;
};

// Puts a randomly chosen body under `figure` (local position and rotation zero) and finds the
// figure's walking agent, set to turn it with the walk, and the body's animation values.
FigureParts dressFigure(SceneObject& figure, const std::vector<Handle<SceneObject>>& bodys);

// Turns `who` toward `target`, interpolating from `self`'s current rotation by frame time ×
// `speed` (at most all the way); horizontally only unless `withY`. No turn toward its own spot.
void turnToward(const SceneObject& self, SceneObject& who, Vec3 target, float speed, bool withY);

// `to` with each angle moved by whole turns to within half a turn of `from`, so that an
// angle-by-angle tween takes the short way round.
Vec3 nearestAngles(Vec3 from, Vec3 to);

}  // namespace fp
