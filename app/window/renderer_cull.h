#pragma once
// What the renderer leaves out before it draws: shapes and flat marks wholly outside the view.
// The software renderer shades and clips every vertex it is given on the thread that issues the
// draws, so a park of which the camera sees a third pays for all of it unless it is left out here.
// Pure geometry, no GL: tests read it directly.
#include <algorithm>
#include <array>
#include <cmath>

#include <glm/glm.hpp>

#include "app/window/meshkit.h"

namespace fp::cull {

// A sphere round something, in whatever space it is given in.
struct Sphere {
    glm::vec3 centre{0};
    float radius = 0;
};

// The sphere round every vertex of a mesh: centred on its box, as far as its farthest vertex.
inline Sphere around(const kit::Mesh& m) {
    Sphere s;
    if (m.count() == 0) return s;
    glm::vec3 lo = m.position(0), hi = lo;
    for (unsigned i = 1; i < m.count(); ++i) {
        lo = glm::min(lo, m.position(i));
        hi = glm::max(hi, m.position(i));
    }
    s.centre = (lo + hi) * 0.5f;
    for (unsigned i = 0; i < m.count(); ++i) s.radius = std::max(s.radius, glm::distance(m.position(i), s.centre));
    return s;
}

// A sphere in a mesh's own space taken into the world by `m`: the radius grows with the
// matrix's longest axis, so a squashed or stretched shape stays inside it.
inline Sphere transformed(const Sphere& s, const glm::mat4& m) {
    const float longest = std::max({glm::dot(glm::vec3(m[0]), glm::vec3(m[0])), glm::dot(glm::vec3(m[1]), glm::vec3(m[1])),
                                    glm::dot(glm::vec3(m[2]), glm::vec3(m[2]))});
    return {glm::vec3(m * glm::vec4(s.centre, 1.0f)), s.radius * std::sqrt(longest)};
}

// The view's six sides, each a plane whose normal points into the view.
struct Frustum {
    std::array<glm::vec4, 6> planes{};

    // From a view-projection (GL clip space): each side is the last row plus or minus another.
    static Frustum of(const glm::mat4& viewProj) {
        Frustum f;
        for (int i = 0; i < 6; ++i) {
            const int axis = i / 2;
            const float sign = i % 2 ? -1.0f : 1.0f;
            glm::vec4 p;
            for (int k = 0; k < 4; ++k) p[k] = viewProj[k][3] + sign * viewProj[k][axis];
            const float length = glm::length(glm::vec3(p));
            f.planes[static_cast<size_t>(i)] = length > 1e-12f ? p / length : glm::vec4(0, 0, 0, 1);
        }
        return f;
    }

    // Whether the sphere lies wholly outside: beyond one side by more than its radius. (A sphere
    // near a corner, outside two sides but by less than its radius from each, is kept: drawing
    // a little too much costs only time.)
    bool outside(const Sphere& s) const {
        for (const glm::vec4& p : planes)
            if (glm::dot(glm::vec3(p), s.centre) + p.w < -s.radius) return true;
        return false;
    }
};

}  // namespace fp::cull
