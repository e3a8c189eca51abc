#pragma once
// Scene objects and their components.
//
// A SceneObject has a name, tag, layer, own active flag, a transform (kept local, world pose
// derived through the parent chain), ordered children and components. Components carry the
// behaviour; the scene calls their hooks (see platform/scene.h for the exact order).
//
// Component lookups on an object:
//   get<T>()             first component of kind T on the object itself, enabled or not
//   getAll<T>()          every one on the object itself, in the order added
//   getInChildren<T>()   the object itself first, then its descendants depth-first in child
//                        order; objects inactive in the hierarchy are skipped unless asked for
//   getInParent<T>()     the object itself first, then its ancestors up to the root
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/fields.h"
#include "platform/handle.h"
#include "platform/math.h"

namespace fp {

class Scene;
class Engine;
class Volume;
class Store;
class Log;
class Random;
struct ComponentType;

class SceneObject : public Lifetime {
public:
    explicit SceneObject(Scene& scene, std::string name = "Object");
    ~SceneObject() override;
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    std::string name;
    std::string tag;
    int layer = 0;

    Scene& scene() const { return *scene_; }

    // Active flags. Activating calls created (first time) and enabled on the components at
    // once; deactivating calls disabled and stops the routines its components own.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return !template_ && chainActive_; }
    void setActive(bool active);
    // Templates (prefab masters) are never part of the live scene.
    bool isTemplate() const { return template_; }
    bool isDestroyed() const { return destroyRequested_; }

    // Transform.
    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(Vec3 p) {
        localPosition_ = p;
        markTransformChanged();
    }
    void setLocalRotation(Quat q) {
        localRotation_ = q.normalized();
        markTransformChanged();
    }
    void setLocalScale(Vec3 s) {
        localScale_ = s;
        markTransformChanged();
    }
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vec3 e) { setLocalRotation(Quat::euler(e)); }

    // The world position and rotation of a child are kept once worked out, until a transform
    // on its parent chain changes (not for use from several threads at once).
    Vec3 position() const {
        if (!parent_) return localPosition_;
        if (!worldPositionKept_) keepWorldPosition();
        return worldPosition_;
    }
    Quat rotation() const {
        if (!parent_) return localRotation_;
        if (!worldRotationKept_) keepWorldRotation();
        return worldRotation_;
    }
    Vec3 lossyScale() const;
    void setPosition(Vec3 p) { setLocalPosition(parent_ ? parent_->toLocal(p) : p); }
    void setRotation(Quat q) { setLocalRotation(parent_ ? parent_->rotation().inverse() * q : q); }
    // setPosition(p) then setRotation(q), with the change told to the subtree once.
    void setPose(Vec3 p, Quat q) {
        localPosition_ = parent_ ? parent_->toLocal(p) : p;
        localRotation_ = (parent_ ? parent_->rotation().inverse() * q : q).normalized();
        markTransformChanged();
    }
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 e) { setRotation(Quat::euler(e)); }
    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    void lookAt(Vec3 worldPoint, Vec3 up = Vec3::up());
    void rotateBy(Vec3 eulerDeg);  // about the object's own axes
    Vec3 toWorld(Vec3 localPoint) const;
    Vec3 toLocal(Vec3 worldPoint) const;
    // Changes the movement hooks of bodies and agents: a set position or a tween teleports.
    // The newest change stamp on the parent chain: any change above is a new stamp, so a child's
    // version moves without the change being carried down to every part below.
    unsigned transformVersion() const {
        unsigned v = transformVersion_;
        for (const SceneObject* o = parent_; o; o = o->parent_) v = o->transformVersion_ > v ? o->transformVersion_ : v;
        return v;
    }

    // Hierarchy.
    SceneObject* parent() const { return parent_; }
    // Keeps the world pose unless `keepWorld` is false.
    void setParent(SceneObject* newParent, bool keepWorld = true);
    const std::vector<SceneObject*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    SceneObject* child(int index) const;
    int siblingIndex() const;
    void setSiblingIndex(int index);
    // A descendant by "a/b/c" path of names.
    SceneObject* findChild(std::string_view path) const;
    bool isDescendantOf(const SceneObject* ancestor) const;

    // Components.
    template <class T>
    T& add();
    Component& addComponent(const ComponentType& type);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T>
    T* get() const;
    template <class T>
    std::vector<T*> getAll() const;
    template <class T>
    T* getInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getAllInChildren(bool includeInactive = false) const;
    template <class T>
    T* getInParent() const;
    // The first component of kind T, in getAllInChildren's order, that `pred` accepts; nothing
    // is gathered on the way.
    template <class T, class Pred>
    T* findInChildren(Pred&& pred, bool includeInactive = false) const;

    // Tweens running on this object (kept here so cancelling is local).
    std::vector<unsigned>& tweenIds() { return tweenIds_; }
    const std::vector<unsigned>& tweenIds() const { return tweenIds_; }
    // Bumped whenever the object leaves the live scene; routines started before stop.
    unsigned routineEpoch() const { return routineEpoch_; }

