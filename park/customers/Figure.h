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

// What a figure's last turn toward a target read, kept by the figure between frames. Once a
// turn leaves the rotation exactly as it was, the next turn from the same pose toward the same
// target by the same fraction would too, and is skipped.
struct TurnMemo {
    const SceneObject* who = nullptr;
    unsigned version = 0;  // `who`'s transform version after that turn
    Vec3 target{};
    float fraction = 0;
    bool withY = false;
    bool settled = false;  // that turn left the rotation as it was
};

// The same, turning a figure toward `target` by its own rotation; `memo` lets a figure that
// already faces its target skip the work (and leaves its transform untouched then).
void turnToward(SceneObject& who, Vec3 target, float speed, bool withY, TurnMemo& memo);

// `to` with each angle moved by whole turns to within half a turn of `from`, so that an
// angle-by-angle tween takes the short way round.
Vec3 nearestAngles(Vec3 from, Vec3 to);

}  // namespace fp
