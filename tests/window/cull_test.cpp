// What the renderer leaves out as off screen: only what lies wholly outside the view, never a
// shape that shows even at the edge of the screen, however the shape is scaled or turned.
#include <gtest/gtest.h>

#include <string>

#include "app/window/view/camera_math.h"
#include "app/window/view/cull.h"

namespace fp {
namespace {

using cull::Frustum;
using cull::Sphere;

TEST(RenderCull, TheSphereRoundAMeshHoldsEveryVertexUnderAnyTransform) {
    const std::vector<glm::vec3> path{{0, 3, 0}, {1, 2, 2}, {3, 0.5f, 2.5f}, {4, 0, 0}};
    const struct {
        const char* what;
        kit::Mesh mesh;
    } meshes[] = {
        {"round box", kit::roundBox(glm::vec3(1), 0.2f, kit::kFine)},
        {"lathe", kit::lathe({{0, -0.5f}, {0.5f, -0.4f}, {0.3f, 0.5f}, {0, 0.5f}}, kit::kCoarse)},
        {"sweep", kit::sweep(path, kit::Section::Chute, 1.2f, 0.6f, kit::kFine)},
        {"blob", kit::superellipsoid(0.3f, 1, kit::kTiny)},
    };
    // Squashed, stretched, mirrored and turned, away from the origin.
    const glm::mat4 transforms[] = {
        glm::mat4(1.0f),
        glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), {5, 1, -3}), 0.7f, glm::normalize(glm::vec3(1, 2, 0.5f))),
                   {3.0f, 0.2f, 1.5f}),
        glm::scale(glm::translate(glm::mat4(1.0f), {-2, 0, 9}), {-1.0f, 4.0f, 0.5f}),
    };
    for (const auto& [what, mesh] : meshes)
        for (size_t t = 0; t < std::size(transforms); ++t) {
            const Sphere s = cull::transformed(cull::around(mesh), transforms[t]);
            for (unsigned i = 0; i < mesh.count(); ++i) {
                const glm::vec3 p = glm::vec3(transforms[t] * glm::vec4(mesh.position(i), 1.0f));
                ASSERT_LE(glm::distance(p, s.centre), s.radius * 1.0001f + 1e-5f)
                    << what << ", transform " << t << ", vertex " << i;
            }
        }
}

TEST(RenderCull, OnlyWhatLiesWhollyOutsideAnySideOfTheViewIsLeftOut) {
    // A level's camera: pitched down, turned, some way back from what it looks at.
    const Quat rot = Quat::euler(50, 120, 0);
    const Vec3 eye = Vec3{2, 0, -1} - (rot * Vec3::forward()) * 25.0f;
    const glm::mat4 viewProj = view::projection(40, 16.0f / 9.0f) * view::viewMatrix(eye, rot);
    const glm::mat4 toWorld = glm::inverse(viewProj);
    const Frustum f = Frustum::of(viewProj);
    // A point of the screen (x, y in -1..1) at a depth in clip space (-1 near .. 1 far).
    const auto at = [&](float x, float y, float z) {
        const glm::vec4 p = toWorld * glm::vec4(x, y, z, 1);
        return glm::vec3(p) / p.w;
    };
    const float mid = 0.98f;  // well inside the depth range (the depth buffer is far from linear)
    const struct {
        const char* what;
        glm::vec3 centre;
        float radius;
        bool outside;
    } cases[] = {
        {"the middle of the screen", at(0, 0, mid), 0.1f, false},
        {"a speck in a corner", at(-0.99f, 0.99f, mid), 0.01f, false},
        {"a speck just past the left edge", at(-1.02f, 0, mid), 0.01f, true},
        {"a speck just past the right edge", at(1.02f, 0, mid), 0.01f, true},
        {"a speck just past the top", at(0, 1.02f, mid), 0.01f, true},
        {"a speck just past the bottom", at(0, -1.02f, mid), 0.01f, true},
        {"a ball beyond the left edge reaching into the view", at(-1.2f, 0, mid),
         glm::distance(at(-1.2f, 0, mid), at(-0.95f, 0, mid)), false},
        {"a ball beyond the left edge not reaching it", at(-1.2f, 0, mid), glm::distance(at(-1.2f, 0, mid), at(-1.05f, 0, mid)),
         true},
        {"a speck behind the camera", view::toGlm(eye - rot * Vec3::forward() * 2.0f), 0.1f, true},
        {"a ball round the camera", view::toGlm(eye), 3.0f, false},
        {"a speck past the far end", at(0, 0, 1.0f) + view::toGlm(rot * Vec3::forward()) * 5.0f, 0.1f, true},
    };
    for (const auto& c : cases) EXPECT_EQ(f.outside({c.centre, c.radius}), c.outside) << c.what;
}

