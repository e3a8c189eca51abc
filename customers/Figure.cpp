/*
 * Copies a body onto a figure and collects the parts that move it, then offers the rotation
 * arithmetic for turning figures and for tweening angles the short way.
 */
#include "customers/Figure.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"

namespace fp {

FigureParts dressFigure(SceneObject& figure, const std::vector<Handle<SceneObject>>& bodys) {
    SceneObject* body = nullptr;
    if (!bodys.empty()) {
        // The index is used directly on bodys, so the upper bound must be exclusive. An empty list
        // never gets here, and an empty handle leaves the figure without a copy.
        const int index = random().rangeInt(0, static_cast<int>(bodys.size()));
        if (const Handle<SceneObject>& chosen = bodys[static_cast<size_t>(index)]) {
            body = &figure.scene().copy(*chosen, &figure);
            body->setLocalPosition({});
            body->setLocalRotation(Quat::identity());
        }
    }
    FigureParts parts;
    parts.agent = figure.get<WalkAgent>();
    if (!parts.agent) parts.agent = figure.getInChildren<WalkAgent>(true);
    // The new body is searched first, so an Animator elsewhere under the figure is taken only when
    // the body has none.
    SceneObject* first = body ? body : figure.child(0);
    if (first) parts.anim = first->getInChildren<Animator>(true);
    if (!parts.anim) parts.anim = figure.getInChildren<Animator>(true);
    if (parts.agent) parts.agent->updateRotation = true;
    return parts;
}

void turnToward(const SceneObject& self, SceneObject& who, Vec3 target, float speed, bool withY) {
    Vec3 direction = target - who.position();
    if (!withY) direction.y = 0;
    if (direction.lengthSquared() < 1e-12f) return;
    // With a deltaTime() of 0.02 and a speed of 5 the fraction is 0.1; the cap at 1 stops a long
    // frame from turning past the target.
    const float fraction = std::min(1.0f, static_cast<float>(deltaTime()) * speed);
    who.setRotation(slerp(self.rotation(), Quat::lookRotation(direction), fraction));
}

Vec3 nearestAngles(Vec3 from, Vec3 to) {
    auto near = [](float a, float b) {
        // From 350 to 10 the difference is -340, which becomes 20, so the result is 370 and not
        // 10.
        float d = std::fmod(b - a, 360.0f);
        if (d > 180) d -= 360;
        if (d < -180) d += 360;
        return a + d;
    };
    return {near(from.x, to.x), near(from.y, to.y), near(from.z, to.z)};
}

}  // namespace fp
