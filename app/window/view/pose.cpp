#include "app/window/view/pose.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "app/window/view/camera_math.h"
#include "platform/scene.h"
#include "platform/visuals.h"

namespace fp::pose {

namespace {

// The component kind of what a figure carries (a ring, a float, a box).
constexpr std::string_view kCarried = "ObjectType";

bool hasComponentNamed(const SceneObject& o, std::string_view name) {
    for (const auto& c : o.components())
        if (c->typeName() == name) return true;
    return false;
}

}  // namespace

glm::mat4 body(Animator& a, State& p, double time, double dt, Doing doing) {
    const float speed = std::max(a.getFloat(value::kSpeed), a.getBool(value::kRunning) ? 1.0f : 0.0f);
    if (a.consumeTrigger(value::kJump)) p.hop = 0;
    const bool victory = a.getBool(value::kVictory) || a.getBool(value::kVictoryShort) || a.triggerCount(value::kVictory) > 0 ||
                         a.triggerCount(value::kVictoryShort) > 0;
    float bob = 0, tilt = 0, roll = 0;
    if (speed > 0.01f) {
        p.phase += static_cast<float>(dt) * (8.0f + 6.0f * speed) * std::max(0.2f, a.speed);
        bob = std::fabs(std::sin(p.phase)) * 0.12f * std::min(1.0f, speed);
        tilt = 3.0f * std::min(1.0f, speed);
        roll = std::sin(p.phase) * 4.0f;
    } else {
        p.phase = 0;
        // Waiting its turn: the weight shifts from foot to foot.
        if (doing.waiting) roll = 2.5f * static_cast<float>(std::sin(time * 1.3 + p.seed * 6.0));
    }
    if (p.hop >= 0) {
        p.hop += static_cast<float>(dt);
        const float t = p.hop / 0.45f;
        if (t >= 1) p.hop = -1;
        else bob += 4 * t * (1 - t) * 0.8f;
    }
    float sx = 1, sy = 1;
    // Standing, a figure breathes (its chest widens and narrows; its height stays).
    if (speed <= 0.01f) sx = 1.0f + 0.015f * static_cast<float>(std::sin(time * 2.2 + p.seed * 6.0));
    // Pumping by hand: a squash and stretch until the pumping ends.
    if (a.consumeTrigger(value::kStartPumping)) p.pumping = true;
    if (a.consumeTrigger(value::kFinishedPumping)) p.pumping = false;
    if (a.consumeTrigger(value::kIdle)) p.pumping = false;
    if (p.pumping) {
        const float k = static_cast<float>(std::sin(time * 12.0));
        sy = 1.0f - 0.1f * std::fabs(k);
        sx = 1.0f + 0.05f * std::fabs(k);
    }
    if (a.getBool(value::kBuyingIceCream)) roll += static_cast<float>(std::sin(time * 6.0)) * 6.0f;
    if (victory) {
        const float k = static_cast<float>(std::sin(time * 10.0));
        bob += std::fabs(k) * 0.25f;
        sy = 1.0f + 0.08f * k;
        sx = 1.0f - 0.04f * k;
    }
    // The limbs: a swing with the walk, arms up for a hop or a win, working arms at the pump or
    // the stand, a gentle sway standing.
    Limbs& l = p.limbs;
    const float tm = static_cast<float>(time);
    l = Limbs{};
    if (speed > 0.01f) {
        const float swing = 38.0f * std::sin(p.phase) * std::min(1.0f, 0.4f + speed);
        l.armL = swing;
        l.armR = -swing;
        l.legL = -swing;
        l.legR = swing;
    } else if (doing.waiting) {
        // Waiting its turn: arms a little out, looking about.
        l.armL = l.armR = -6.0f;
        l.spread = 9.0f;
        l.head = 22.0f * std::sin(tm * 0.7f + p.seed * 6.0f);
    } else {
        l.armL = l.armR = 4.0f * std::sin(tm * 2.0f + p.seed * 6.0f);
    }
    // Carrying a stack on its back: both hands reach back to hold it, swinging a little.
    if (doing.carrying) {
        const float swing = speed > 0.01f ? 6.0f * std::sin(p.phase) : 0.0f;
        l.armL = -38.0f + swing;
        l.armR = -38.0f - swing;
        l.spread = 8.0f;
    }
    if (p.hop >= 0) {
        const float t = std::clamp(p.hop / 0.45f, 0.0f, 1.0f);
        l.armL = l.armR = 150.0f * 4 * t * (1 - t);
        l.spread = 20.0f;
    }
    if (p.pumping) l.armL = l.armR = 70.0f + 25.0f * std::sin(tm * 12.0f);
    if (a.getBool(value::kBuyingIceCream)) {
        l.armR = 85.0f;
        l.armL = 10.0f;
    }
    if (victory) {
        l.armL = 165.0f + 12.0f * std::sin(tm * 10.0f);
        l.armR = 165.0f - 12.0f * std::sin(tm * 10.0f);
        l.spread = 25.0f;
    }
    glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(0, bob, 0));
    m = glm::rotate(m, glm::radians(roll), glm::vec3(0, 0, 1));
    m = glm::rotate(m, glm::radians(tilt), glm::vec3(1, 0, 0));
    return glm::scale(m, glm::vec3(sx, sy, sx));
}

Doing doingOf(const SceneObject& o) {
    Doing d;
    if (const SceneObject* up = o.parent())
        d.waiting = hasComponentNamed(*up, "Consumer") || hasComponentNamed(*up, "IceCreamConsumer");
    const auto holds = [](const SceneObject& anchor) {
        for (const SceneObject* c : anchor.children())
            if (c->activeSelf() && !c->isDestroyed()) return true;
        return false;
    };
    for (const SceneObject* c : o.children())
        if (c->name == part::kAnchor && holds(*c)) d.carrying = true;
    return d;
}