// The parts of a rectangle outside a hole cover exactly what the hole does not: sampled on a
// grid, every point of the rectangle lies in one part unless it lies in the hole.
TEST(RenderCull, GroundLessAHoleIsCoveredOnceWhereTheHoleIsNot) {
    const cull::Rect lawn{-10, -6, 12, 8};
    const struct {
        const char* what;
        cull::Rect hole;
        size_t parts;
    } cases[] = {
        {"a deck inside", {-2, -1, 5, 3}, 4},
        {"a deck over one side", {-12, -1, 0, 3}, 3},
        {"a deck across the whole width", {-20, 0, 20, 2}, 2},
        {"a deck over everything", {-20, -20, 20, 20}, 0},
        {"a deck elsewhere", {30, 30, 40, 40}, 1},
        {"a deck only touching an edge", {12, -6, 14, 8}, 1},
    };
    for (const auto& c : cases) {
        std::vector<cull::Rect> parts;
        cull::minus(lawn, c.hole, parts);
        EXPECT_EQ(parts.size(), c.parts) << c.what;
        for (float x = lawn.x0 + 0.25f; x < lawn.x1; x += 0.5f)
            for (float z = lawn.z0 + 0.25f; z < lawn.z1; z += 0.5f) {
                const auto inside = [&](const cull::Rect& r) { return x > r.x0 && x < r.x1 && z > r.z0 && z < r.z1; };
                int covered = 0;
                for (const cull::Rect& p : parts) covered += inside(p);
                ASSERT_EQ(covered, inside(c.hole) ? 0 : 1) << c.what << " at " << x << ", " << z;
            }
    }
}

// A deck hides the lawn under it only where every ray from the eye to the lawn passes through
// the deck: from straight above nearly all of it, from far off to the side a wider band along
// its edges stays drawn. Turned ground is read in its own axes.
TEST(RenderCull, ADeckHidesOnlyTheLawnNoRayFromTheEyeSeesUnderIt) {
    const float turn = 0.5236f;  // the park lies turned on the map
    const glm::mat4 lawn = glm::scale(glm::rotate(glm::mat4(1.0f), turn, glm::vec3(0, 1, 0)), {120, 1, 100});
    const glm::mat4 deck = glm::scale(
        glm::rotate(glm::translate(glm::mat4(1.0f), {1.5f, 0.01f, -5.5f}), turn + 1.5708f, glm::vec3(0, 1, 0)), {46, 1, 32});
    cull::Axes axes;
    ASSERT_TRUE(cull::levelAxes(lawn, axes));
    cull::Rect lawnRect, deckRect;
    float lawnY = 1, deckY = 0;
    ASSERT_TRUE(cull::levelRect(lawn, axes, lawnRect, lawnY));
    ASSERT_TRUE(cull::levelRect(deck, axes, deckRect, deckY)) << "a deck turned a quarter more still lies along the lawn's axes";
    EXPECT_NEAR(lawnRect.area(), 12000, 1);
    EXPECT_NEAR(deckRect.area(), 46 * 32, 0.1);
    EXPECT_FALSE(cull::levelRect(glm::rotate(deck, 0.3f, glm::vec3(0, 1, 0)), axes, deckRect, deckY))
        << "turned across the lawn's axes";
    EXPECT_FALSE(cull::levelAxes(glm::rotate(lawn, 0.2f, glm::vec3(1, 0, 0)), axes)) << "a slope is not level";
    ASSERT_TRUE(cull::levelRect(deck, axes, deckRect, deckY));

    for (const glm::vec3 eye : {glm::vec3(1.5f, 30, -5.5f), glm::vec3(40, 12, 30), glm::vec3(-60, 5, 0)}) {
        const glm::vec2 onMap = axes.in({eye.x, eye.z});
        const cull::Rect hidden = cull::hiddenUnder(deckRect, deckY, lawnY, onMap, eye.y);
        EXPECT_GT(hidden.area(), 0.5f * deckRect.area()) << "most of the deck's area stays hidden from " << eye.x << ", " << eye.z;
        // Every lawn point in the hidden part, seen from the eye, is behind the deck: the ray
        // meets the deck's height inside the deck.
        for (float s = hidden.x0; s <= hidden.x1; s += (hidden.x1 - hidden.x0) / 16)
            for (float t = hidden.z0; t <= hidden.z1; t += (hidden.z1 - hidden.z0) / 16) {
                const float k = (eye.y - deckY) / (eye.y - lawnY);
                const glm::vec2 through = onMap + (glm::vec2(s, t) - onMap) * k;
                ASSERT_TRUE(through.x >= deckRect.x0 && through.x <= deckRect.x1 && through.y >= deckRect.z0 &&
                            through.y <= deckRect.z1)
                    << "a lawn point at " << s << ", " << t << " shows under the deck's edge from " << eye.x << ", " << eye.z;
            }
    }
}

}  // namespace
}  // namespace fp
