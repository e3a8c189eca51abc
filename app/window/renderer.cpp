#include "app/window/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>

#include <glm/gtc/type_ptr.hpp>

#include "app/window/gl.h"
#include "app/window/overlay.h"
#include "app/window/shaders.h"
#include "app/window/text.h"
#include "app/window/view/camera_math.h"
#include "app/window/view/cull.h"
#include "app/window/view/effects.h"
#include "app/window/view/juice.h"
#include "app/window/view/layout.h"
#include "app/window/view/meshkit.h"
#include "app/window/view/pose.h"
#include "app/window/view/sprite.h"
#include "app/window/view/sprite_runs.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/visuals.h"

namespace fp {

namespace {

using namespace sprite;
using shader::kSpriteModes;

constexpr int kMeshFloats = 16 + 4 + 4 + 4 + 4;
constexpr int kSpriteFloats = 3 + 3 + 3 + 4 + 4 + 4;

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0, instances = 0;
    GLsizei indexCount = 0;
    bool closed = true;  // back faces never show (all shapes but the plane)
    cull::Sphere bound;  // round every vertex, in the mesh's own space
    // Opaque instances by the handedness of their matrix (a mirroring scale turns the corners'
    // order round), and the transparent ones, drawn from both sides.
    // Each by the program that draws it (plain, painted, water).
    std::vector<float> opaque[3], mirrored[3], transparent[3];

    void clear() {
        for (int k = 0; k < 3; ++k) {
            opaque[k].clear();
            mirrored[k].clear();
            transparent[k].clear();
        }
    }
    void create(kit::Mesh d, bool isClosed = true) {
        d.orient();
        closed = isClosed;
        bound = cull::around(d);
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glGenBuffers(1, &vbo);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.vertices.size() * sizeof(float)), d.vertices.data(),
                     GL_STATIC_DRAW);
        for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(0));
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(12));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(24));
        glGenBuffers(1, &ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.indices.size() * sizeof(unsigned)), d.indices.data(),
                     GL_STATIC_DRAW);
        indexCount = static_cast<GLsizei>(d.indices.size());
        glGenBuffers(1, &instances);
        glBindBuffer(GL_ARRAY_BUFFER, instances);
        for (GLuint a = 0; a < 8; ++a) {
            glEnableVertexAttribArray(3 + a);
            glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, kMeshFloats * 4,
                                  reinterpret_cast<void*>(static_cast<uintptr_t>(a * 16)));
            glVertexAttribDivisor(3 + a, 1);
        }
        glBindVertexArray(0);
    }
    // Nearest first, so that what lies behind fails the depth test before it is shaded; flat
    // ground (the open plane) highest first, so a deck hides the lawn under it.
    void sortFrontToBack(std::vector<float>& list, const glm::vec3& eye) {
        const size_t n = list.size() / kMeshFloats;
        if (n < 2) return;
        std::vector<std::pair<float, size_t>> keys(n);
        for (size_t i = 0; i < n; ++i) {
            const float* m = &list[i * kMeshFloats];
            const glm::vec3 at{m[12], m[13], m[14]};
            keys[i] = {closed ? glm::distance(at, eye) : -at.y, i};
        }
        std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        sorted.resize(list.size());
        for (size_t i = 0; i < n; ++i) std::copy_n(&list[keys[i].second * kMeshFloats], kMeshFloats, &sorted[i * kMeshFloats]);
        list.swap(sorted);
    }
    std::vector<float> sorted;  // scratch of sortFrontToBack

    void drawList(const std::vector<float>& list, Renderer::Counts& counts) {
        if (list.empty()) return;
        counts.shapes += static_cast<int>(list.size() / kMeshFloats);
        counts.triangles += static_cast<int>(list.size() / kMeshFloats) * (indexCount / 3);
        ++counts.drawCalls;
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, instances);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.size() * sizeof(float)), list.data(), GL_STREAM_DRAW);
        glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(list.size() / kMeshFloats));
    }
    void destroy() {
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ibo);
        glDeleteBuffers(1, &instances);
        glDeleteVertexArrays(1, &vao);
    }
};

glm::vec3 column(const glm::mat4& m, int i) { return glm::vec3(m[i]); }

