#pragma once
// What the renderer leaves out before it draws: shapes and flat marks wholly outside the view.
// The software renderer shades and clips every vertex it is given on the thread that issues the
// draws, so a park of which the camera sees a third pays for all of it unless it is left out here.
// Pure geometry, no GL: tests read it directly.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <glm/glm.hpp>

#include "app/window/view/meshkit.h"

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

// Flat ground seen from above: a lawn under a deck is hidden wherever the deck covers it, yet the
// software renderer would still test every one of those pixels against the deck's depth. The
// lawn is drawn instead as the parts the deck leaves uncovered.
struct Rect {
    float x0 = 0, z0 = 0, x1 = 0, z1 = 0;
    float area() const { return std::max(0.0f, x1 - x0) * std::max(0.0f, z1 - z0); }
};

// Level ground's own axes on the map (unit, at right angles), so that a park turned on the map
// still cuts into rectangles.
struct Axes {
    glm::vec2 u{1, 0}, v{0, 1};
    glm::vec2 in(glm::vec2 p) const { return {glm::dot(p, u), glm::dot(p, v)}; }
    glm::vec2 out(glm::vec2 q) const { return u * q.x + v * q.y; }
};

// The unit plane (x and z in -0.5..0.5 at y 0) under `m`, when it lies level: its axes.
inline bool levelAxes(const glm::mat4& m, Axes& axes) {
    const glm::vec3 a{m[0]}, b{m[2]};
    const float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-6f || lb < 1e-6f || std::fabs(a.y) > 1e-4f * la || std::fabs(b.y) > 1e-4f * lb) return false;
    if (std::fabs(glm::dot(a, b)) > 1e-4f * la * lb) return false;
    axes.u = glm::vec2(a.x, a.z) / la;
    axes.v = glm::vec2(-axes.u.y, axes.u.x);
    return true;
}

// Its rectangle in `axes` and its height, when it lies level with its sides along them.
inline bool levelRect(const glm::mat4& m, const Axes& axes, Rect& rect, float& y) {
    Axes own;
    if (!levelAxes(m, own)) return false;
    const bool alongU = std::fabs(std::fabs(glm::dot(own.u, axes.u)) - 1.0f) < 1e-4f;
    const bool alongV = std::fabs(std::fabs(glm::dot(own.u, axes.v)) - 1.0f) < 1e-4f;
    if (!alongU && !alongV) return false;
    const glm::vec2 a{m[0].x, m[0].z}, b{m[2].x, m[2].z};
    const glm::vec2 c = axes.in({m[3].x, m[3].z});
    const float hu = 0.5f * (std::fabs(glm::dot(a, axes.u)) + std::fabs(glm::dot(b, axes.u)));
    const float hv = 0.5f * (std::fabs(glm::dot(a, axes.v)) + std::fabs(glm::dot(b, axes.v)));
    rect = {c.x - hu, c.y - hv, c.x + hu, c.y + hv};
    y = m[3].y;
    return rect.area() > 0;
}

// Appends to `out` the parts of `r` outside `hole` (up to four rectangles; `r` itself when they
// do not overlap).
inline void minus(const Rect& r, const Rect& hole, std::vector<Rect>& out) {
    const Rect h{std::max(r.x0, hole.x0), std::max(r.z0, hole.z0), std::min(r.x1, hole.x1), std::min(r.z1, hole.z1)};
    if (h.x0 >= h.x1 || h.z0 >= h.z1) {
        out.push_back(r);
        return;
    }
    if (r.x0 < h.x0) out.push_back({r.x0, r.z0, h.x0, r.z1});
    if (h.x1 < r.x1) out.push_back({h.x1, r.z0, r.x1, r.z1});
    if (r.z0 < h.z0) out.push_back({h.x0, r.z0, h.x1, h.z0});
    if (h.z1 < r.z1) out.push_back({h.x0, h.z1, h.x1, r.z1});
}

// What of a level rectangle at height `y` a higher opaque one at `coverY` hides from an eye at
// `eye` (on the map, in the rectangles' axes) `eyeY` high, above both: the cover's own area less
// a margin, since looking in from the side the eye sees a little way under the cover's edge (as
// far as the gap between them times how flat the view is there).
inline Rect hiddenUnder(const Rect& cover, float coverY, float y, glm::vec2 eye, float eyeY) {
    const float gap = coverY - y, height = std::max(1e-3f, eyeY - coverY);
    const float dx = std::max({0.0f, eye.x - cover.x1, cover.x0 - eye.x}) + (cover.x1 - cover.x0);
    const float dz = std::max({0.0f, eye.y - cover.z1, cover.z0 - eye.y}) + (cover.z1 - cover.z0);
    const float margin = gap * std::sqrt(dx * dx + dz * dz) / height + 0.01f;
    return {cover.x0 + margin, cover.z0 + margin, cover.x1 - margin, cover.z1 - margin};
}

}  // namespace fp::cull
