/*
 * Keeps the tree of scene objects: parent links, local transforms, active state and attached
 * components. World poses are worked out from the local ones up the parent chain and kept until a
 * change above marks them out of date. Whether an object is active along its whole chain is kept
 * too, and pushed down to the children when it changes. Once the scene has started, a change of
 * that state through setActive or setParent is reported to it, after the object's own fields are
 * up to date.
 */
#include "platform/object.h"

#include <algorithm>
#include <atomic>

#include "platform/scene.h"

namespace fp {

SceneObject::SceneObject(Scene& scene, std::string n) : name(std::move(n)), scene_(&scene) {}

SceneObject::~SceneObject() = default;

void SceneObject::refreshChainActive() {
    bool now = activeSelf_ && (!parent_ || parent_->chainActive_);
    // A child's flag depends only on its own switch and this one, so when this flag stands the
    // whole subtree does. A child switched off itself ends the walk in the same way.
    if (now == chainActive_) return;
    chainActive_ = now;
    for (SceneObject* c : children_) c->refreshChainActive();
}

void SceneObject::setActive(bool active) {
    if (active == activeSelf_) return;
    bool wasLive = activeInHierarchy();
    activeSelf_ = active;
    refreshChainActive();
    bool isLive = activeInHierarchy();
    // Under an inactive parent the switch is stored but nothing goes live or dark, so the scene
    // hears nothing.
    if (wasLive == isLive || !scene_->started()) return;
    if (isLive) scene_->objectActivated(*this);
    else scene_->objectDeactivated(*this);
}

void SceneObject::markChildrenChanged() {
    // A figure moved every frame would otherwise walk all its parts each time, though nothing
    // below read its pose since the last walk.
    if (subtreeStale_) return;
    for (SceneObject* c : children_) {
        c->worldPositionKept_ = false;
        c->worldRotationKept_ = false;
        if (!c->children_.empty()) c->markChildrenChanged();
    }
    // While this is set, no object below holds a kept world pose, which is what lets the next call
    // return at once.
    subtreeStale_ = true;
}

unsigned SceneObject::nextTransformStamp() {
    // Shared by all scenes so that stamps on one parent chain only ever grow.
    static std::atomic<unsigned> stamp{0};
    return stamp.fetch_add(1, std::memory_order_relaxed) + 1;
}

// Needs a parent, which is used unchecked. Clearing the stale marks above is part of keeping the
// pose: with a mark left set, the next move of an ancestor would skip this object and leave the
// old position in use.
void SceneObject::keepWorldPosition() const {
    worldPosition_ = parent_->toWorld(localPosition_);
    worldPositionKept_ = true;
    unmarkStaleAbove();
}

void SceneObject::keepWorldRotation() const {
    worldRotation_ = parent_->rotation() * localRotation_;
    worldRotationKept_ = true;
    unmarkStaleAbove();
}

// Multiplies the scales axis by axis and leaves rotation out, so under a turned parent with uneven
// scale it only approximates the true shape.
Vec3 SceneObject::lossyScale() const {
    if (!parent_) return localScale_;
    return scaleComponents(parent_->lossyScale(), localScale_);
}

Vec3 SceneObject::toWorld(Vec3 p) const {
    // Up the parent chain, each step into the parent's space.
    for (const SceneObject* o = this; o; o = o->parent_)
        p = o->localPosition_ + o->localRotation_ * scaleComponents(o->localScale_, p);
    return p;
}

// Undoes toWorld in reverse, outermost parent first: offset, then rotation, then scale. With
// position 1 and scale 2 and no rotation, local 3 is world 7, and (7 - 1) / 2 gives 3 again. A
// scale of nearly zero is replaced by 1e-9 to avoid dividing by zero.
Vec3 SceneObject::toLocal(Vec3 worldPoint) const {
    Vec3 inParent = parent_ ? parent_->toLocal(worldPoint) : worldPoint;
    Vec3 d = localRotation_.inverse() * (inParent - localPosition_);
    auto safe = [](float s) { return std::fabs(s) < 1e-9f ? 1e-9f : s; };
    return {d.x / safe(localScale_.x), d.y / safe(localScale_.y), d.z / safe(localScale_.z)};
}

void SceneObject::lookAt(Vec3 worldPoint, Vec3 upDir) {
    Vec3 d = worldPoint - position();
    // A target within a millionth of a unit gives no direction, so the rotation stays.
    if (d.lengthSquared() < 1e-12f) return;
    setRotation(Quat::lookRotation(d, upDir));
}

// Multiplying on the right turns the object about its own axes, not its parent's.
void SceneObject::rotateBy(Vec3 eulerDeg) { setLocalRotation(localRotation_ * Quat::euler(eulerDeg)); }

void SceneObject::setParent(SceneObject* newParent, bool keepWorld) {
    if (newParent == parent_) return;
    for (SceneObject* p = newParent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // The world pose and live state must be read before the links change, since both depend on the
    // old parent.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    bool wasLive = activeInHierarchy();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    } else {
        scene_->roots_.erase(std::remove(scene_->roots_.begin(), scene_->roots_.end(), this), scene_->roots_.end());
    }
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    else if (!template_) scene_->roots_.push_back(this);
    if (keepWorld) {
        setRotation(wr);
        setPosition(wp);
        // World scale 6 under a parent of scale 2 becomes local scale 3.
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::one();
        auto safe = [](float s) { return std::fabs(s) < 1e-9f ? 1e-9f : s; };
        localScale_ = {ws.x / safe(ps.x), ws.y / safe(ps.y), ws.z / safe(ps.z)};
    }
    // The scale was written directly, and without keepWorld no setter has run, so the change is
    // announced here.
    markTransformChanged();
    refreshChainActive();
    bool isLive = activeInHierarchy();
    if (scene_->started() && wasLive != isLive) {
        if (isLive) scene_->objectActivated(*this);
        else scene_->objectDeactivated(*this);
    }
}

SceneObject* SceneObject::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

int SceneObject::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find(list.begin(), list.end(), this);
    // -1 is for an object in no list, such as a template without a parent, which setParent keeps
    // out of the roots.
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void SceneObject::setSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // Clamped after the removal, so the index is the final place: in a list of three, 5 becomes 2,
    // the end.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

// An empty path gives the object itself. At each step the first child of that name is taken with
// no turning back, so a path through a second child of the same name is not found.
SceneObject* SceneObject::findChild(std::string_view path) const {
    const SceneObject* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (SceneObject* c : cur->children_)
            if (c->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<SceneObject*>(cur);
}

// An object counts as its own descendant.
bool SceneObject::isDescendantOf(const SceneObject* ancestor) const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

Component& SceneObject::addComponent(const ComponentType& type) {
    if (!type.make) throw std::logic_error("component kind " + type.name + " cannot be made");
    components_.push_back(type.make());
    Component& c = *components_.back();
    // Owner and type are set before the scene is told, so it gets a component that knows both. The
    // type is kept by address and must outlive the component.
    c.object_ = this;
    c.type_ = &type;
    scene_->componentAdded(c);
    return c;
}

// Parents come before their children. Only each object's own switch is tested, so inactive
// ancestors of the starting object go unnoticed.
void SceneObject::collectActiveSubtree(std::vector<SceneObject*>& out) {
    if (!activeSelf_) return;
    out.push_back(this);
    for (SceneObject* c : children_) c->collectActiveSubtree(out);
}

// ---- Component ----

Component::~Component() = default;

std::string_view Component::typeName() const { return type_ ? std::string_view(type_->name) : std::string_view("?"); }

void Component::setEnabled(bool e) {
    if (e == enabled_) return;
    enabled_ = e;
    // Before addComponent has set the owner there is no scene to tell, and only the flag changes.
    if (!object_) return;
    if (e) object_->scene().componentEnabled(*this);
    else object_->scene().componentDisabled(*this);
}

void Component::callAfter(double seconds, std::function<void()> fn) { scene().callAfter(*this, seconds, std::move(fn)); }

void Component::callRepeating(double first, double period, std::function<void()> fn) {
    scene().callRepeating(*this, first, period, std::move(fn));
}

void Component::cancelCalls() { scene().cancelCalls(*this); }

void Component::stopRoutines() { ++routineGeneration_; }

}  // namespace fp
