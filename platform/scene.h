#pragma once
// A scene: the objects of one level (or of a test), their lifecycle and the frame loop.
//
// Starting a scene (start()), after all objects and their designer fields are in place:
//   1. created on the scene-wide single instances first (lowest rank first, then file order);
//   2. object by object in file order, for each object active in the hierarchy: each component
//      gets created (unless already) then, if enabled, enabled;
//   3. first-active on every active and enabled component, in the order they were enabled.
// An object activated later gets created (first time) and enabled inside setActive, and
// first-active before the next frame. A copy of an active template likewise, inside copy().
//
// One frame (step(dt)):
//   1. pending first-active calls;
//   2. as many physics steps of 0.02 s as the clock requires, each: physics-step hooks in
//      component order, the simulation, then contacts (left, entered, stays, collided);
//   3. frame hooks in component order (the order components were added to the scene);
//   4. walking agents move;
//   5. due delayed calls, in due order;
//   6. due routines resume;
//   7. tweens advance;
//   8. late-frame hooks;
//   9. objects destroyed during the frame are removed (disabled first), handles to them read none.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/object.h"
#include "platform/routine.h"
#include "platform/tween.h"

namespace fp {

class Engine;
class PhysicsWorld;
class NavWorld;

class Scene {
public:
    explicit Scene(Engine& engine, std::string name = "scene", int buildIndex = -1);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return *engine_; }
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }

    // Building (before start, or at run time).
    SceneObject& create(std::string name, SceneObject* parent = nullptr);
    // A template object: never live, found by no search, copied with copy().
    SceneObject& createTemplate(std::string name);
    // Deep copy of `original` (a template or a live object). The copy keeps the original's own
    // active flag; references inside the copied tree point into the copy.
    SceneObject& copy(const SceneObject& original, SceneObject* parent = nullptr);
    SceneObject& copy(const SceneObject& original, Vec3 position, Quat rotation, SceneObject* parent = nullptr);
    // Removed at the end of the frame.
    void destroy(SceneObject& obj);

    void start();
    bool started() const { return started_; }
    void step(double dt);
    // Quitting hooks of every live component.
    void quit();
    // Disables and removes everything (the scene ends).
    void end();

    // Searches over live objects (active in the hierarchy), in scene order. Component searches
    // visit only the components of the kinds that are a T (the scene keeps a list per kind).
    template <class T>
    T* findFirst() const;
    template <class T>
    std::vector<T*> findAll() const;
    SceneObject* findByName(std::string_view name) const;
    SceneObject* findByTag(std::string_view tag) const;
    std::vector<SceneObject*> findAllByTag(std::string_view tag) const;
    // Every object, live or not, templates excluded, in scene order.
    const std::vector<SceneObject*>& objects() const { return order_; }
    // Bumped whenever what the searches find may have changed (a component added, enabled or
    // disabled, an object activated, deactivated or destroyed): a cache of search results is good
    // while it stays the same.
    uint64_t contentVersion() const { return contentVersion_; }
    const std::vector<SceneObject*>& roots() const { return roots_; }
    size_t objectCount() const { return order_.size(); }

    // A list the scene keeps up to date instead of searching: the live (found by searches) and
    // enabled components of the kinds `kinds` takes that `accepts` takes, in scene order.
    // `kinds` is asked once per kind, of one of its components; `accepts` of a component of a
    // kind taken at the first read after it was added, enabled, disabled, activated,
    // deactivated or destroyed (a field it reads that changes with none of these counts from
    // the component's next such change). The first call for a `kinds` makes the list, looking
    // at every component once; later calls return it, `edits` bumped whenever `items` changed.
    // At most 8 lists per scene.
    using ComponentTest = bool (*)(const Component&);
    struct LiveList {
        std::vector<Component*> items;
        uint64_t edits = 0;
    };
    const LiveList& liveList(ComponentTest kinds, ComponentTest accepts);

    // Subsystems.
    RoutineScheduler& routines() { return routines_; }
    TweenSystem& tweens() { return tweens_; }
    PhysicsWorld* physics() const { return physics_.get(); }
    NavWorld* nav() const { return nav_.get(); }
    void setPhysics(std::unique_ptr<PhysicsWorld> p);
    void setNav(std::unique_ptr<NavWorld> n);

    // Single instances: the scene's component that is a T, of a kind registered as a scene-wide
    // single instance (a single-instance rank in the registry) — the one created last when the
    // scene holds several; none before one is created and once it is destroyed. Each scene has
    // its own, so two scenes live side by side in one process.
    template <class T>
    T* single() const;

    // Clock of the scene (mirrors the engine's).
    uint64_t frame() const { return frame_; }
    double time() const { return time_; }
    double deltaTime() const { return inPhysics_ ? kPhysicsStep : frameDt_; }
    bool inPhysicsStep() const { return inPhysics_; }
    static constexpr double kPhysicsStep = 0.02;

    // Delayed calls (owned by a component, dropped with it).
    void callAfter(Component& owner, double seconds, std::function<void()> fn);
    void callRepeating(Component& owner, double first, double period, std::function<void()> fn);
    void cancelCalls(Component& owner);

    // Called by SceneObject/Component when flags change.
    void objectActivated(SceneObject& obj);
    void objectDeactivated(SceneObject& obj);
    void componentEnabled(Component& c);
    void componentDisabled(Component& c);
    void componentAdded(Component& c);

