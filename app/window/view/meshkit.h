#pragma once
// The mesh kit: the rounded shapes the world is made of, generated in code (no model files).
// Pure geometry, no GL: the renderer uploads what these make, tests read it directly.
//
// - roundBox: a box of the given size whose edges and corners are rounded by `radius`.
// - lathe: a profile of (radius, height) points turned about the y axis (rings, barrels, bins,
//   pumps). A point given twice in a row makes a hard edge there; elsewhere normals are smooth.
// - sweep: a cross-section carried along a smooth curve through the given points (slide chutes,
//   tubes, pipes, the water running down a chute).
// - superellipsoid: a rounded blob between a sphere (1, 1) and a box (exponents toward 0) in the
//   unit box (bodies, heads, leaves).
// - box, plane, cylinder, sphere, capsule, torus, ramp: the simple shapes a Visual names, each in
//   the unit box (scaled by the visual's size).
// Every rounded shape comes in three tessellations (levels of detail): fine near the camera,
// coarse, and tiny for shapes a few pixels across.
#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/glm.hpp>

namespace fp::kit {

// Levels of detail.
constexpr int kTiny = 0, kCoarse = 1, kFine = 2;

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2 * kPi;

struct Mesh {
    std::vector<float> vertices;  // position 3, normal 3, uv 2
    std::vector<unsigned> indices;

    void vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
        vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
    }
    unsigned count() const { return static_cast<unsigned>(vertices.size() / 8); }
    glm::vec3 position(unsigned i) const { return {vertices[i * 8], vertices[i * 8 + 1], vertices[i * 8 + 2]}; }
    glm::vec3 normal(unsigned i) const { return {vertices[i * 8 + 3], vertices[i * 8 + 4], vertices[i * 8 + 5]}; }
    glm::vec2 uv(unsigned i) const { return {vertices[i * 8 + 6], vertices[i * 8 + 7]}; }
    size_t triangles() const { return indices.size() / 3; }

