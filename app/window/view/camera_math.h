#pragma once
// From the world's conventions (y up, +z forward, +x right, left-handed) to OpenGL's clip space
// (right-handed eye space looking down -z).
#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/math.h"

namespace fp::view {

inline glm::vec3 toGlm(Vec3 v) { return {v.x, v.y, v.z}; }

// Rotation matrix of a world quaternion: columns are the rotated axes.
inline glm::mat4 rotationMatrix(Quat q) {
    glm::mat4 m(1.0f);
    const Vec3 x = q * Vec3::right(), y = q * Vec3::up(), z = q * Vec3::forward();
    m[0] = glm::vec4(x.x, x.y, x.z, 0);
    m[1] = glm::vec4(y.x, y.y, y.z, 0);
    m[2] = glm::vec4(z.x, z.y, z.z, 0);
    return m;
}

// Translation * rotation * scale.
inline glm::mat4 trs(Vec3 t, Quat r, Vec3 s) {
    glm::mat4 m = rotationMatrix(r);
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = glm::vec4(t.x, t.y, t.z, 1);
    return m;
}

// World to GL eye space for a camera at `position` with `rotation` (it looks along its +z).
inline glm::mat4 viewMatrix(Vec3 position, Quat rotation) {
    const Vec3 r = rotation * Vec3::right(), u = rotation * Vec3::up(), f = rotation * Vec3::forward();
    glm::mat4 v(1.0f);
    // Rows: right, up, -forward (GL looks down -z).
    v[0][0] = r.x;
    v[1][0] = r.y;
    v[2][0] = r.z;
    v[0][1] = u.x;
    v[1][1] = u.y;
    v[2][1] = u.z;
    v[0][2] = -f.x;
    v[1][2] = -f.y;
    v[2][2] = -f.z;
    v[3][0] = -dot(r, position);
    v[3][1] = -dot(u, position);
    v[3][2] = dot(f, position);
    return v;
}

inline glm::mat4 projection(float fovYDeg, float aspect, float nearZ = 0.3f, float farZ = 600.0f) {
    return glm::perspective(glm::radians(fovYDeg), aspect, nearZ, farZ);
}

// Where a world point lands: x, y in [-1, 1] when visible (y up), w > 0 in front of the camera.
inline glm::vec4 clipOf(const glm::mat4& viewProj, Vec3 p) { return viewProj * glm::vec4(p.x, p.y, p.z, 1); }

}  // namespace fp::view

namespace fp::view {

// On the tallest screens: the share of the working width given up, and the lift; a screen gives
// up width only once it is taller than kCropFrom of the way to a phone's (a tablet keeps it all).
constexpr float kTallCrop = 0.38f;
constexpr float kTallLift = 0.3f;
constexpr float kCropFrom = 0.5f;
// On wide screens: the lift, and how much farther back than the scene's own camera the view
// stands, so that the far side of the park (the door, the level's sign, the slide towers) shows
// under the top HUD band while the character stands in the middle of the park.
constexpr float kWideLift = 0.3f;
constexpr float kWidePull = 1.15f;

// How far back the camera stands and how wide it sees so that a working area `halfWidth` to each
// side and `halfHeight` up and down of the point looked at fits a screen of this shape. Wide
// screens keep the scene's own distance. An upright screen cannot show the whole width and still
// give the park its height, so it fits a narrower part of the width (the follow brings the sides
// into view) and lifts the view: the park sits lower, in the free space under the top HUD band,
// instead of leaving empty ground under it.
struct Framing {
    float fovY = 60;
    float distance = 16;
    // How far up the camera moves in its own plane, as a share of the half height it sees at
    // `distance`: the point looked at shows that much below the screen's middle.
    float lift = 0;
};
inline float tallness(float aspect) {
    return aspect > 0 ? std::clamp((1.0f / aspect - 1.0f) / (16.0f / 9.0f - 1.0f), 0.0f, 1.0f) : 0.0f;
}
// `hud`: how much taller than usual the HUD stands on this screen (1, or more on a small screen
// whose HUD keeps its least size); a wide screen lifts its view that much more.
inline Framing frameFor(float aspect, float sceneDistance, float halfWidth, float halfHeight, float hud = 1) {
    Framing f;
    const float tall = tallness(aspect);
    f.fovY = 60.0f + 15.0f * tall;
    const float tanV = std::tan(glm::radians(f.fovY) * 0.5f);
    const float tanH = tanV * std::max(aspect, 0.1f);
    const float crop = std::clamp((tall - kCropFrom) / (1 - kCropFrom), 0.0f, 1.0f);
    const float width = halfWidth * (1.0f - kTallCrop * crop);
    f.distance = std::max({sceneDistance * (kWidePull + (1 - kWidePull) * tall), width / tanH, halfHeight / tanV});
    f.lift = kTallLift * tall + kWideLift * std::clamp(hud, 1.0f, 1.5f) * (1 - tall);
    return f;
}

// One step of a critically damped follow of `goal`: no overshoot, and it settles within about
// 4.7 / omega seconds of the goal standing still, whatever the frame rate.
inline void followStep(Vec3& at, Vec3& velocity, Vec3 goal, float omega, float dt) {
    if (dt <= 0) return;
    const float x = omega * dt;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vec3 change = at - goal;
    const Vec3 temp = (velocity + change * omega) * dt;
    velocity = (velocity - temp * omega) * e;
    at = goal + (change + temp) * e;
}

}  // namespace fp::view
