// The mesh kit's shapes, the simple ones a visual names among them: the size they are asked for,
// normals of unit length pointing out of the shape, triangles turned toward their normals (so
// culling keeps the outside), fewer triangles far away (flat-sided ones have one tessellation),
// and a sweep that runs through the points it was given.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/window/view/meshkit.h"

namespace fp {
namespace {

using kit::Mesh;

struct Bounds {
    glm::vec3 lo{1e9f}, hi{-1e9f};
};
Bounds boundsOf(const Mesh& m) {
    Bounds b;
    for (unsigned i = 0; i < m.count(); ++i) {
        b.lo = glm::min(b.lo, m.position(i));
        b.hi = glm::max(b.hi, m.position(i));
    }
    return b;
}

// Every normal has unit length; every triangle turns anticlockwise about its corners' normals;
// on a shape that is convex about `centre`, normals point away from it.
void expectSound(const Mesh& m, const std::string& what, const glm::vec3* centre) {
    ASSERT_GT(m.triangles(), 0u) << what;
    for (unsigned i = 0; i < m.count(); ++i) {
        ASSERT_NEAR(glm::length(m.normal(i)), 1.0f, 1e-3f) << what << " vertex " << i;
        if (centre) {
            ASSERT_GT(glm::dot(m.normal(i), m.position(i) - *centre), -1e-4f) << what << " vertex " << i;
        }
    }
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        const unsigned a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
        const glm::vec3 g = glm::cross(m.position(b) - m.position(a), m.position(c) - m.position(a));
        ASSERT_GT(glm::dot(g, m.normal(a) + m.normal(b) + m.normal(c)), 0.0f) << what << " triangle " << t / 3;
    }
}

TEST(MeshKit, ShapesHaveTheirSizeSoundNormalsAndALighterFarTessellation) {
    const glm::vec3 origin{0};
    const std::vector<glm::vec2> barrel{{0, -0.5f},   {0.4f, -0.5f}, {0.4f, -0.5f}, {0.5f, 0},
                                        {0.4f, 0.5f}, {0.4f, 0.5f},  {0, 0.5f}};
    struct Case {
        const char* what;
        std::function<Mesh(int)> make;
        glm::vec3 size;
        int levels = 3;        // tessellations: fine, coarse, tiny; 2: tiny as coarse; 1: one for all
        size_t triangles = 0;  // of a shape with one tessellation
        bool convex = true;    // every normal points away from the centre
        float slack = 0.02f;   // of its size on each axis
    };
    const Case cases[] = {
        {"rounded box",
         [](int f) {
             return kit::roundBox({2.0f, 0.5f, 1.0f}, 0.2f, f);
         },
         {2.0f, 0.5f, 1.0f}},
        {"rounded box, radius past half a side",
         [](int f) {
             return kit::roundBox({1, 1, 1}, 5.0f, f);
         },
         {1, 1, 1}},
        {"sharp box",
         [](int f) {
             return kit::roundBox({1, 2, 3}, 0, f);
         },
         {1, 2, 3},
         1,
         12},
        {"lathe with hard edges", [&](int f) { return kit::lathe(barrel, f); }, {1, 1, 1}},
        {"sphere-like blob", [](int f) { return kit::superellipsoid(1, 1, f); }, {1, 1, 1}},
        {"boxy blob", [](int f) { return kit::superellipsoid(0.3f, 0.3f, f); }, {1, 1, 1}},
        // The simple shapes a visual names, in the unit box.
        {"box", [](int) { return kit::box(); }, {1, 1, 1}, 1, 12},
        {"plane", [](int) { return kit::plane(); }, {1, 0, 1}, 1, 2},
        {"ramp", [](int) { return kit::ramp(); }, {1, 1, 1}, 1, 8},
        {"cylinder", [](int f) { return kit::cylinder(f); }, {1, 1, 1}},
        // (14 sides round: across x they span cos(pi/14) of the diameter.)
        {"sphere", [](int f) { return kit::sphere(f); }, {1, 1, 1}, 3, 0, true, 0.03f},
        {"capsule", [](int f) { return kit::capsule(2, f); }, {1, 2, 1}, 3, 0, true, 0.03f},
        {"squat capsule (a sphere)", [](int f) { return kit::capsule(0.5f, f); }, {1, 1, 1}, 3, 0, true, 0.03f},
        {"torus", [](int f) { return kit::torus(f); }, {1, 1, 1}, 2, 0, false},
    };
    for (const Case& c : cases) {
        const Mesh fine = c.make(kit::kFine), coarse = c.make(kit::kCoarse), tiny = c.make(kit::kTiny);
        const glm::vec3* centre = c.convex ? &origin : nullptr;
        expectSound(fine, c.what, centre);
        expectSound(coarse, std::string(c.what) + " (coarse)", centre);
        expectSound(tiny, std::string(c.what) + " (tiny)", centre);
        if (c.levels == 1) {
            EXPECT_EQ(fine.triangles(), c.triangles) << c.what;
            EXPECT_EQ(coarse.triangles(), c.triangles) << c.what;
            EXPECT_EQ(tiny.triangles(), c.triangles) << c.what;
        } else {
            EXPECT_LT(coarse.triangles(), fine.triangles()) << c.what;
            if (c.levels == 3) EXPECT_LT(tiny.triangles(), coarse.triangles()) << c.what;
            else EXPECT_EQ(tiny.triangles(), coarse.triangles()) << c.what;
        }
        const Bounds b = boundsOf(fine);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(b.hi[k] - b.lo[k], c.size[k], c.slack) << c.what << " axis " << k;
            EXPECT_NEAR(b.hi[k] + b.lo[k], 0.0f, c.slack) << c.what << " axis " << k;
        }
    }
}