// Plain level ground drawn as only the parts that no higher opaque level ground covers (see
// cull::hiddenUnder); the open plane's instances of every program are the covers.
void uncoverGround(GpuMesh& plane, const glm::vec3& eye, std::vector<float>& scratch) {
    std::vector<float>& list = plane.opaque[0];
    struct Cover {
        cull::Rect rect;
        float y;
    };
    std::vector<Cover> covers;
    std::vector<cull::Rect> parts, next;
    scratch.clear();
    for (size_t i = 0; i < list.size(); i += kMeshFloats) {
        const glm::mat4 m = glm::make_mat4(&list[i]);
        const auto keep = [&] {
            scratch.insert(scratch.end(), list.begin() + static_cast<std::ptrdiff_t>(i),
                           list.begin() + static_cast<std::ptrdiff_t>(i + kMeshFloats));
        };
        cull::Axes axes;
        cull::Rect rect;
        float y = 0;
        if (!cull::levelAxes(m, axes) || !cull::levelRect(m, axes, rect, y) || y >= eye.y) {
            keep();
            continue;
        }
        covers.clear();
        for (int k = 0; k < 3; ++k)
            for (const std::vector<float>* from : {&plane.opaque[k], &plane.mirrored[k]})
                for (size_t j = 0; j < from->size(); j += kMeshFloats) {
                    Cover c;
                    if (cull::levelRect(glm::make_mat4(&(*from)[j]), axes, c.rect, c.y) && c.y > y + 1e-4f && c.y < eye.y &&
                        c.rect.area() >= 1.0f)
                        covers.push_back(c);
                }
        if (covers.empty()) {
            keep();
            continue;
        }
        const glm::vec2 eyeOnMap = axes.in({eye.x, eye.z});
        parts.assign(1, rect);
        for (const Cover& c : covers) {
            const cull::Rect hidden = cull::hiddenUnder(c.rect, c.y, y, eyeOnMap, eye.y);
            if (hidden.area() <= 0) continue;
            next.clear();
            for (const cull::Rect& p : parts) cull::minus(p, hidden, next);
            if (next.size() > 16) continue;  // (ground cut into slivers costs more than it saves)
            parts.swap(next);
        }
        // Each part keeps the instance's colour and the rest; only its corners move.
        for (const cull::Rect& p : parts) {
            const size_t at = scratch.size();
            keep();
            float* f = &scratch[at];
            const glm::vec2 su = axes.u * (p.x1 - p.x0), sv = axes.v * (p.z1 - p.z0);
            const glm::vec2 centre = axes.out({(p.x0 + p.x1) * 0.5f, (p.z0 + p.z1) * 0.5f});
            f[0] = su.x, f[1] = 0, f[2] = su.y;
            f[8] = sv.x, f[9] = 0, f[10] = sv.y;
            f[12] = centre.x, f[14] = centre.y;
        }
    }
    list.swap(scratch);
}

}  // namespace

struct Renderer::Impl {
    struct MeshProgram {
        GLuint id = 0;
        GLint viewProj = -1, sun = -1, cam = -1, sky = -1, time = -1;
    };
    MeshProgram programs[3];  // plain, painted, water
    GLuint meshProgram = 0;
    struct SpriteProgram {
        GLuint id = 0;
        GLint viewProj = -1, atlas = -1;
    };
    SpriteProgram spritePrograms[kSpriteModes];                                           // by mode
    shader::PendingProgram pendingMesh[shader::kMeshKinds], pendingSprite[kSpriteModes];  // beginInit's
    GpuMesh meshes[7];
    GpuMesh coarse[7];                           // round shapes far from the camera
    GpuMesh tiny[7];                             // and a few pixels across
    std::map<int, GpuMesh> capsules;             // by height/diameter in quarters
    std::unordered_map<uint64_t, GpuMesh> kits;  // mesh-kit shapes by their parameters
    GLuint spriteVao = 0, spriteCorners = 0, spriteInstances = 0, whiteTexture = 0;
    // Letters read the atlas from its nearest mip level only: blending two levels costs the
    // software renderer a third of all the time it spends on the overlay, for no visible gain
    // at the sizes letters are drawn.
    GLuint letterSampler = 0;
    pose::Poses poses;
    juice::Tracker juice;
    double lastTime = -1;

    // Per-frame lists.
    std::vector<Sprite> ground, worldFx;
    std::vector<float> groundScratch;
    ScreenUi ui;
    ui::Follow follow;
    struct GroundRect {
        float x0, z0, x1, z1, top;
    };
    std::vector<GroundRect> groundRects;
    struct Caster {
        glm::vec3 centre;
        float radius, bottom;
    };
    std::vector<Caster> casters;

    // A rounded box's radius against its size on each axis, in steps of 1/16: boxes of one
    // shape share one unit mesh, scaled by their size.
    static glm::vec3 roundness(const Visual& v) {
        glm::vec3 rel;
        for (int i = 0; i < 3; ++i) {
            const float side = std::max(1e-4f, std::fabs(i == 0 ? v.size.x : i == 1 ? v.size.y : v.size.z));
            rel[i] = std::clamp(std::round(std::max(0.0f, v.round) / side * 16.0f) / 16.0f, 0.0f, 0.5f);
        }
        if (v.round > 0) rel = glm::max(rel, glm::vec3(1.0f / 32.0f));
        return rel;
    }