    void quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
        const unsigned base = count();
        vertex(a, n, {0, 0});
        vertex(b, n, {1, 0});
        vertex(c, n, {1, 1});
        vertex(d, n, {0, 1});
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    void tri(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
        const glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
        const unsigned base = count();
        vertex(a, n, {0, 0});
        vertex(b, n, {1, 0});
        vertex(c, n, {0.5f, 1});
        indices.insert(indices.end(), {base, base + 1, base + 2});
    }
    // A grid of (rows + 1) × (cols + 1) vertices from f(u, v, position, normal, uv).
    template <class F>
    void grid(int rows, int cols, F f) {
        const unsigned base = count();
        for (int i = 0; i <= rows; ++i)
            for (int j = 0; j <= cols; ++j) {
                const float u = static_cast<float>(j) / static_cast<float>(cols);
                const float v = static_cast<float>(i) / static_cast<float>(rows);
                glm::vec3 p, n;
                glm::vec2 t{u, v};
                f(u, v, p, n, t);
                vertex(p, n, t);
            }
        const auto at = [&](int i, int j) { return base + static_cast<unsigned>(i * (cols + 1) + j); };
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j)
                indices.insert(indices.end(),
                               {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    }
    // Turns every triangle so that its corners run anticlockwise (right-handed) about its
    // vertices' normals, i.e. about the outside of a closed shape: back faces can then be culled.
    // Triangles with no area (at a pole) are dropped.
    void orient() {
        std::vector<unsigned> kept;
        kept.reserve(indices.size());
        for (size_t t = 0; t + 2 < indices.size(); t += 3) {
            unsigned a = indices[t], b = indices[t + 1], c = indices[t + 2];
            const glm::vec3 g = glm::cross(position(b) - position(a), position(c) - position(a));
            if (glm::dot(g, g) < 1e-14f) continue;
            if (glm::dot(g, normal(a) + normal(b) + normal(c)) < 0) std::swap(b, c);
            kept.insert(kept.end(), {a, b, c});
        }
        indices.swap(kept);
    }
};

inline glm::vec3 safeNormal(glm::vec3 v, glm::vec3 fallback) {
    const float l = glm::length(v);
    return l > 1e-6f ? v / l : fallback;
}

// A box of `size` with its edges rounded by `radius` on each axis (clamped to half the side):
// equal radii make round edges; the renderer makes unit boxes with radius / size per axis and
// scales them by the size, which brings the edges back round.
inline Mesh roundBox(glm::vec3 size, glm::vec3 radius, int detail) {
    Mesh m;
    const glm::vec3 h = glm::max(glm::abs(size) * 0.5f, glm::vec3(1e-4f));
    const glm::vec3 r = glm::clamp(radius, glm::vec3(0.0f), h);
    const bool rounded = r.x > 0 && r.y > 0 && r.z > 0;
    const glm::vec3 inner = h - (rounded ? r : glm::vec3(0));
    const int k = rounded ? (detail >= kFine ? 3 : detail == kCoarse ? 1 : 0) : 0;  // steps across each rounded edge
    // Coordinates along one axis of a face: the rounded band, the flat middle, the other band.
    const auto steps = [&](float half, float in) {
        std::vector<float> s;
        if (k == 0) return std::vector<float>{-half, half};
        for (int i = 0; i <= k; ++i) s.push_back(-half + (half - in) * static_cast<float>(i) / static_cast<float>(k));
        for (int i = k; i >= 0; --i) s.push_back(half - (half - in) * static_cast<float>(i) / static_cast<float>(k));
        s.erase(std::unique(s.begin(), s.end()), s.end());
        return s;
    };
    for (int axis = 0; axis < 3; ++axis)
        for (int sign = -1; sign <= 1; sign += 2) {
            const int ua = (axis + 1) % 3, va = (axis + 2) % 3;
            const std::vector<float> us = steps(h[ua], inner[ua]), vs = steps(h[va], inner[va]);
            const unsigned base = m.count();
            for (size_t i = 0; i < vs.size(); ++i)
                for (size_t j = 0; j < us.size(); ++j) {
                    glm::vec3 p;
                    p[axis] = static_cast<float>(sign) * h[axis];
                    p[ua] = us[j];
                    p[va] = vs[i];
                    glm::vec3 face{0};
                    face[axis] = static_cast<float>(sign);
                    glm::vec3 q = p, n = face;
                    if (rounded) {
                        // Round the corner on the ellipsoid of radii r about the inner box.
                        const glm::vec3 core = glm::clamp(p, -inner, inner);
                        const glm::vec3 d = safeNormal((p - core) / r, face);
                        q = core + d * r;
                        n = glm::normalize(d / r);
                    }
                    m.vertex(q, n,
                             {static_cast<float>(j) / static_cast<float>(us.size() - 1),
                              static_cast<float>(i) / static_cast<float>(vs.size() - 1)});
                }
            const auto at = [&](size_t i, size_t j) { return base + static_cast<unsigned>(i * us.size() + j); };
            for (size_t i = 0; i + 1 < vs.size(); ++i)
                for (size_t j = 0; j + 1 < us.size(); ++j)
                    m.indices.insert(m.indices.end(),
                                     {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    m.orient();
    return m;
}
inline Mesh roundBox(glm::vec3 size, float radius, int detail) { return roundBox(size, glm::vec3(radius), detail); }

// `profile`: (radius, height) from the bottom up, in the unit box (radius up to 0.5, height
// -0.5..0.5). Closed when it starts and ends on the axis or ends where it starts.
inline Mesh lathe(const std::vector<glm::vec2>& profile, int detail) {
    Mesh m;
    if (profile.size() < 2) return m;
    const int around = detail >= kFine ? 24 : detail == kCoarse ? 12 : 8;
    // Normals per profile point: from the neighbours on its own side of a repeated point.
    const size_t n = profile.size();
    const bool loop = glm::distance(profile.front(), profile.back()) < 1e-5f;
    std::vector<glm::vec2> normals(n);
    for (size_t i = 0; i < n; ++i) {
        const bool hardBefore = i > 0 && glm::distance(profile[i], profile[i - 1]) < 1e-6f;
        const bool hardAfter = i + 1 < n && glm::distance(profile[i], profile[i + 1]) < 1e-6f;
        glm::vec2 prev = i > 0 ? profile[i - 1] : (loop ? profile[n - 2] : profile[i]);
        glm::vec2 next = i + 1 < n ? profile[i + 1] : (loop ? profile[1] : profile[i]);
        if (hardBefore) prev = profile[i];
        if (hardAfter) next = profile[i];
        glm::vec2 t = next - prev;
        if (glm::length(t) < 1e-6f) t = {0, 1};
        normals[i] = glm::normalize(glm::vec2(t.y, -t.x));
    }
    // v along the profile by length, so that bands keep their width.
    std::vector<float> along(n, 0);
    for (size_t i = 1; i < n; ++i) along[i] = along[i - 1] + glm::distance(profile[i], profile[i - 1]);
    const float total = std::max(along.back(), 1e-6f);
    const unsigned base = m.count();
    for (size_t i = 0; i < n; ++i)
        for (int j = 0; j <= around; ++j) {
            const float a = kTwoPi * static_cast<float>(j) / static_cast<float>(around);
            const glm::vec3 dir{std::sin(a), 0, std::cos(a)};
            const glm::vec2 p = profile[i], nn = normals[i];
            m.vertex(dir * p.x + glm::vec3(0, p.y, 0), glm::normalize(dir * nn.x + glm::vec3(0, nn.y, 0)),
                     {static_cast<float>(j) / static_cast<float>(around), along[i] / total});
        }
    const auto at = [&](size_t i, int j) {
        return base + static_cast<unsigned>(i * static_cast<size_t>(around + 1) + static_cast<size_t>(j));
    };
    for (size_t i = 0; i + 1 < n; ++i)
        for (int j = 0; j < around; ++j)
            m.indices.insert(m.indices.end(),
                             {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    m.orient();
    return m;
}

inline bool latheClosed(const std::vector<glm::vec2>& profile) {
    if (profile.size() < 2) return false;
    const bool loop = glm::distance(profile.front(), profile.back()) < 1e-5f;
    return loop || (profile.front().x < 1e-4f && profile.back().x < 1e-4f);
}

// A smooth curve through `points` (Catmull-Rom), `perSpan` steps between two points.
inline std::vector<glm::vec3> curveThrough(const std::vector<glm::vec3>& points, int perSpan) {
    std::vector<glm::vec3> out;
    if (points.size() < 2) return points;
    const size_t n = points.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        const glm::vec3 p0 = i > 0 ? points[i - 1] : points[i] * 2.0f - points[i + 1];
        const glm::vec3 p1 = points[i], p2 = points[i + 1];
        const glm::vec3 p3 = i + 2 < n ? points[i + 2] : points[i + 1] * 2.0f - points[i];
        for (int s = 0; s < perSpan; ++s) {
            const float t = static_cast<float>(s) / static_cast<float>(perSpan), t2 = t * t, t3 = t2 * t;
            out.push_back(0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                                  (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3));
        }
    }
    out.push_back(points.back());
    return out;
}

enum class Section { Chute, Tube, Pipe, Water };

// A cross-section's outline in (across, up) with its normals, as a loop when closed.
struct Outline {
    std::vector<glm::vec2> points, normals;
};

inline Outline sectionOutline(Section s, float width, float height, int detail) {
    Outline o;
    const float rx = width * 0.5f, ry = height * 0.5f;
    const auto arc = [&](float a0, float a1, int steps, float sx, float sy, float cy, bool inward) {
        for (int i = 0; i <= steps; ++i) {
            const float a = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(steps);
            const glm::vec2 d{std::sin(a), -std::cos(a)};
            o.points.push_back({d.x * sx, cy + d.y * sy});
            const glm::vec2 n = glm::normalize(glm::vec2(d.x / sx, d.y / sy));
            o.normals.push_back(inward ? -n : n);
        }
    };
    const bool fine = detail >= kFine;
    const int steps = fine ? 10 : detail == kCoarse ? 6 : 4;
    switch (s) {
        case Section::Chute: {
            // A thick open trough: the outer shell from the left lip round the bottom to the right
            // lip, then the inner face back; the floor of the trough at the path.
            const float t = std::max(0.06f, width * 0.08f), span = 1.95f;
            // The outer arc, the lip across to the inner arc, the inner arc back, the other lip.
            // Each lip's two corners repeat the arcs' ends with the lip's own normal, so the lip is
            // a flat strip facing out of the trough's mouth (the repeats make no-area faces, dropped).
            arc(-span, span, steps, rx + t, ry + t, ry, false);
            const Outline outer = o;
            o = Outline{};
            arc(span, -span, steps, rx, ry, ry, true);
            const Outline inner = o;
            const auto lipNormal = [](glm::vec2 a, glm::vec2 b) {
                glm::vec2 n = glm::normalize(glm::vec2(b.y - a.y, a.x - b.x));
                return n.y < 0 ? -n : n;
            };
            const glm::vec2 n1 = lipNormal(outer.points.back(), inner.points.front());
            const glm::vec2 n2 = lipNormal(inner.points.back(), outer.points.front());
            o = outer;
            o.points.insert(o.points.end(), {outer.points.back(), inner.points.front()});
            o.normals.insert(o.normals.end(), {n1, n1});
            o.points.insert(o.points.end(), inner.points.begin(), inner.points.end());
            o.normals.insert(o.normals.end(), inner.normals.begin(), inner.normals.end());
            o.points.insert(o.points.end(), {inner.points.back(), outer.points.front()});
            o.normals.insert(o.normals.end(), {n2, n2});
            break;
        }
        case Section::Tube:
        case Section::Pipe: arc(-kPi, kPi, steps + 4, rx, ry, ry, false); break;
        case Section::Water: {
            // A shallow concave strip lying in the trough's floor.
            const float span = 1.15f;
            arc(-span, span, fine ? 6 : 3, rx, ry, ry, true);
            break;
        }
    }
    return o;
}

// The section is `width` across and `height` high, its lowest point on the curve; the curve's
// frame keeps "up" as close to the world's up as the curve lets it.
inline Mesh sweep(const std::vector<glm::vec3>& points, Section section, float width, float height, int detail) {
    Mesh m;
    if (points.size() < 2) return m;
    // (A straight run of two points needs no steps between them.)
    const int perSpan = points.size() == 2 ? 1 : detail >= kFine ? 6 : detail == kCoarse ? 3 : 2;
    const std::vector<glm::vec3> path = curveThrough(points, perSpan);
    const Outline o = sectionOutline(section, width, height, detail);
    const size_t ring = o.points.size();
    float along = 0;
    const unsigned base = m.count();
    for (size_t i = 0; i < path.size(); ++i) {
        const glm::vec3 fwd =
            safeNormal((i + 1 < path.size() ? path[i + 1] : path[i]) - (i > 0 ? path[i - 1] : path[i]), {0, 0, 1});
        glm::vec3 side = safeNormal(glm::cross(glm::vec3(0, 1, 0), fwd), {1, 0, 0});
        const glm::vec3 up = glm::normalize(glm::cross(fwd, side));
        if (i > 0) along += glm::distance(path[i], path[i - 1]);
        for (size_t j = 0; j < ring; ++j) {
            const glm::vec2 p = o.points[j], n = o.normals[j];
            m.vertex(path[i] + side * p.x + up * p.y, glm::normalize(side * n.x + up * n.y),
                     {static_cast<float>(j) / static_cast<float>(ring - 1), along / std::max(width, 0.1f)});
        }
    }
    const auto at = [&](size_t i, size_t j) { return base + static_cast<unsigned>(i * ring + j); };
    for (size_t i = 0; i + 1 < path.size(); ++i)
        for (size_t j = 0; j + 1 < ring; ++j)
            m.indices.insert(m.indices.end(),
                             {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    m.orient();
    return m;
}

inline bool sweepClosed(Section s) { return s != Section::Water; }

inline float signedPow(float v, float e) { return (v < 0 ? -1.0f : 1.0f) * std::pow(std::fabs(v), e); }

// `e1` shapes the vertical profile, `e2` the horizontal one: 1 round, toward 0 square, 2 a diamond.
inline Mesh superellipsoid(float e1, float e2, int detail) {
    Mesh m;
    e1 = std::clamp(e1, 0.1f, 3.0f);
    e2 = std::clamp(e2, 0.1f, 3.0f);
    m.grid(detail >= kFine     ? 12
           : detail == kCoarse ? 6
                               : 4,
           detail >= kFine     ? 18
           : detail == kCoarse ? 10
                               : 6,
           [&](float u, float v, glm::vec3& p, glm::vec3& n, glm::vec2&) {
               const float th = -kPi / 2 + v * kPi, ph = u * kTwoPi;
               const float ct = std::cos(th), st = std::sin(th), cp = std::cos(ph), sp = std::sin(ph);
               p = 0.5f *
                   glm::vec3(signedPow(ct, e1) * signedPow(sp, e2), signedPow(st, e1), signedPow(ct, e1) * signedPow(cp, e2));
               const glm::vec3 raw{signedPow(ct, 2 - e1) * signedPow(sp, 2 - e2), signedPow(st, 2 - e1),
                                   signedPow(ct, 2 - e1) * signedPow(cp, 2 - e2)};
               n = safeNormal(raw, {0, st < 0 ? -1.0f : 1.0f, 0});
           });
    m.orient();
    return m;
}


// ---- The simple shapes, each in the unit box centred on the origin, its triangles turned
// outward (see Mesh::orient) ----

// A box of side 1.
inline Mesh box() {
    Mesh m;
    const float h = 0.5f;
    m.quad({-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h}, {0, 0, -1});
    m.quad({h, -h, h}, {-h, -h, h}, {-h, h, h}, {h, h, h}, {0, 0, 1});
    m.quad({-h, -h, h}, {-h, -h, -h}, {-h, h, -h}, {-h, h, h}, {-1, 0, 0});
    m.quad({h, -h, -h}, {h, -h, h}, {h, h, h}, {h, h, -h}, {1, 0, 0});
    m.quad({-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h}, {0, 1, 0});
    m.quad({-h, -h, h}, {h, -h, h}, {h, -h, -h}, {-h, -h, -h}, {0, -1, 0});
    m.orient();
    return m;
}

// A square of side 1 lying in y = 0, facing up (seen from both sides: it is not closed).
inline Mesh plane() {
    Mesh m;
    m.quad({-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, {0, 1, 0});
    m.orient();
    return m;
}

// An upright cylinder of diameter 1 and height 1, with its caps.
inline Mesh cylinder(int detail) {
    Mesh m;
    const int n = detail >= kFine ? 16 : detail == kCoarse ? 10 : 6;
    m.grid(1, n, [](float u, float v, glm::vec3& p, glm::vec3& nn, glm::vec2&) {
        const float a = u * kTwoPi;
        nn = {std::sin(a), 0, std::cos(a)};
        p = {0.5f * nn.x, v - 0.5f, 0.5f * nn.z};
    });
    for (int cap = 0; cap < 2; ++cap) {
        const float y = cap ? 0.5f : -0.5f;
        const unsigned centre = m.count();
        m.vertex({0, y, 0}, {0, cap ? 1.0f : -1.0f, 0}, {0.5f, 0.5f});
        for (int i = 0; i <= n; ++i) {
            const float a = kTwoPi * static_cast<float>(i) / n;
            m.vertex({0.5f * std::sin(a), y, 0.5f * std::cos(a)}, {0, cap ? 1.0f : -1.0f, 0},
                     {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
        }
        for (int i = 0; i < n; ++i)
            m.indices.insert(m.indices.end(),
                             {centre, centre + 1 + static_cast<unsigned>(i), centre + 2 + static_cast<unsigned>(i)});
    }
    m.orient();
    return m;
}

// A sphere of diameter 1.
inline Mesh sphere(int detail) {
    Mesh m;
    const bool fine = detail >= kFine, tiny = detail == kTiny;
    m.grid(fine   ? 8
           : tiny ? 4
                  : 5,
           fine   ? 14
           : tiny ? 6
                  : 9,
           [](float u, float v, glm::vec3& p, glm::vec3& n, glm::vec2&) {
               const float th = v * kPi, ph = u * kTwoPi;
               n = {std::sin(th) * std::sin(ph), -std::cos(th), std::sin(th) * std::cos(ph)};
               p = n * 0.5f;
           });
    m.orient();
    return m;
}

// A capsule of diameter 1 and total height `height` (at least 1), centred.
inline Mesh capsule(float height, int detail) {
    const bool fine = detail >= kFine, tiny = detail == kTiny;
    Mesh m;
    const float half = std::max(0.0f, height * 0.5f - 0.5f);
    const int rows = fine ? 8 : tiny ? 2 : 4;
    m.grid(rows + 1,
           fine   ? 14
           : tiny ? 6
                  : 9,
           [&](float u, float v, glm::vec3& p, glm::vec3& n, glm::vec2&) {
               // v in [0, 1]: the lower half-sphere, then the upper one, joined by the straight side.
               const float k = v * static_cast<float>(rows + 1);
               const int row = static_cast<int>(std::lround(k));
               const bool upper = row > rows / 2;
               const float th = static_cast<float>(upper ? row - 1 : row) / static_cast<float>(rows) * kPi;
               const float ph = u * kTwoPi;
               n = {std::sin(th) * std::sin(ph), -std::cos(th), std::sin(th) * std::cos(ph)};
               p = n * 0.5f + glm::vec3(0, upper ? half : -half, 0);
           });
    m.orient();
    return m;
}

// A swim ring filling its unit box: outer diameter 1, the tube's height 1 (scaled by the
// visual's size.y). Its far tessellation is the coarse one.
inline Mesh torus(int detail) {
    Mesh m;
    const bool fine = detail >= kFine;
    const float major = 0.34f, minorH = 0.16f, minorV = 0.5f;
    m.grid(fine ? 8 : 5, fine ? 18 : 11, [&](float u, float v, glm::vec3& p, glm::vec3& n, glm::vec2&) {
        const float a = u * kTwoPi, b = v * kTwoPi;
        const glm::vec3 dir{std::sin(a), 0, std::cos(a)};
        p = dir * (major + minorH * std::cos(b)) + glm::vec3(0, minorV * std::sin(b), 0);
        n = glm::normalize(dir * (std::cos(b) / minorH) + glm::vec3(0, std::sin(b) / minorV, 0));
    });
    m.orient();
    return m;
}

// A wedge: its low edge at -z on the bottom, its high edge at +z on the top.
inline Mesh ramp() {
    Mesh m;
    const float h = 0.5f;
    m.quad({-h, -h, h}, {h, -h, h}, {h, -h, -h}, {-h, -h, -h}, {0, -1, 0});
    m.quad({h, -h, h}, {-h, -h, h}, {-h, h, h}, {h, h, h}, {0, 0, 1});
    m.quad({-h, -h, -h}, {h, -h, -h}, {h, h, h}, {-h, h, h}, glm::normalize(glm::vec3(0, 1, -1)));
    m.tri({-h, -h, -h}, {-h, -h, h}, {-h, h, h});
    m.tri({h, -h, -h}, {h, h, h}, {h, -h, h});
    m.orient();
    return m;
}

}  // namespace fp::kit