glm::mat4 figure(const SceneObject& o, Animator& a, State& state, double time, double dt) {
    glm::mat4 m = body(a, state, time, dt, doingOf(o));
    state.limbs.seated = ringAtFeet(o);
    bool bodyChild = false;
    for (const SceneObject* ch : o.children()) bodyChild = bodyChild || (ch->name == part::kBody && !hasAnimator(*ch));
    if (state.limbs.seated && !bodyChild) m = glm::translate(glm::mat4(1.0f), glm::vec3(0, -kSeatDrop, 0)) * m;
    return m;
}

glm::mat4 partMatrix(const SceneObject& o, const Limbs& l) {
    if (isLimb(o.name)) {
        const Vec3 s = o.localScale();
        return view::trs(o.localPosition(), o.localRotation(), Vec3{1, 1, 1}) * limbTurn(o.name, l) *
               glm::scale(glm::mat4(1.0f), glm::vec3(s.x, s.y, s.z));
    }
    const glm::mat4 local = view::trs(o.localPosition(), o.localRotation(), o.localScale());
    if (l.head != 0 && o.name == part::kHead) return glm::rotate(local, glm::radians(l.head), glm::vec3(0, 1, 0));
    if (l.seated && o.name == part::kBody && !hasAnimator(o))
        return glm::translate(glm::mat4(1.0f), glm::vec3(0, -kSeatDrop, 0)) * local;
    return local;
}

bool isLimb(std::string_view name) {
    return name == part::kArmL || name == part::kArmR || name == part::kLegL || name == part::kLegR;
}

glm::mat4 limbTurn(std::string_view name, const Limbs& l) {
    float forward = 0, side = 0;
    const bool arm = name == part::kArmL || name == part::kArmR;
    if (name == part::kArmL) forward = l.armL, side = l.spread;
    else if (name == part::kArmR) forward = l.armR, side = -l.spread;
    else if (name == part::kLegL) forward = l.seated ? 80.0f : l.legL;
    else if (name == part::kLegR) forward = l.seated ? 80.0f : l.legR;
    else return glm::mat4(1.0f);
    if (l.seated && arm) forward = 35.0f, side = name == part::kArmL ? 25.0f : -25.0f;
    // A limb hangs along -y; turning it about -x swings it toward +z, the figure's front.
    glm::mat4 m = glm::rotate(glm::mat4(1.0f), glm::radians(side), glm::vec3(0, 0, 1));
    return glm::rotate(m, glm::radians(forward), glm::vec3(-1, 0, 0));
}

bool ringAtFeet(const SceneObject& o) {
    const Vec3 at = o.position();
    const SceneObject* holders[3] = {&o, o.parent(), o.parent() ? o.parent()->parent() : nullptr};
    for (const SceneObject* h : holders) {
        // (A figure and the ones riding with it are small families; the pool or the park that
        // holds a waiting figure is not searched.)
        if (!h || h->children().size() > 16) continue;
        for (const SceneObject* c : h->children()) {
            if (c == &o || !c->activeSelf() || c->isDestroyed()) continue;
            if (c->name != part::kRing && !hasComponentNamed(*c, kCarried)) continue;
            const Vec3 d = c->position() - at;
            if (std::fabs(d.y) < 0.45f && d.x * d.x + d.z * d.z < 1.0f) return true;
        }
    }
    return false;
}

bool hasAnimator(const SceneObject& o) {
    for (const auto& c : o.components())
        if (dynamic_cast<const Animator*>(c.get())) return true;
    return false;
}

glm::mat4 uprightOnScreen(glm::vec3 feet, glm::vec3 eye, glm::vec3 cameraUp) {
    // Every line in the plane through the eye that holds the camera's up draws as one upright
    // on the screen: the figure's up goes into it, as near the world's up as it can.
    const glm::vec3 normal = glm::cross(feet - eye, cameraUp);
    const float n2 = glm::dot(normal, normal);
    if (n2 < 1e-12f) return glm::mat4(1.0f);
    const glm::vec3 n = normal / std::sqrt(n2);
    const glm::vec3 want = glm::vec3(0, 1, 0) - n * n.y;
    if (glm::dot(want, want) < 1e-8f) return glm::mat4(1.0f);
    const glm::vec3 up = glm::normalize(want);
    const glm::vec3 axis = glm::cross(glm::vec3(0, 1, 0), up);
    const float s = glm::length(axis);
    if (s < 1e-6f) return glm::mat4(1.0f);
    const float angle = std::atan2(s, up.y);
    const glm::mat4 turn = glm::rotate(glm::mat4(1.0f), angle, axis / s);
    return glm::translate(glm::mat4(1.0f), feet) * turn * glm::translate(glm::mat4(1.0f), -feet);
}

void Poses::beginFrame() {
    for (auto& [a, p] : states_) p.seen = false;
}

void Poses::endFrame() {
    std::erase_if(states_, [](const auto& e) { return !e.second.seen; });
}

State& Poses::of(const Component& animator) {
    auto [it, fresh] = states_.try_emplace(&animator);
    State& s = it->second;
    // (Golden-ratio steps spread the figures' phases evenly, the same in every run.)
    if (fresh) s.seed = std::fmod(static_cast<float>(++made_) * 0.618034f, 1.0f);
    s.seen = true;
    return s;
}

}  // namespace fp::pose