    // The kit mesh of a visual: rounded boxes, lathes and blobs are made in the unit box and
    // scaled by the visual's size; sweeps at their size (their section must not stretch).
    GpuMesh& kit(const Visual& v, int detail) {
        uint64_t h = 1469598103934665603ull;
        const auto mix = [&h](const void* data, size_t bytes) {
            const auto* b = static_cast<const unsigned char*>(data);
            for (size_t i = 0; i < bytes; ++i) h = (h ^ b[i]) * 1099511628211ull;
        };
        const int head[2] = {static_cast<int>(v.shape), detail};
        mix(head, sizeof head);
        switch (v.shape) {
            case Visual::Shape::RoundBox: {
                const glm::vec3 rel = roundness(v);
                mix(&rel, sizeof rel);
                break;
            }
            case Visual::Shape::Lathe: mix(v.profile.data(), v.profile.size() * sizeof(Vec2)); break;
            case Visual::Shape::Sweep:
                mix(&v.size, sizeof v.size);
                mix(&v.section, sizeof v.section);
                mix(v.path.data(), v.path.size() * sizeof(Vec3));
                break;
            default: mix(&v.exponents, sizeof v.exponents); break;
        }
        auto it = kits.find(h);
        if (it != kits.end()) return it->second;
        GpuMesh& g = kits[h];
        switch (v.shape) {
            case Visual::Shape::RoundBox: g.create(kit::roundBox(glm::vec3(1), roundness(v), detail)); break;
            case Visual::Shape::Lathe: {
                std::vector<glm::vec2> profile;
                for (const Vec2& p : v.profile) profile.push_back({p.x, p.y});
                g.create(kit::lathe(profile, detail), kit::latheClosed(profile));
                break;
            }
            case Visual::Shape::Sweep: {
                std::vector<glm::vec3> path;
                for (const Vec3& p : v.path) path.push_back({p.x, p.y, p.z});
                const auto section = static_cast<kit::Section>(v.section);
                g.create(kit::sweep(path, section, v.size.x, v.size.y, detail), kit::sweepClosed(section));
                break;
            }
            default: g.create(kit::superellipsoid(v.exponents.x, v.exponents.y, detail)); break;
        }
        return g;
    }

    GpuMesh& capsule(float ratio, int detail) {
        const int quarters = std::clamp(static_cast<int>(std::lround(ratio * 4)), 4, 32);
        const int key = quarters * 3 + detail;
        auto it = capsules.find(key);
        if (it == capsules.end()) {
            it = capsules.emplace(key, GpuMesh{}).first;
            it->second.create(kit::capsule(static_cast<float>(quarters) / 4.0f, detail));
        }
        return it->second;
    }

    static int modeOf(const Sprite& s) { return std::clamp(static_cast<int>(std::lround(s.params.x)), 0, kSpriteModes - 1); }

    // In runs of one mode, keeping the list's order (later sprites go over earlier ones).
    void drawSprites(const std::vector<Sprite>& list, const glm::mat4& vp, GLuint atlas, Renderer::Counts& counts) {
        if (list.empty()) return;
        counts.sprites += static_cast<int>(list.size());
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, atlas ? atlas : whiteTexture);
        glBindSampler(0, atlas ? letterSampler : 0);
        glBindVertexArray(spriteVao);
        glBindBuffer(GL_ARRAY_BUFFER, spriteInstances);
        static_assert(sizeof(Sprite) == kSpriteFloats * sizeof(float));
        int current = -1;
        for (size_t start = 0; start < list.size();) {
            const int mode = modeOf(list[start]);
            size_t end = start + 1;
            while (end < list.size() && modeOf(list[end]) == mode) ++end;
            const SpriteProgram& p = spritePrograms[mode];
            if (mode != current) {
                glUseProgram(p.id);
                glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, &vp[0][0]);
                glUniform1i(p.atlas, 0);
                current = mode;
            }
            // Each run sent on its own and read from the buffer's start (as init points the
            // attributes): pointing them further into one buffer of the whole list for each run
            // cost the browser's software WebGL several times what drawing the sprites did.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>((end - start) * sizeof(Sprite)), list.data() + start,
                         GL_STREAM_DRAW);
            ++counts.drawCalls;
            glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(end - start));
            start = end;
        }
        glBindSampler(0, 0);
    }

    // Points the per-sprite attributes at the instance buffer's start (every run is sent there).
    static void spriteAttributes() {
        uintptr_t offset = 0;
        const int sizes[6] = {3, 3, 3, 4, 4, 4};
        for (GLuint a = 0; a < 6; ++a) {
            glVertexAttribPointer(1 + a, sizes[a], GL_FLOAT, GL_FALSE, kSpriteFloats * 4, reinterpret_cast<void*>(offset));
            offset += static_cast<uintptr_t>(sizes[a]) * 4;
        }
    }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}

