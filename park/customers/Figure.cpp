/*
 * Builds customer figures and turns them. Dressing returns handles to the walking agent and
 * animator for the caller to keep. Both turning functions cover a frame-sized share of the
 * remaining rotation, so a turn slows as it nears its target; the memo version also notices when a
 * turn no longer changes anything.
 */
#include "customers/Figure.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>

#include "core/SceneKeys.h"
#include "platform/engine.h"

namespace fp {

FigureParts dressFigure(SceneObject& figure, const std::vector<Handle<SceneObject>>& bodys) {
    SceneObject* body = nullptr;
    if (!bodys.empty()) {
        // The result indexes the list directly, so the upper bound has to be exclusive: three
        // bodies give 0, 1 or 2.
        const int index = figure.scene().engine().random().rangeInt(0, static_cast<int>(bodys.size()));
        if (const Handle<SceneObject>& chosen = bodys[static_cast<size_t>(index)]) {
            body = &figure.scene().copy(*chosen, &figure);
            body->setLocalPosition({});
            body->setLocalRotation(Quat::identity());
        }
    }
    FigureParts parts;
    parts.agent = figure.get<WalkAgent>();
    if (!parts.agent) parts.agent = figure.getInChildren<WalkAgent>(true);
    // The new body is searched before the whole figure, so its animator wins over one elsewhere in
    // the figure. Without a new body, the figure's existing body child is tried.
    SceneObject* first = body ? body : figure.child(Child::Body);
    if (first) parts.anim = first->getInChildren<Animator>(true);
    if (!parts.anim) parts.anim = figure.getInChildren<Animator>(true);
    if (parts.agent) parts.agent->updateRotation = true;
    return parts;
}

void turnToward(const SceneObject& self, SceneObject& who, Vec3 target, float speed, bool withY) {
    Vec3 direction = target - who.position();
    if (!withY) direction.y = 0;
    if (direction.lengthSquared() < 1e-12f) return;
    // At speed 5, a frame of 0.02 s covers a tenth of the remaining turn; one of 0.25 s would give
    // 1.25 and is capped at 1.
    const float fraction = std::min(1.0f, static_cast<float>(who.scene().deltaTime()) * speed);
    who.setRotation(slerp(self.rotation(), Quat::lookRotation(direction), fraction));
}

namespace {

// Stricter than ==: 0 and -0 count as different, so a match means the very same stored value.
bool sameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
bool sameBits(Vec3 a, Vec3 b) { return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.z, b.z); }
bool sameBits(Quat a, Quat b) { return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.z, b.z) && sameBits(a.w, b.w); }

}  // namespace

void turnToward(SceneObject& who, Vec3 target, float speed, bool withY, TurnMemo& memo) {
    const float fraction = std::min(1.0f, static_cast<float>(who.scene().deltaTime()) * speed);
    // Same pose (the version covers the parents too), same target, same step: same result.
    if (memo.settled && memo.who == &who && memo.version == who.transformVersion() && sameBits(memo.target, target) &&
        sameBits(memo.fraction, fraction) && memo.withY == withY)
        return;
    // Cleared before the early return below, so a target too close to face leaves no settled memo
    // behind.
    memo.settled = false;
    Vec3 direction = target - who.position();
    if (!withY) direction.y = 0;
    if (direction.lengthSquared() < 1e-12f) return;
    const Quat turned = slerp(who.rotation(), Quat::lookRotation(direction), fraction);
    // The local rotation setRotation would store; when it is the one there already, setting it
    // would only mark the transform changed.
    const SceneObject* parent = who.parent();
    const Quat local = (parent ? parent->rotation().inverse() * turned : turned).normalized();
    if (sameBits(local, who.localRotation())) {
        memo.who = &who;
        memo.version = who.transformVersion();
        memo.target = target;
        memo.fraction = fraction;
        memo.withY = withY;
        memo.settled = true;
        return;
    }
    who.setRotation(turned);
}

Vec3 nearestAngles(Vec3 from, Vec3 to) {
    auto near = [](float a, float b) {
        // fmod leaves less than one whole turn, so a single correction is enough. From 350 to 10
        // the difference is -340, which becomes 20, and the result is 370.
        float d = std::fmod(b - a, 360.0f);
        if (d > 180) d -= 360;
        if (d < -180) d += 360;
        return a + d;
    };
    return {near(from.x, to.x), near(from.y, to.y), near(from.z, to.z)};
}

}  // namespace fp