private:
    friend class SceneObject;
    void createAndEnable(SceneObject& obj);
    void runFirstActive();
    // The components whose hook of one kind runs now (created, first-active done, enabled and
    // live), in the order they joined the scene; `edits` counts the changes to it.
    struct HookList {
        std::vector<Component*> live;
        uint64_t edits = 0;
    };
    template <void (Component::*Hook)()>
    void runHook(HookList& list);
    // Puts a component into the hook lists, or takes it out, after a change of its flags.
    void refreshHooks(Component& c);
    void removeDestroyed();
    SceneObject& copyTree(const SceneObject& original, SceneObject* parent, CopyContext& ctx,
                          std::vector<std::pair<const SceneObject*, SceneObject*>>& objs,
                          std::vector<std::pair<Component*, Component*>>& comps);
    void dispatchDelayedCalls();
    void listHooks(Component& c);
    SceneObject& copyPlaced(const SceneObject& original, SceneObject* parent, const Vec3* position, const Quat* rotation);

    // The kept lists, and the components to be looked at again at their next read.
    struct KeptList {
        ComponentTest kinds = nullptr;
        ComponentTest accepts = nullptr;
        uint8_t bit = 0;
        std::vector<int8_t> kindTaken;  // per kind: -1 not asked yet, 0 no, 1 yes
        std::vector<Component*> pending;
        LiveList list;
    };
    // A component whose liveness or enabled flag may have changed.
    void noteChanged(Component& c) {
        if (!keptLists_.empty()) noteChangedIn(c);
    }
    void noteChanged(SceneObject& o) {
        if (!keptLists_.empty())
            for (auto& c : o.components_) noteChangedIn(*c);
    }
    void noteChangedIn(Component& c);
    void noteAllChanged();
    void settle(KeptList& k);

    // Every live component of one kind, in scene order (sceneKey_), destroyed ones dropped at the
    // end of the frame.
    struct KindList {
        const ComponentType* type = nullptr;
        std::vector<Component*> items;
    };
    // The kinds whose components are a T, found by asking one component of each kind.
    struct KindsOf {
        size_t checked = 0;           // kinds_[0, checked) were looked at
        std::vector<size_t> pending;  // kinds that had no component to ask yet
        std::vector<size_t> lists;
    };
    void indexComponent(Component& c);
    template <class T>
    const std::vector<size_t>& kindsOf() const;
    static bool liveForSearch(const Component* c) { return !c->object_->isDestroyed() && c->object_->activeInHierarchy(); }

    Engine* engine_;
    std::string name_;
    int buildIndex_;
    bool started_ = false;
    bool ended_ = false;
    bool inPhysics_ = false;
    uint64_t frame_ = 0;
    uint64_t physicsSteps_ = 0;
    double time_ = 0;
    double frameDt_ = 0;

    std::vector<std::unique_ptr<SceneObject>> owned_;
    std::vector<SceneObject*> order_;
    std::vector<SceneObject*> roots_;
    std::vector<std::unique_ptr<SceneObject>> templates_;
    std::vector<SceneObject*> pendingDestroy_;

    std::vector<Component*> all_;
    std::vector<KindList> kinds_;
    std::unordered_map<const ComponentType*, size_t> kindIndex_;
    mutable std::unordered_map<std::type_index, KindsOf> kindsOf_;
    uint64_t objectSerial_ = 0;
    uint64_t contentVersion_ = 0;
    HookList frameList_, lateList_, physicsList_;
    std::vector<Component*> quitList_;
    uint64_t hookSerial_ = 0;
    std::vector<Component*> firstActiveQueue_;
    std::vector<std::unique_ptr<KeptList>> keptLists_;
    // The single instances created so far, one per kind, the latest last.
    std::vector<Handle<Component>> singles_;
    // Marks the component created and runs its creation hook; a single instance joins singles_
    // first, so that its own hook and everything created after it find it.
    void runCreated(Component& c);

    struct DelayedCall {
        Handle<Component> owner;
        Component* ownerRaw;
        double due;
        double period;  // < 0: once
        uint64_t serial;
        std::function<void()> fn;
    };
    std::vector<DelayedCall> calls_;
    uint64_t callSerial_ = 0;

    RoutineScheduler routines_;
    TweenSystem tweens_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<NavWorld> nav_;
};