private:
    friend class Scene;
    friend class Component;
    void markTransformChanged() {
        transformVersion_ = nextTransformStamp();
        worldPositionKept_ = false;
        worldRotationKept_ = false;
        if (!children_.empty()) markChildrenChanged();
    }
    void markChildrenChanged();
    static unsigned nextTransformStamp();
    // A kept pose below was worked out: the subtrees above may hold kept poses again.
    void unmarkStaleAbove() const {
        for (const SceneObject* o = parent_; o; o = o->parent_) o->subtreeStale_ = false;
    }
    void keepWorldPosition() const;
    void keepWorldRotation() const;
    void collectActiveSubtree(std::vector<SceneObject*>& out);
    // Recomputes chainActive_ from the own flag and the parent's, and for the descendants when
    // it changed. Called whenever an own flag or a parent changes.
    void refreshChainActive();
    template <class T, class Pred>
    T* findInSubtree(Pred& pred, bool includeInactive) const;

    Scene* scene_;
    bool activeSelf_ = true;
    // This object's and every ancestor's own flag are on (kept by refreshChainActive).
    bool chainActive_ = true;
    bool template_ = false;
    bool destroyRequested_ = false;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    unsigned transformVersion_ = 0;
    mutable bool worldPositionKept_ = false;
    mutable bool worldRotationKept_ = false;
    // No object below keeps a world pose: a change here need not walk the subtree again.
    mutable bool subtreeStale_ = false;
    mutable Vec3 worldPosition_{};
    mutable Quat worldRotation_{};
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<unsigned> tweenIds_;
    unsigned routineEpoch_ = 0;
    uint64_t sceneSerial_ = 0;  // place in scene order (creation order)
};

// Hook bits: which per-frame calls a component kind has, found from its overrides so the scene
// never visits components with nothing to do.
enum Hook : unsigned {
    kHookFrame = 1,
    kHookLateFrame = 2,
    kHookPhysicsStep = 4,
    kHookQuitting = 8,
    // Contact hooks: the physics world tells only the components that listen.
    kHookEntered = 16,
    kHookStays = 32,
    kHookLeft = 64,
    kHookCollided = 128,
};

class Component : public Lifetime {
public:
    Component() = default;
    ~Component() override;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& object() const { return *object_; }
    Scene& scene() const { return object_->scene(); }
    const ComponentType& type() const { return *type_; }
    std::string_view typeName() const;

    bool enabled() const { return enabled_; }
    // Enabling calls enabled (and first-active before the next frame); disabling calls
    // disabled. Routines keep running either way.
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const { return enabled_ && object_->activeInHierarchy(); }

    template <class T>
    T* get() const {
        return object_->get<T>();
    }

    // The engine's services, reached through this component's scene.
    Engine& engine() const;
    Store& store() const;
    Log& debugLog() const;
    Random& random() const;
    double deltaTime() const;     // the scene's: the physics step inside physics-step calls
    bool keyDown(int key) const;  // pressed this frame

    // Delayed calls owned by this component (dropped when it is destroyed).
    void callAfter(double seconds, std::function<void()> fn);
    void callRepeating(double first, double period, std::function<void()> fn);
    void cancelCalls();
    // Stops every routine this component started.
    void stopRoutines();

    // Lifecycle hooks.
    virtual void onCreated() {}
    virtual void onEnabled() {}
    virtual void onDisabled() {}
    virtual void onFirstActive() {}
    virtual void onFrame() {}
    virtual void onLateFrame() {}
    virtual void onPhysicsStep() {}
    virtual void onQuitting() {}
    virtual void onDestroyed() {}
    // Contacts: `other` is the other volume; its own object is other.object().
    virtual void onEntered(Volume& other) { (void)other; }
    virtual void onStays(Volume& other) { (void)other; }
    virtual void onLeft(Volume& other) { (void)other; }
    virtual void onCollided(Volume& other) { (void)other; }

    bool created() const { return created_; }
    bool firstActiveDone() const { return firstActiveDone_; }
    // Place in scene order (objects in creation order, then components on the object): sorting
    // components by it gives the order of scene searches.
    uint64_t sceneOrder() const { return sceneKey_; }
    unsigned routineGeneration() const { return routineGeneration_; }

private:
    friend class Scene;
    friend class SceneObject;
    SceneObject* object_ = nullptr;
    const ComponentType* type_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool liveEnabled_ = false;  // enabled was called and disabled not since
    bool firstActiveDone_ = false;
    bool firstActiveQueued_ = false;
    bool dead_ = false;
    bool hooked_ = false;    // in the scene's lists of components whose per-frame hooks run
    uint8_t listedIn_ = 0;   // per kept list of the scene (a bit each): in it
    uint8_t pendingIn_ = 0;  // and waiting to be looked at again
    uint32_t kindSlot_ = 0;  // the scene's index of its kind
    unsigned routineGeneration_ = 0;
    uint64_t hookSeq_ = 0;  // place in the order components joined the scene
    // Scene order of components: the object's place, then the component's place on it.
    uint64_t sceneKey_ = 0;
};

// ---- template members ----

