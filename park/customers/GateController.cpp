#include "customers/GateController.h"

#include <algorithm>
#include <cmath>

#include "core/SceneKeys.h"
#include "customers/Figure.h"
#include "core/ObjectPool.h"
#include "platform/physics.h"

namespace fp {

void GateController::describe(FieldList<GateController>& f) {
    f.add("leftGate", &GateController::leftGate);
    f.add("rightGate", &GateController::rightGate);
}

namespace {
void swing(const Handle<SceneObject>& leaf, Vec3 angles, float seconds) {
    if (!leaf) return;
    // A swing replaces one still running, so a customer arriving while the leaves close opens them again.
    tween::cancel(*leaf);
    tween::rotateLocal(*leaf, nearestAngles(leaf->localEulerAngles(), angles), seconds);
}
}  // namespace

void GateController::onEntered(Volume& other) {
    if (other.object().tag == Tag::Consumer) Entered();
}

void GateController::onLeft(Volume& other) {
    if (other.object().tag == Tag::Consumer) Left();
}

void GateController::Entered() {
    swing(leftGate, {0, 90, 0}, 0.2f);
    swing(rightGate, {0, -90, 0}, 0.2f);
    ++enterCount;
}

void GateController::Left() {
    ++exitCount;
    if (exitCount != enterCount) return;
    swing(leftGate, {0, 0, 0}, 0.4f);
    swing(rightGate, {0, 0, 0}, 0.4f);
    enterCount = 0;
    exitCount = 0;
}

void GateController::onPhysicsStep() {
    const ObjectPool* pool = scene().single<ObjectPool>();
    const Volume* area = get<Volume>();
    if (!pool || !area || area->shape != Volume::Shape::Box) return;
    // The gate's parent chain, root first, as toLocal walks it: the same steps in the same order
    // for every figure, with each rotation's inverse worked out once per step.
    struct Step {
        Quat inverse;
        Vec3 position;
        Vec3 scale;
    };
    Step chain[16];
    int depth = 0;
    bool deep = false;
    for (const SceneObject* o = &object(); o; o = o->parent()) {
        if (depth == 16) {
            deep = true;
            break;
        }
        auto safe = [](float s) { return std::fabs(s) < 1e-9f ? 1e-9f : s; };
        const Vec3 sc = o->localScale();
        chain[depth++] = {o->localRotation().inverse(), o->localPosition(), {safe(sc.x), safe(sc.y), safe(sc.z)}};
    }
    auto toLocal = [&](Vec3 p) {
        if (deep) return object().toLocal(p);
        for (int i = depth - 1; i >= 0; --i) {
            const Vec3 d = chain[i].inverse * (p - chain[i].position);
            p = {d.x / chain[i].scale.x, d.y / chain[i].scale.y, d.z / chain[i].scale.z};
        }
        return p;
    };
    auto inside = [&](const SceneObject& o) {
        const Vec3 p = toLocal(o.position()) - area->center;
        return std::abs(p.x) <= area->size.x * 0.5f && std::abs(p.z) <= area->size.z * 0.5f;
    };
    // Most figures are far from the gate: the box's two local axes as straight lines of the world
    // position (about the box's centre) turn those away cheaply, with a wide margin for rounding;
    // only figures near the box are placed exactly.
    const Vec3 centre = object().toWorld(area->center);
    const Vec3 c0 = toLocal(centre);
    const Vec3 dx = toLocal(centre + Vec3{1, 0, 0}) - c0, dy = toLocal(centre + Vec3{0, 1, 0}) - c0,
               dz = toLocal(centre + Vec3{0, 0, 1}) - c0;
    const float reachX = area->size.x * 0.5f * 1.01f + 0.25f, reachZ = area->size.z * 0.5f * 1.01f + 0.25f;
    auto surelyOutside = [&](const SceneObject& o) {
        const Vec3 w = o.position() - centre;
        const float x = dx.x * w.x + dy.x * w.y + dz.x * w.z, z = dx.z * w.x + dy.z * w.y + dz.z * w.z;
        const float slack =
            1e-3f * (std::abs(w.x) + std::abs(w.y) + std::abs(w.z)) *
            (1 + std::abs(dx.x) + std::abs(dy.x) + std::abs(dz.x) + std::abs(dx.z) + std::abs(dy.z) + std::abs(dz.z));
        return std::abs(x) > reachX + slack || std::abs(z) > reachZ + slack;
    };
    now_.clear();
    for (int list : {Pool::Customer, Pool::VipCustomer}) {
        if (list >= static_cast<int>(pool->lists.size())) continue;
        for (const Handle<SceneObject>& h : pool->lists[static_cast<size_t>(list)]) {
            const SceneObject* o = h.get();
            // A figure with a volume of its own is told by its contacts.
            if (!o || !o->activeInHierarchy() || surelyOutside(*o) || o->tag != Tag::Consumer || o->get<Volume>() || !inside(*o))
                continue;
            now_.push_back(h);
        }
    }
    std::vector<Handle<SceneObject>>& now = now_;
    auto among = [](const std::vector<Handle<SceneObject>>& list, const Handle<SceneObject>& h) {
        return std::find(list.begin(), list.end(), h) != list.end();
    };
    for (const Handle<SceneObject>& h : now)
        if (!among(felt_, h)) Entered();
    for (const Handle<SceneObject>& h : felt_)
        if (!among(now, h)) Left();
    felt_.swap(now_);
}

}  // namespace fp