template <class T>
const std::vector<size_t>& Scene::kindsOf() const {
    KindsOf& k = kindsOf_[std::type_index(typeid(T))];
    for (; k.checked < kinds_.size(); ++k.checked) k.pending.push_back(k.checked);
    for (size_t i = 0; i < k.pending.size();) {
        const KindList& list = kinds_[k.pending[i]];
        if (list.items.empty()) {
            ++i;
            continue;
        }
        if (detail::componentCast<T>(list.items.front())) k.lists.push_back(k.pending[i]);
        k.pending[i] = k.pending.back();
        k.pending.pop_back();
    }
    return k.lists;
}

template <class T>
T* Scene::single() const {
    for (auto it = singles_.rbegin(); it != singles_.rend(); ++it)
        if (Component* c = it->get())
            if (T* t = detail::componentCast<T>(c)) return t;
    return nullptr;
}

template <class T>
T* Scene::findFirst() const {
    Component* best = nullptr;
    for (size_t kind : kindsOf<T>())
        for (Component* c : kinds_[kind].items) {
            if (best && c->sceneKey_ > best->sceneKey_) break;
            if (liveForSearch(c)) {
                best = c;
                break;
            }
        }
    return best ? detail::componentCast<T>(best) : nullptr;
}

template <class T>
std::vector<T*> Scene::findAll() const {
    std::vector<T*> out;
    const std::vector<size_t>& kinds = kindsOf<T>();
    if (kinds.size() == 1) {
        // Every component of a kind is of the same class: one cast gives the offset for all.
        const auto& items = kinds_[kinds.front()].items;
        if (items.empty()) return out;
        const std::ptrdiff_t offset = detail::castOffset<T>(items.front());
        out.reserve(items.size());
        for (Component* c : items)
            if (liveForSearch(c)) out.push_back(reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset));
        return out;
    }
    std::vector<Component*> found;
    for (size_t kind : kinds)
        for (Component* c : kinds_[kind].items)
            if (liveForSearch(c)) found.push_back(c);
    std::sort(found.begin(), found.end(), [](const Component* a, const Component* b) { return a->sceneKey_ < b->sceneKey_; });
    out.reserve(found.size());
    for (Component* c : found) out.push_back(detail::componentCast<T>(c));
    return out;
}

}  // namespace fp