namespace detail {
// dynamic_cast<T*>(c) remembered per component kind: whether a kind converts to T, and the
// pointer offset, are the same for every component of that kind, and a failed dynamic_cast walks
// the kind's bases comparing type names, which searches over many objects pay for on every
// component. A small table per T keyed by the kind's type_info; a slot taken by another kind is
// simply asked again.
template <class T>
struct CastSlots {
    struct Slot {
        const std::type_info* kind = nullptr;
        std::ptrdiff_t offset = 0;
        bool converts = false;
    };
    static inline Slot slots[64];
    static Slot& of(const std::type_info* kind) { return slots[(reinterpret_cast<std::uintptr_t>(kind) >> 4) & 63]; }
    // A kind not in its slot yet: asked once, out of line.
    [[gnu::noinline]] static T* ask(Component* c, const std::type_info* kind) {
        Slot& s = of(kind);
        T* t = dynamic_cast<T*>(c);
        s.kind = kind;
        s.converts = t != nullptr;
        s.offset = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : 0;
        return t;
    }
};

template <class T>
inline T* componentCast(Component* c) {
    if constexpr (std::is_same_v<T, Component>) {
        return c;
    } else {
        const std::type_info* kind = &typeid(*c);
        const auto& s = CastSlots<T>::of(kind);
        if (s.kind != kind) return CastSlots<T>::ask(c, kind);
        return s.converts ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + s.offset) : nullptr;
    }
}

// The pointer offset from a Component to its T part, for a component known to be a T.
template <class T>
std::ptrdiff_t castOffset(Component* c) {
    return reinterpret_cast<char*>(componentCast<T>(c)) - reinterpret_cast<char*>(c);
}
}  // namespace detail

template <class T>
T* SceneObject::get() const {
    for (const auto& c : components_)
        if (auto* t = detail::componentCast<T>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::getAll() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* t = detail::componentCast<T>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* SceneObject::getInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy() && !template_) return nullptr;
    if (auto* t = get<T>()) return t;
    for (SceneObject* c : children_) {
        if (!includeInactive && !c->activeSelf()) continue;
        if (auto* t = c->getInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::getAllInChildren(bool includeInactive) const {
    std::vector<T*> out;
    std::vector<const SceneObject*> stack{this};
    if (!includeInactive && !activeInHierarchy() && !template_) return out;
    // Depth-first, children in order.
    while (!stack.empty()) {
        const SceneObject* o = stack.back();
        stack.pop_back();
        for (auto* t : o->getAll<T>()) out.push_back(t);
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) {
            if (!includeInactive && !(*it)->activeSelf()) continue;
            stack.push_back(*it);
        }
    }
    return out;
}

template <class T, class Pred>
T* SceneObject::findInSubtree(Pred& pred, bool includeInactive) const {
    for (const auto& c : components_)
        if (auto* t = detail::componentCast<T>(c.get()); t && pred(*t)) return t;
    for (SceneObject* c : children_) {
        if (!includeInactive && !c->activeSelf_) continue;
        if (auto* t = c->findInSubtree<T>(pred, includeInactive)) return t;
    }
    return nullptr;
}

template <class T, class Pred>
T* SceneObject::findInChildren(Pred&& pred, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy() && !template_) return nullptr;
    return findInSubtree<T>(pred, includeInactive);
}

template <class T>
T* SceneObject::getInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (auto* t = o->get<T>()) return t;
    return nullptr;
}

// Handles in designer fields: references by path within the file (see platform/loader.h).
template <class T>
struct Codec<Handle<T>> {
    static const char* typeName() {
        if constexpr (std::is_same_v<T, SceneObject>) return "object reference";
        else return "component reference";
    }
    static void load(const Json& j, Handle<T>& h, LoadContext& c, const std::string& w) {
        h.reset();
        if (j.is_null()) return;
        c.resolveObject(j, w, [&h](SceneObject* o) -> bool {
            if (!o) return true;
            if constexpr (std::is_same_v<T, SceneObject>) {
                h.reset(o);
                return true;
            } else {
                T* t = o->get<T>();
                h.reset(t);
                return t != nullptr;
            }
        });
    }
    static Json save(const Handle<T>& h, SaveContext& c) {
        if constexpr (std::is_same_v<T, SceneObject>) return c.refOf(h.get());
        else return h ? c.refOf(&static_cast<Component*>(h.get())->object()) : Json();
    }
    static void copy(const Handle<T>& s, Handle<T>& d, CopyContext& c) {
        if constexpr (std::is_same_v<T, SceneObject>) {
            d.reset(c.mapObject(s.get()));
        } else {
            Component* mapped = s ? c.mapComponent(static_cast<Component*>(s.get())) : nullptr;
            d.reset(mapped ? dynamic_cast<T*>(mapped) : nullptr);
        }
    }
};

}  // namespace fp

#include "platform/registry.h"

namespace fp {
template <class T>
T& SceneObject::add() {
    return static_cast<T&>(addComponent(ComponentRegistry::global().ensure<T>()));
}
}  // namespace fp