TEST(MeshKit, ALatheRingIsClosedAndAnOpenProfileIsNot) {
    std::vector<glm::vec2> ring;
    for (int i = 0; i <= 16; ++i) {
        const float a = kit::kTwoPi * static_cast<float>(i) / 16;
        ring.push_back({0.35f + 0.15f * std::cos(a), 0.5f * std::sin(a)});
    }
    EXPECT_TRUE(kit::latheClosed(ring));
    EXPECT_TRUE(kit::latheClosed({{0, -0.5f}, {0.5f, 0}, {0, 0.5f}}));
    EXPECT_FALSE(kit::latheClosed({{0.5f, -0.5f}, {0.5f, 0.5f}})) << "an open pipe shows its inside";
    const Mesh m = kit::lathe(ring, kit::kFine);
    const Bounds b = boundsOf(m);
    EXPECT_NEAR(b.hi.x, 0.5f, 0.01f);
    EXPECT_NEAR(b.hi.y, 0.5f, 0.01f);
    for (unsigned i = 0; i < m.count(); ++i) {
        // Outward from the tube's own centre line.
        const glm::vec3 p = m.position(i);
        const glm::vec3 axis = glm::normalize(glm::vec3(p.x, 0, p.z)) * 0.35f;
        ASSERT_GT(glm::dot(m.normal(i), p - axis), 0) << "vertex " << i;
    }
    EXPECT_TRUE(kit::lathe({{0.2f, 0}}, kit::kFine).indices.empty()) << "one point makes nothing";
}

TEST(MeshKit, ASweepRunsThroughItsPointsWithItsFloorOnThem) {
    const std::vector<glm::vec3> points{{0, 4, 0}, {1.5f, 3, 3}, {-1, 1.5f, 6}, {0, 0.2f, 9}};
    const std::vector<glm::vec3> curve = kit::curveThrough(points, 8);
    ASSERT_EQ(curve.size(), 3u * 8 + 1);
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(glm::distance(curve[i * 8], points[i]), 0, 1e-4f) << "point " << i;
    }
    for (kit::Section s : {kit::Section::Chute, kit::Section::Tube, kit::Section::Pipe, kit::Section::Water}) {
        const Mesh m = kit::sweep(points, s, 1.6f, 0.8f, kit::kFine);
        expectSound(m, "section " + std::to_string(static_cast<int>(s)), nullptr);
        // Some vertex of the section lies on each point: the floor the ride slides on.
        for (const glm::vec3& p : points) {
            float nearest = 1e9f;
            for (unsigned i = 0; i < m.count(); ++i) nearest = std::min(nearest, glm::distance(m.position(i), p));
            EXPECT_LT(nearest, 0.12f) << "section " << static_cast<int>(s);
        }
        EXPECT_LT(kit::sweep(points, s, 1.6f, 0.8f, kit::kCoarse).triangles(), m.triangles());
    }
    EXPECT_TRUE(kit::sweep({{0, 0, 0}}, kit::Section::Chute, 1, 1, kit::kFine).indices.empty()) << "one point makes nothing";
}

}  // namespace
}  // namespace fp
