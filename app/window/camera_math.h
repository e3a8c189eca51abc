#pragma once
// From the world's conventions (y up, +z forward, +x right, left-handed) to OpenGL's clip space
// (right-handed eye space looking down -z).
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
    v[0][0] = r.x; v[1][0] = r.y; v[2][0] = r.z;
    v[0][1] = u.x; v[1][1] = u.y; v[2][1] = u.z;
    v[0][2] = -f.x; v[1][2] = -f.y; v[2][2] = -f.z;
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
