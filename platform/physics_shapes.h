#pragma once
// Exact distances between the contact shapes of the common pairs, without Bullet's general convex
// test: spheres and capsules (points and segments with a radius) against each other and spheres
// against boxes exactly; boxes against boxes and capsules where the answer is certain to fall on
// the same side of every contact threshold as the general test's. The contact world asks these
// first and runs the general test only when they give no answer.
#include <btBulletCollisionCommon.h>

namespace fp::phys {

// Trigger pairs touch when their shapes meet (a shared face counts); solid pairs touch once they
// come within kSolidBegin and stay touching until they part by more than kSolidEnd, so a body at
// rest on the ground does not flicker in and out of contact.
constexpr float kTriggerTouch = 1e-4f;
constexpr float kSolidBegin = 0.005f;
constexpr float kSolidEnd = 0.02f;

// Spheres and capsules against each other, spheres against boxes: true with the distance
// (negative: overlapping) for those pairs.
bool simpleDistance(const btCollisionObject& a, const btCollisionObject& b, float& out);
// Boxes against boxes and capsules: true with the distance when it is certain to be on the same
// side of each threshold above as the general test's.
bool boundedDistance(const btCollisionObject& a, const btCollisionObject& b, float& out);

}  // namespace fp::phys