const std::vector<Renderer::ButtonArea>& Renderer::buttons() const { return impl_->ui.buttons(); }

Renderer::~Renderer() {
    if (!impl_->meshProgram) return;
    for (auto& m : impl_->meshes) m.destroy();
    for (auto& m : impl_->coarse)
        if (m.vao) m.destroy();
    for (auto& m : impl_->tiny)
        if (m.vao) m.destroy();
    for (auto& [k, m] : impl_->capsules) m.destroy();
    for (auto& [k, m] : impl_->kits)
        if (m.vao) m.destroy();
    for (auto& p : impl_->programs) glDeleteProgram(p.id);
    for (auto& p : impl_->spritePrograms) glDeleteProgram(p.id);
    glDeleteSamplers(1, &impl_->letterSampler);
}

bool Renderer::init(std::string& error) {
    beginInit();
    return finishInit(error);
}

void Renderer::beginInit() {
    Impl& r = *impl_;
    for (int k = 0; k < shader::kMeshKinds; ++k) r.pendingMesh[k] = shader::startMeshProgram(static_cast<shader::MeshKind>(k));
    for (int mode = 0; mode < kSpriteModes; ++mode) r.pendingSprite[mode] = shader::startSpriteProgram(mode);
}

bool Renderer::finishInit(std::string& error) {
    Impl& r = *impl_;
    bool ok = true;
    for (int k = 0; k < shader::kMeshKinds; ++k) {
        Impl::MeshProgram& p = r.programs[k];
        p.id = shader::finishProgram(r.pendingMesh[k], error);
        ok = ok && p.id != 0;
        if (!p.id) continue;
        p.viewProj = glGetUniformLocation(p.id, "uViewProj");
        p.sun = glGetUniformLocation(p.id, "uSun");
        p.cam = glGetUniformLocation(p.id, "uCamPos");
        p.sky = glGetUniformLocation(p.id, "uSky");
        p.time = glGetUniformLocation(p.id, "uTime");
    }
    for (int mode = 0; mode < kSpriteModes; ++mode) {
        Impl::SpriteProgram& p = r.spritePrograms[mode];
        p.id = shader::finishProgram(r.pendingSprite[mode], error);
        ok = ok && p.id != 0;
        if (!p.id) continue;
        p.viewProj = glGetUniformLocation(p.id, "uViewProj");
        p.atlas = glGetUniformLocation(p.id, "uAtlas");
    }
    if (!ok) return false;
    r.meshProgram = r.programs[0].id;

    r.meshes[static_cast<int>(Visual::Shape::Box)].create(kit::box());
    r.meshes[static_cast<int>(Visual::Shape::Cylinder)].create(kit::cylinder(kit::kFine));
    r.meshes[static_cast<int>(Visual::Shape::Sphere)].create(kit::sphere(kit::kFine));
    r.meshes[static_cast<int>(Visual::Shape::Capsule)].create(kit::capsule(2, kit::kFine));
    r.meshes[static_cast<int>(Visual::Shape::Torus)].create(kit::torus(kit::kFine));
    r.coarse[static_cast<int>(Visual::Shape::Cylinder)].create(kit::cylinder(kit::kCoarse));
    r.coarse[static_cast<int>(Visual::Shape::Sphere)].create(kit::sphere(kit::kCoarse));
    r.tiny[static_cast<int>(Visual::Shape::Cylinder)].create(kit::cylinder(kit::kTiny));
    r.tiny[static_cast<int>(Visual::Shape::Sphere)].create(kit::sphere(kit::kTiny));
    r.coarse[static_cast<int>(Visual::Shape::Torus)].create(kit::torus(kit::kCoarse));
    r.meshes[static_cast<int>(Visual::Shape::Ramp)].create(kit::ramp());
    r.meshes[static_cast<int>(Visual::Shape::Plane)].create(kit::plane(), false);

    glGenVertexArrays(1, &r.spriteVao);
    glBindVertexArray(r.spriteVao);
    const float corners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glGenBuffers(1, &r.spriteCorners);
    glBindBuffer(GL_ARRAY_BUFFER, r.spriteCorners);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
    glGenBuffers(1, &r.spriteInstances);
    glBindBuffer(GL_ARRAY_BUFFER, r.spriteInstances);
    for (GLuint a = 0; a < 6; ++a) {
        glEnableVertexAttribArray(1 + a);
        glVertexAttribDivisor(1 + a, 1);
    }
    Impl::spriteAttributes();
    glBindVertexArray(0);
    glGenTextures(1, &r.whiteTexture);
    glBindTexture(GL_TEXTURE_2D, r.whiteTexture);
    const unsigned char white = 255;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenSamplers(1, &r.letterSampler);
    glSamplerParameteri(r.letterSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glSamplerParameteri(r.letterSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(r.letterSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(r.letterSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const GLenum status = glGetError();
    if (status != GL_NO_ERROR) {
        error = "OpenGL error " + std::to_string(status) + " while preparing the renderer";
        return false;
    }
    return true;
}

namespace {

struct Walk {
    // Camera and screen.
    glm::vec3 camPos, camRight, camUp;
    float width, height;
    double time, dt;
    Renderer::Impl* r;
    const std::unordered_set<const SceneObject*>* skip;  // drawn by the overlay instead
    pose::Poses* poses;
    cull::Frustum frustum;
    int culled = 0;  // shapes left out for lying wholly outside the view
};

// The fragment stage's surface kind (see the mesh shaders).
float surfaceOf(const Visual& v) {
    if (v.water) {
        if (v.shape == Visual::Shape::Sweep) return 4;
        return v.shape == Visual::Shape::Cylinder ? 3 : 2;
    }
    return v.textureOffset.x != 0 || v.textureOffset.y != 0 ? 1 : 0;
}

// Which mesh program draws it: 0 plain, 1 painted (bands or moving stripes), 2 water.
int programOf(const Visual& v) {
    const float surface = surfaceOf(v);
    return surface >= 2 ? 2 : surface > 0 || v.stripes != 0 ? 1 : 0;
}

void pushMesh(std::vector<float>& list, const glm::mat4& m, const Visual& v) {
    const float* f = &m[0][0];
    list.insert(list.end(), f, f + 16);
    list.insert(list.end(), {v.color.r, v.color.g, v.color.b, v.color.a});
    const float surface = surfaceOf(v);
    // Water flows by its offset per second; stripes sit at their offset.
    const Vec2 off = surface >= 2 ? v.textureOffset : Vec2{std::fmod(v.textureOffset.x, 1.0f), std::fmod(v.textureOffset.y, 1.0f)};
    list.insert(list.end(), {off.x, off.y, surface, 0});
    auto spec = v.colors.find("_SpecColor");
    if (spec != v.colors.end()) list.insert(list.end(), {spec->second.r * 0.6f, spec->second.g * 0.6f, spec->second.b * 0.6f, 1});
    else list.insert(list.end(), {0, 0, 0, 0});
    list.insert(list.end(), {v.stripeColor.r, v.stripeColor.g, v.stripeColor.b, v.stripes});
}

glm::vec3 sy0(const glm::mat4& m) { return glm::vec3(m[1]); }

void visit(Walk& w, SceneObject& o, const glm::mat4& parent, bool onScreen, const pose::State* figure) {
    Renderer::Impl& r = *w.r;
    if (!o.activeSelf() || o.isDestroyed()) {
        if (!figure && !onScreen) r.juice.switchedOff(o);
        return;
    }
    if (!w.skip->empty() && w.skip->count(&o)) return;
    const glm::mat4 local =
        figure ? pose::partMatrix(o, figure->limbs) : view::trs(o.localPosition(), o.localRotation(), o.localScale());
    glm::mat4 world = parent * local;
    // A thing just bought pops in, a zone just levelled up pulses (about its own origin).
    if (!figure && !onScreen)
        if (const float k = r.juice.scaleOf(o); k != 1.0f) world = world * glm::scale(glm::mat4(1.0f), glm::vec3(k));
    // Figures: the pose goes between the object's rotation and its scale.
    for (const auto& c : o.components())
        if (auto* a = dynamic_cast<Animator*>(c.get()); a && a->enabled()) {
            const Vec3 s = o.localScale();
            glm::mat4 unscaled = parent * view::trs(o.localPosition(), o.localRotation(), Vec3{1, 1, 1});
            pose::State& state = w.poses->of(*a);
            const glm::mat4 pose = pose::figure(o, *a, state, w.time, w.dt);
            world = unscaled * pose * glm::scale(glm::mat4(1.0f), glm::vec3(s.x, s.y, s.z));
            // Standing or walking, drawn upright on the screen (seated, it stays in its ring).
            if (!figure && !state.limbs.seated) world = pose::uprightOnScreen(column(unscaled, 3), w.camPos, w.camUp) * world;
            // One soft shadow under the whole figure (and what it carries).
            if (!figure) {
                const glm::vec3 feet = column(unscaled, 3);
                r.casters.push_back({feet + glm::vec3(0, 0.9f, 0), 0.42f * std::max(0.5f, glm::length(sy0(world))), feet.y});
            }
            figure = &state;
            break;
        }
    const glm::vec3 pos = column(world, 3);
    if (!onScreen)
        for (const auto& c : o.components())
            if (auto* cv = dynamic_cast<Canvas*>(c.get()); cv && cv->enabled() && cv->screen) onScreen = true;
    const glm::vec3 sy = column(world, 1);
    for (const auto& c : o.components()) {
        Component* comp = c.get();
        if (!comp->enabled()) continue;
        if (auto* v = dynamic_cast<Visual*>(comp)) {
            if (v->shape == Visual::Shape::None || onScreen) continue;
            const Vec3 size = v->size;
            glm::mat4 m = glm::translate(world, glm::vec3(v->offset.x, v->offset.y, v->offset.z));
            const int shape = static_cast<int>(v->shape);
            const glm::vec3 at = column(m, 3);
            const float extent = std::max({std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)}) * glm::length(sy);
            // The finer tessellation once the shape is more than about 50 pixels across.
            // The finer tessellation once the shape is more than about 50 pixels across; kit
            // shapes under about 16 pixels take their tiny one (a sweep by its path's reach).
            float reach = extent;
            if (v->shape == Visual::Shape::Sweep && !v->path.empty())
                reach = std::max(extent,
                                 glm::length(glm::vec3(v->path.back().x - v->path.front().x, v->path.back().y - v->path.front().y,
                                                       v->path.back().z - v->path.front().z)) *
                                     glm::length(sy));
            const float pixels = reach * w.height * 0.866f / std::max(0.1f, glm::distance(at, w.camPos));
            const bool fine = pixels > 50.0f;
            bool kitShape = v->shape > Visual::Shape::None;
            int simple = shape;
            if (kitShape && pixels < 45.0f && v->shape != Visual::Shape::Sweep) {
                // A few pixels across: the simple shape it is closest to, drawn with the others
                // of its kind (fewer draws and triangles for the software renderer).
                kitShape = false;
                simple = static_cast<int>(v->shape == Visual::Shape::RoundBox ? Visual::Shape::Box
                                          : v->shape == Visual::Shape::Lathe  ? Visual::Shape::Cylinder
                                                                              : Visual::Shape::Sphere);
            }
            // (Kit shapes keep to two tessellations: every mesh drawn is a draw call of its own,
            // and the software renderer pays for each in every tile of the screen.)
            GpuMesh* mesh = kitShape                                ? &r.kit(*v, pixels > 150.0f ? kit::kFine : kit::kCoarse)
                            : fine || !r.coarse[simple].vao         ? &r.meshes[simple]
                            : pixels > 20.0f || !r.tiny[simple].vao ? &r.coarse[simple]
                                                                    : &r.tiny[simple];
            glm::vec3 scale{size.x, size.y, size.z};
            const glm::mat4 bounds = glm::scale(m, scale);
            if (kitShape && v->shape == Visual::Shape::Sweep) {
                scale = glm::vec3(1);
            } else if (v->shape == Visual::Shape::Capsule) {
                const float ratio = std::max(1.0f, size.y / std::max(1e-3f, std::max(size.x, size.z)));
                mesh = &r.capsule(ratio, fine ? kit::kFine : pixels > 20.0f ? kit::kCoarse : kit::kTiny);
                scale.y = size.y / (std::round(ratio * 4) / 4);
            }
            m = glm::scale(m, scale);
            const int program = programOf(*v);
            // (What lies off screen is left out of the draw, not of the ground and the shadows
            // below: a shadow or a deck can reach into the view from a shape outside it.)
            if (w.frustum.outside(cull::transformed(mesh->bound, m))) ++w.culled;
            else
                pushMesh(v->color.a < 0.999f                     ? mesh->transparent[program]
                         : glm::determinant(glm::mat3(m)) < 0.0f ? mesh->mirrored[program]
                                                                 : mesh->opaque[program],
                         m, *v);
            // Ground and shadow casters, by their world box (a sweep's runs along its path and
            // casts nothing).
            if (v->shape == Visual::Shape::Sweep || v->water) continue;
            const glm::vec3 centre = column(bounds, 3);
            glm::vec3 half{0};
            for (int i = 0; i < 3; ++i)
                for (int k = 0; k < 3; ++k) half[i] += std::fabs(bounds[k][i]) * 0.5f;
            if (v->shape == Visual::Shape::Plane) half.y = 0;
            if (v->walkable || v->shape == Visual::Shape::Plane) {
                r.groundRects.push_back(
                    {centre.x - half.x, centre.z - half.z, centre.x + half.x, centre.z + half.z, centre.y + half.y});
            } else if (!figure && std::max(half.x, half.z) < 3.0f && half.y > 0.05f && v->color.a > 0.3f) {
                // (Pads and notes thinner than 10 cm lie on the ground and cast nothing; a figure
                // casts one shadow of its own, not one per part.)
                r.casters.push_back({centre, std::max(half.x, half.z), centre.y - half.y});
            }
        } else if (auto* fx = dynamic_cast<Effect*>(comp)) {
            if (!fx->isPlaying() || onScreen) continue;
            fx::Burst burst;
            burst.style = fx->style;
            burst.color = fx->color;
            burst.length = fx::length(*fx);
            burst.age = static_cast<float>(w.time - fx->startedAt());
            burst.at = pos;
            burst.scale = glm::length(sy);
            burst.right = w.camRight;
            burst.up = w.camUp;
            fx::emit(burst, r.worldFx);
        }
    }
    for (SceneObject* child : o.children()) visit(w, *child, world, onScreen, figure);
}

}  // namespace

void Renderer::draw(Scene& scene, int width, int height, const Overlay& overlay) {
    Impl& r = *impl_;
    r.ground.clear();
    r.worldFx.clear();
    r.groundRects.clear();
    r.casters.clear();
    for (auto& m : r.meshes) m.clear();
    for (auto& m : r.coarse) m.clear();
    for (auto& m : r.tiny) m.clear();
    for (auto& [k, m] : r.capsules) m.clear();
    for (auto& [k, m] : r.kits) m.clear();

    // The camera, framed for this screen's shape (layout.h).
    const double dt = r.lastTime < 0 ? 0 : std::clamp(scene.time() - r.lastTime, 0.0, 0.1);
    const ui::View camera = ui::sceneView(scene, width, height, &r.follow, dt);
    const Vec3 camPos = camera.eye;
    const Quat camRot = camera.rotation;
    const glm::mat4 view = view::viewMatrix(camPos, camRot);
    const glm::mat4 viewProj = camera.viewProj;
    viewProj_ = viewProj;

    Walk w;
    w.camPos = view::toGlm(camPos);
    w.camRight = view::toGlm(camRot * Vec3::right());
    w.camUp = view::toGlm(camRot * Vec3::up());
    w.width = static_cast<float>(width);
    w.height = static_cast<float>(height);
    w.time = scene.time();
    w.dt = dt;
    r.lastTime = scene.time();
    w.r = &r;
    const std::vector<const SceneObject*> replaced = ui::drawnByOverlay(scene);
    const std::unordered_set<const SceneObject*> skip(replaced.begin(), replaced.end());
    w.skip = &skip;
    w.poses = &r.poses;
    w.frustum = cull::Frustum::of(viewProj);
    r.poses.beginFrame();
    r.juice.beginFrame(scene, scene.time());
    for (SceneObject* root : scene.roots()) visit(w, *root, glm::mat4(1.0f), false, nullptr);
    r.poses.endFrame();
    r.juice.endFrame(w.camRight, w.camUp, r.worldFx);

    // Blob shadows on the highest ground under each caster that stands near it.
    for (const Impl::Caster& c : r.casters) {
        float groundY = -1e9f;
        for (const Impl::GroundRect& g : r.groundRects)
            if (c.centre.x >= g.x0 && c.centre.x <= g.x1 && c.centre.z >= g.z0 && c.centre.z <= g.z1 && g.top <= c.bottom + 0.1f)
                groundY = std::max(groundY, g.top);
        if (groundY < -1e8f) continue;
        const float lift = c.bottom - groundY;
        if (lift > 0.6f) continue;
        const float alpha = 0.5f * (1.0f - std::clamp(lift / 0.6f, 0.0f, 1.0f) * 0.6f);
        const float radius = c.radius * 1.25f + 0.05f;
        if (w.frustum.outside({{c.centre.x, groundY, c.centre.z}, radius})) continue;
        r.ground.push_back({{c.centre.x, groundY + 0.015f, c.centre.z},
                            {radius, 0, 0},
                            {0, 0, radius},
                            {0.05f, 0.08f, 0.12f, alpha},
                            {0, 0, 1, 1},
                            {kSoft, 1, 0, 0}});
    }

    // What goes over the world.
    ui::Screen screen;
    screen.width = width;
    screen.height = height;
    screen.safe = overlay.safe;
    ScreenUi::Stick stick;
    stick.held = overlay.stickHeld;
    stick.origin = overlay.stickOrigin;
    stick.knob = overlay.stickKnob;
    stick.radius = overlay.stickRadius;
    if (!overlay.haul.empty()) r.ui.haul(overlay.haul);
    r.ui.build(scene, camera, screen, stick, font_);
    r.ground.insert(r.ground.end(), r.ui.ground().begin(), r.ui.ground().end());

    // Draw.
    counts_ = {};
    counts_.culled = w.culled;
    const glm::vec3 sky{0.58f, 0.80f, 0.95f};
    glViewport(0, 0, width, height);
    glClearColor(sky.r, sky.g, sky.b, 1);
    // (The stencil is cleared with the depth it shares its buffer with, although nothing uses it:
    // clearing only the depth part makes the software renderer keep the other bits of every pixel.)
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    const glm::vec3 sun = glm::normalize(glm::vec3(-0.35f, 1.0f, -0.45f));
    for (const Impl::MeshProgram& p : r.programs) {
        glUseProgram(p.id);
        glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, &viewProj[0][0]);
        glUniform3f(p.sun, sun.x, sun.y, sun.z);
        glUniform3f(p.cam, camPos.x, camPos.y, camPos.z);
        glUniform3f(p.sky, sky.r, sky.g, sky.b);
        glUniform1f(p.time, static_cast<float>(std::fmod(scene.time(), 1000.0)));
    }
    // Opaque shapes with their back faces culled. The view turns the world's left hand into GL's
    // right one, which turns the corners' order on the screen round.
    const GLenum front = glm::determinant(glm::mat3(view)) < 0.0f ? GL_CW : GL_CCW;
    const GLenum back = front == GL_CW ? GL_CCW : GL_CW;
    int program = 0;
    auto drawOpaque = [&](GpuMesh& m) {
        if (m.opaque[program].empty() && m.mirrored[program].empty()) return;
        if (m.closed) glEnable(GL_CULL_FACE);
        else glDisable(GL_CULL_FACE);
        glFrontFace(front);
        m.sortFrontToBack(m.opaque[program], w.camPos);
        m.drawList(m.opaque[program], counts_);
        glFrontFace(back);
        m.sortFrontToBack(m.mirrored[program], w.camPos);
        m.drawList(m.mirrored[program], counts_);
    };
    glCullFace(GL_BACK);
    uncoverGround(r.meshes[static_cast<int>(Visual::Shape::Plane)], w.camPos, r.groundScratch);
    // Raised shapes before the ground, so that the ground's hidden parts fail the depth test early.
    for (program = 0; program < 3; ++program) {
        glUseProgram(r.programs[program].id);
        for (int shape : {0, 1, 2, 3, 4, 5, 6}) {
            drawOpaque(r.meshes[shape]);
            if (r.coarse[shape].vao) drawOpaque(r.coarse[shape]);
            if (r.tiny[shape].vao) drawOpaque(r.tiny[shape]);
            if (shape == static_cast<int>(Visual::Shape::Capsule))
                for (auto& [k, m] : r.capsules) drawOpaque(m);
        }
        for (auto& [k, m] : r.kits) drawOpaque(m);
    }
    glFrontFace(GL_CCW);
    glDisable(GL_CULL_FACE);

    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1, -4);
    r.drawSprites(r.ground, viewProj, 0, counts_);
    glDisable(GL_POLYGON_OFFSET_FILL);
    for (program = 0; program < 3; ++program) {
        glUseProgram(r.programs[program].id);
        for (auto& m : r.meshes) m.drawList(m.transparent[program], counts_);
        for (auto& m : r.coarse) m.drawList(m.transparent[program], counts_);
        for (auto& m : r.tiny) m.drawList(m.transparent[program], counts_);
        for (auto& [k, m] : r.capsules) m.drawList(m.transparent[program], counts_);
        for (auto& [k, m] : r.kits) m.drawList(m.transparent[program], counts_);
    }
    r.drawSprites(r.worldFx, viewProj, 0, counts_);

    const GLuint atlas = font_ && font_->ready() ? font_->texture() : 0;
    glDisable(GL_DEPTH_TEST);
    const glm::mat4 ortho = glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
    // (Each run of one mode is a draw call and a change of program; the overlay's order of
    // letters, their ink, coins and panels would make several dozen.)
    r.drawSprites(sprite::intoRuns(r.ui.screen(), Impl::modeOf), ortho, atlas, counts_);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

}  // namespace fp
