// Flat pieces lying on each other (tiles, their rims and icons, pads, pools on the deck) must
// never put two upward faces at one height where they overlap: the depth buffer cannot order
// them and they flicker with the camera.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "app/shell/services.h"
#include "core/registration.h"
#include "platform/engine.h"
#include "platform/loader.h"
#include "platform/log.h"
#include "platform/visuals.h"

namespace fp {
namespace {

struct Face {
    std::string where;
    std::array<Vec2, 4> corners;  // the upward face's outline seen from above
    float height;
};

std::string pathOf(const SceneObject& o) {
    std::string p = o.name;
    for (const SceneObject* up = o.parent(); up; up = up->parent()) p = up->name + "/" + p;
    return p;
}

// The upward face of a flat visual (a plane, or a box, rounded box or cylinder less than 0.25
// high) lying level; false for anything else.
bool flatFace(const SceneObject& o, const Visual& v, Face& f) {
    using S = Visual::Shape;
    if (v.shape != S::Plane && v.shape != S::Box && v.shape != S::RoundBox && v.shape != S::Cylinder) return false;
    if (v.shape != S::Plane && v.size.y > 0.25f) return false;
    const Vec3 up = o.toWorld(v.offset + Vec3{0, 1, 0}) - o.toWorld(v.offset);
    if (up.length() < 1e-6f || std::fabs(up.y) < 0.999f * up.length()) return false;
    const Vec3 h = v.size * 0.5f;
    const float top = v.shape == S::Plane ? 0.0f : h.y;
    const Vec2 sx[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) {
        const Vec3 w = o.toWorld(v.offset + Vec3{sx[i].x * h.x, top, sx[i].y * h.z});
        f.corners[static_cast<size_t>(i)] = {w.x, w.z};
    }
    f.height = o.toWorld(v.offset + Vec3{0, top, 0}).y;
    f.where = pathOf(o);
    return true;
}

// Two convex outlines overlap with some area (touching edges do not count).
bool overlap(const Face& a, const Face& b) {
    for (const Face* f : {&a, &b})
        for (size_t i = 0; i < 4; ++i) {
            const Vec2 e = f->corners[(i + 1) % 4] - f->corners[i];
            const Vec2 n{-e.y, e.x};
            float a0 = 1e30f, a1 = -1e30f, b0 = 1e30f, b1 = -1e30f;
            for (const Vec2& c : a.corners) a0 = std::min(a0, n.x * c.x + n.y * c.y), a1 = std::max(a1, n.x * c.x + n.y * c.y);
            for (const Vec2& c : b.corners) b0 = std::min(b0, n.x * c.x + n.y * c.y), b1 = std::max(b1, n.x * c.x + n.y * c.y);
            const float slack = 1e-3f * std::sqrt(n.x * n.x + n.y * n.y);
            if (a1 <= b0 + slack || b1 <= a0 + slack) return false;
        }
    return true;
}

std::vector<std::string> sharedDepths(Scene& scene) {
    std::vector<Face> faces;
    for (SceneObject* o : scene.objects())
        // (Pooled copies wait, all in one place, until they are taken.)
        if (pathOf(*o).rfind("ObjectPool/", 0) != 0)
            for (const auto& c : o->components())
                if (const auto* v = dynamic_cast<const Visual*>(c.get())) {
                    Face f;
                    if (flatFace(*o, *v, f)) faces.push_back(f);
                }
    std::vector<std::string> out;
    for (size_t i = 0; i < faces.size(); ++i)
        for (size_t j = i + 1; j < faces.size(); ++j)
            if (std::fabs(faces[i].height - faces[j].height) < 0.005f && overlap(faces[i], faces[j]))
                out.push_back(faces[i].where + " and " + faces[j].where + " at " + std::to_string(faces[i].height));
    return out;
}

TEST(Surfaces, NoTwoFlatFacesOfALevelShareADepthWhereTheyOverlap) {
    registerGameComponents();
    for (int level = 1; level <= 6; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        auto store = makeMemoryStore();
        MemoryAnalytics analytics;
        Log log;
        Engine engine{EngineServices{store.get(), &analytics, &log, nullptr}, FP_ASSETS_DIR};
        installSceneLoader(engine);
        engine.loadSceneList();
        engine.loadSceneNow(level);
        ASSERT_NE(engine.scene(), nullptr);
        for (const std::string& s : sharedDepths(*engine.scene())) ADD_FAILURE() << s;
    }
}

TEST(Surfaces, TheCheckSeesATileAndItsRimAtOneHeight) {
    // The fault this guards against, built by hand: a rim flush with the tile it lies on.
    Engine engine;
    Scene& s = engine.newScene("tile");
    SceneObject& tile = s.create("Tile");
    auto& base = tile.add<Visual>();
    base.size = {2.4f, 0.06f, 2.4f};
    base.offset = {0, 0.03f, 0};
    SceneObject& rim = s.create("Rim", &tile);
    rim.setLocalPosition({0, 0.04f, 0});
    auto& r = rim.add<Visual>();
    r.size = {2.0f, 0.04f, 2.0f};
    EXPECT_EQ(sharedDepths(s).size(), 1u);
    rim.setLocalPosition({0, 0.05f, 0});
    EXPECT_TRUE(sharedDepths(s).empty());
}

}  // namespace
}  // namespace fp
