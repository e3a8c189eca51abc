// What the renderer leaves out as off screen: only what lies wholly outside the view, never a
// shape that shows even at the edge of the screen, however the shape is scaled or turned.
#include <gtest/gtest.h>

#include <string>

#include "app/window/camera_math.h"
#include "app/window/renderer_cull.h"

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
                ASSERT_LE(glm::distance(p, s.centre), s.radius * 1.0001f + 1e-5f) << what << ", transform " << t << ", vertex " << i;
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
        {"a ball beyond the left edge reaching into the view", at(-1.2f, 0, mid), glm::distance(at(-1.2f, 0, mid), at(-0.95f, 0, mid)), false},
        {"a ball beyond the left edge not reaching it", at(-1.2f, 0, mid), glm::distance(at(-1.2f, 0, mid), at(-1.05f, 0, mid)), true},
        {"a speck behind the camera", view::toGlm(eye - rot * Vec3::forward() * 2.0f), 0.1f, true},
        {"a ball round the camera", view::toGlm(eye), 3.0f, false},
        {"a speck past the far end", at(0, 0, 1.0f) + view::toGlm(rot * Vec3::forward()) * 5.0f, 0.1f, true},
    };
    for (const auto& c : cases) EXPECT_EQ(f.outside({c.centre, c.radius}), c.outside) << c.what;
}

}  // namespace
}  // namespace fp
