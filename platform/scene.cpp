/*
 * Owns the objects of one scene, tells their components when they are created, enabled, disabled
 * and destroyed, and drives them frame by frame. Adding, copying or activating puts components
 * into indexes sorted by serial numbers, and each frame walks hook lists in that order. A
 * component passes from created to enabled to first active, and flags on it record each stage so
 * that nested calls from its own hooks do not repeat one. Destruction is put off: destroy() marks
 * and queues, and removeDestroyed() at the end of the frame purges the lists and then frees the
 * objects. Code that keeps raw pointers during a frame depends on that delay.
 */
#include "platform/scene.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "platform/engine.h"
#include "platform/nav.h"
#include "platform/physics.h"

namespace fp {

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(&engine), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
    // Frames of suspended routines refer to components: drop them first.
    routines_.clear();
    tweens_.clear();
    calls_.clear();
    // Physics and navigation hold pointers to volumes, bodies and agents.
    for (Component* c : all_) c->dead_ = true;
    owned_.clear();
    templates_.clear();
    // The two worlds outlive the objects, so a component destructor run by the clears above still
    // finds them in place.
    physics_.reset();
    nav_.reset();
}

void Scene::setPhysics(std::unique_ptr<PhysicsWorld> p) { physics_ = std::move(p); }
void Scene::setNav(std::unique_ptr<NavWorld> n) { nav_ = std::move(n); }

// Under a template parent the new object becomes part of that template: it goes to templates_,
// gets no scene serial and stays out of order_, so neither the start nor the searches reach it.
// Otherwise it joins order_, and roots_ as well when it has no parent.
SceneObject& Scene::create(std::string name, SceneObject* parent) {
    if (parent && parent->template_) {
        templates_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
        SceneObject& t = *templates_.back();
        t.template_ = true;
        t.parent_ = parent;
        parent->children_.push_back(&t);
        t.refreshChainActive();
        return t;
    }
    owned_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
    SceneObject& o = *owned_.back();
    o.sceneSerial_ = ++objectSerial_;
    order_.push_back(&o);
    if (parent) {
        o.template_ = parent->template_;
        o.parent_ = parent;
        parent->children_.push_back(&o);
        o.refreshChainActive();
    } else {
        roots_.push_back(&o);
    }
    return o;
}

SceneObject& Scene::createTemplate(std::string name) {
    templates_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
    SceneObject& o = *templates_.back();
    o.template_ = true;
    return o;
}

// A component joins the lists of the per-frame calls its kind overrides.
void Scene::listHooks(Component& c) {
    // The serial fixes the component's place in the hook lists for life. Switching off and on
    // again brings it back to the same place, not to the end.
    c.hookSeq_ = ++hookSerial_;
    // Unlike the per-frame lists, this one does not depend on being enabled: a disabled component
    // stays in it until it is destroyed.
    if (c.type_->hooks & kHookQuitting) quitList_.push_back(&c);
    refreshHooks(c);
}

// Brings the hook lists in line with the component's flags. Call it after each change of
// liveEnabled_ or firstActiveDone_, or the component keeps running, or stays silent, against its
// state. A component is listed only once its first-active call is due, so that call comes before
// its first frame hook.
void Scene::refreshHooks(Component& c) {
    const bool want = !c.dead_ && c.firstActiveDone_ && c.liveEnabled_;
    if (want == c.hooked_) return;
    c.hooked_ = want;
    auto edit = [&c, want](HookList& list) {
        auto at = std::lower_bound(list.live.begin(), list.live.end(), c.hookSeq_,
                                   [](const Component* x, uint64_t seq) { return x->hookSeq_ < seq; });
        if (want) list.live.insert(at, &c);
        else if (at != list.live.end() && *at == &c) list.live.erase(at);
        // Tells a runHook() pass in progress that its index may no longer fit the list.
        ++list.edits;
    };
    const unsigned h = c.type_->hooks;
    if (h & kHookFrame) edit(frameList_);
    if (h & kHookLateFrame) edit(lateList_);
    if (h & kHookPhysicsStep) edit(physicsList_);
}

// Files the component under its kind, sorted by scene key. It must already sit in its object's
// components_, as its place there is part of the key.
void Scene::indexComponent(Component& c) {
    const SceneObject& o = *c.object_;
    size_t place = 0;
    while (place < o.components_.size() && o.components_[place].get() != &c) ++place;
    // Object serial in the high bits, place within the object in the low 16: the second component
    // of object 3 gets 3 * 65536 + 1 = 196609. Sorting by key thus goes object by object, then by
    // place, as long as an object has no more than 65536 components.
    c.sceneKey_ = (o.sceneSerial_ << 16) | static_cast<uint64_t>(place);
    auto [it, fresh] = kindIndex_.try_emplace(c.type_, kinds_.size());
    if (fresh) kinds_.push_back({c.type_, {}});
    // Slots stay valid because an entry of kinds_ is kept even when its last component is
    // destroyed; only its items shrink.
    c.kindSlot_ = static_cast<uint32_t>(it->second);
    auto& items = kinds_[it->second].items;
    // Usually the newest object: at the end; a component added later to an older object goes
    // to its place.
    if (items.empty() || items.back()->sceneKey_ < c.sceneKey_) {
        items.push_back(&c);
    } else {
        auto at = std::upper_bound(items.begin(), items.end(), c.sceneKey_,
                                   [](uint64_t key, const Component* x) { return key < x->sceneKey_; });
        items.insert(at, &c);
    }
}

void Scene::runCreated(Component& c) {
    // Set before the call, so that a created hook which switches its own object or component does
    // not get created a second time.
    c.created_ = true;
    if (c.type_->singleInstanceRank >= 0) {
        // The newest instance of a kind replaces the earlier one, and entries whose component is
        // gone are swept out along the way.
        std::erase_if(singles_, [&](const Handle<Component>& h) { return !h || h->type_ == c.type_; });
        singles_.emplace_back(&c);
    }
    c.onCreated();
}

void Scene::componentAdded(Component& c) {
    if (c.object_->template_) return;  // templates never run
    ++contentVersion_;
    all_.push_back(&c);
    indexComponent(c);
    listHooks(c);
    noteChanged(c);
    // Added at run time to a live object: it starts at once.
    if (started_ && c.object_->activeInHierarchy()) {
        runCreated(c);
        // Checked afresh, as the created hook may have disabled the component, switched off its
        // object, or already brought it through the enabled call.
        if (c.enabled_ && c.object_->activeInHierarchy() && !c.liveEnabled_) {
            c.liveEnabled_ = true;
            refreshHooks(c);
            c.onEnabled();
            if (!c.firstActiveDone_ && !c.firstActiveQueued_) {
                c.firstActiveQueued_ = true;
                firstActiveQueue_.push_back(&c);
            }
        }
    }
}

// Wakes one object's components in turn: the first hears both created and enabled before the
// second hears created. A disabled component is still created, just not enabled. The flags make a
// repeated call harmless for those already awake.
void Scene::createAndEnable(SceneObject& obj) {
    // Components may activate or copy other objects meanwhile; index loops stay valid.
    for (size_t i = 0; i < obj.components_.size(); ++i) {
        Component* c = obj.components_[i].get();
        // A hook of an earlier component may have switched the object off; the remaining
        // components then wait for its next activation.
        if (!obj.activeInHierarchy()) return;
        if (!c->created_) {
            runCreated(*c);
        }
        if (c->enabled_ && !c->liveEnabled_ && obj.activeInHierarchy()) {
            c->liveEnabled_ = true;
            refreshHooks(*c);
            c->onEnabled();
            if (!c->firstActiveDone_ && !c->firstActiveQueued_) {
                c->firstActiveQueued_ = true;
                firstActiveQueue_.push_back(c);
            }
        }
    }
}

void Scene::start() {
    if (started_) return;
    // Set first, so that objects and components which the hooks below add or switch on take the
    // run-time path and wake at once.
    started_ = true;
    ++contentVersion_;
    noteAllChanged();
    // 1. The single instances, whatever the file order.
    std::vector<Component*> singles;
    for (SceneObject* o : order_)
        if (o->activeInHierarchy())
            for (auto& c : o->components_)
                if (c->type_->singleInstanceRank >= 0) singles.push_back(c.get());
    // Stable, so that instances of equal rank keep the order of their objects.
    std::stable_sort(singles.begin(), singles.end(),
                     [](Component* a, Component* b) { return a->type_->singleInstanceRank < b->type_->singleInstanceRank; });
    for (Component* c : singles) {
        // The hook of an earlier single instance may have created this one already or switched its
        // object off.
        if (c->created_ || !c->object_->activeInHierarchy()) continue;
        runCreated(*c);
    }
    // 2. Object by object in file order.
    std::vector<SceneObject*> snapshot = order_;
    for (SceneObject* o : snapshot)
        if (!o->isDestroyed() && o->activeInHierarchy()) createAndEnable(*o);
    // 3. First-active calls.
    runFirstActive();
    if (nav_) nav_->build(*this);
}

void Scene::runFirstActive() {
    // First-active calls may enable more components; they join the end of the queue.
    for (size_t i = 0; i < firstActiveQueue_.size(); ++i) {
        Component* c = firstActiveQueue_[i];
        // Cleared before the checks: a component passed over here because it is inactive could
        // otherwise not be queued again when it is enabled.
        c->firstActiveQueued_ = false;
        if (c->dead_ || c->firstActiveDone_) continue;
        if (!c->isActiveAndEnabled()) continue;  // queued again at its next enabled call
        c->firstActiveDone_ = true;
        // The component joins the per-frame lists before its first-active hook runs, so a hook
        // that disables it takes it out again properly.
        refreshHooks(*c);
        c->onFirstActive();
    }
    firstActiveQueue_.clear();
}

void Scene::objectActivated(SceneObject& obj) {
    ++contentVersion_;
    // Gathered before any hook runs, because hooks may change the tree. Each object's state is
    // then checked again just before it wakes.
    std::vector<SceneObject*> subtree;
    obj.collectActiveSubtree(subtree);
    for (SceneObject* o : subtree) noteChanged(*o);
    for (SceneObject* o : subtree) {
        if (nav_) nav_->surfaceActivated(*o, true);
        if (o->activeInHierarchy()) createAndEnable(*o);
    }
}

void Scene::objectDeactivated(SceneObject& obj) {
    ++contentVersion_;
    // The object itself may already be switched off (setActive(false)): it counts all the same.
    std::vector<SceneObject*> subtree{&obj};
    for (SceneObject* c : obj.children_) c->collectActiveSubtree(subtree);
    for (SceneObject* o : subtree) noteChanged(*o);
    for (SceneObject* o : subtree) {
        ++o->routineEpoch_;  // stops the routines its components own
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            // Only components that heard the enabled call hear the disabled one, so a nested
            // deactivation from a hook does not report twice.
            if (c->liveEnabled_) {
                c->liveEnabled_ = false;
                refreshHooks(*c);
                c->onDisabled();
            }
        }
        if (nav_) nav_->surfaceActivated(*o, false);
    }
}

// Before the start, or while the object is inactive, only the change is noted; createAndEnable()
// reads enabled_ later and makes the calls then.
void Scene::componentEnabled(Component& c) {
    ++contentVersion_;
    noteChanged(c);
    if (!started_ || !c.object_->activeInHierarchy()) return;
    if (!c.created_) {
        runCreated(c);
    }
    // The created hook may have enabled the component itself, in which case the rest is already
    // done.
    if (c.liveEnabled_) return;
    c.liveEnabled_ = true;
    refreshHooks(c);
    c.onEnabled();
    if (!c.firstActiveDone_ && !c.firstActiveQueued_) {
        c.firstActiveQueued_ = true;
        firstActiveQueue_.push_back(&c);
    }
}

void Scene::componentDisabled(Component& c) {
    ++contentVersion_;
    noteChanged(c);
    if (!c.liveEnabled_) return;
    c.liveEnabled_ = false;
    refreshHooks(c);
    c.onDisabled();
}

namespace {
// Redirects references while a tree is copied. One that points inside the original tree leads to
// the matching copy; one that points outside it, to an object the tree merely uses, is kept as it
// is.
class TreeCopy : public CopyContext {
public:
    std::unordered_map<const SceneObject*, SceneObject*> objects;
    std::unordered_map<const Component*, Component*> components;
    SceneObject* mapObject(SceneObject* o) override {
        if (!o) return nullptr;
        auto it = objects.find(o);
        return it == objects.end() ? o : it->second;
    }
    Component* mapComponent(Component* c) override {
        if (!c) return nullptr;
        auto it = components.find(c);
        return it == components.end() ? c : it->second;
    }
};
}  // namespace

// Builds the objects and bare components of a copy, parents before children, and records each pair
// for the later passes. ctx must be a TreeCopy, as the cast is unchecked. The template mark is not
// carried over, so a copy of a template is an ordinary scene object.
SceneObject& Scene::copyTree(const SceneObject& original, SceneObject* parent, CopyContext& ctx,
                             std::vector<std::pair<const SceneObject*, SceneObject*>>& objs,
                             std::vector<std::pair<Component*, Component*>>& comps) {
    auto& tc = static_cast<TreeCopy&>(ctx);
    owned_.push_back(std::make_unique<SceneObject>(*this, original.name));
    SceneObject& o = *owned_.back();
    o.sceneSerial_ = ++objectSerial_;
    order_.push_back(&o);
    o.tag = original.tag;
    o.layer = original.layer;
    o.activeSelf_ = original.activeSelf_;
    o.localPosition_ = original.localPosition_;
    o.localRotation_ = original.localRotation_;
    o.localScale_ = original.localScale_;
    o.parent_ = parent;
    if (parent) parent->children_.push_back(&o);
    o.chainActive_ = o.activeSelf_ && (!parent || parent->chainActive_);
    tc.objects[&original] = &o;
    objs.emplace_back(&original, &o);
    // Components are made now but hear nothing until the whole tree is in place.
    for (const auto& c : original.components_) {
        const ComponentType& type = *c->type_;
        o.components_.push_back(type.make());
        Component* copy = o.components_.back().get();
        copy->object_ = &o;
        copy->type_ = &type;
        copy->enabled_ = c->enabled_;
        tc.components[c.get()] = copy;
        comps.emplace_back(c.get(), copy);
    }
    for (SceneObject* child : original.children_) copyTree(*child, &o, ctx, objs, comps);
    return o;
}

// Copies in passes: build the tree, fill the fields, index the components, place the root, and
// only then wake it.
SceneObject& Scene::copyPlaced(const SceneObject& original, SceneObject* parent, const Vec3* position, const Quat* rotation) {
    TreeCopy ctx;
    std::vector<std::pair<const SceneObject*, SceneObject*>> objs;
    std::vector<std::pair<Component*, Component*>> comps;
    // Built as a root, then placed under the parent, so that a started scene treats the
    // placement as an activation.
    SceneObject& root = copyTree(original, nullptr, ctx, objs, comps);
    // Needs the finished maps: a field of the first object may refer to a component of the last,
    // which has no copy to point to until the whole tree is built.
    for (auto& [from, to] : comps)
        for (const auto& f : from->type_->fields) f.copy(*from, *to, ctx);
    for (auto& [from, to] : comps) {
        (void)from;
        all_.push_back(to);
        indexComponent(*to);
        listHooks(*to);
    }
    if (parent) {
        root.parent_ = parent;
        parent->children_.push_back(&root);
        // The tree was built as if it had no parent, so under an inactive parent its active state
        // has to be worked out again.
        root.refreshChainActive();
    } else {
        roots_.push_back(&root);
    }
    root.markTransformChanged();
    // Placed before it wakes, as its created calls may read its position.
    if (position) root.setPosition(*position);
    if (rotation) root.setRotation(*rotation);
    if (started_ && root.activeInHierarchy()) objectActivated(root);
    return root;
}

SceneObject& Scene::copy(const SceneObject& original, SceneObject* parent) {
    return copyPlaced(original, parent, nullptr, nullptr);
}

SceneObject& Scene::copy(const SceneObject& original, Vec3 position, Quat rotation, SceneObject* parent) {
    return copyPlaced(original, parent, &position, &rotation);
}

// Asking twice, or for a template, does nothing. Until removeDestroyed() runs the object stays
// allocated and in the scene's lists, so a hook may destroy its own object and go on.
void Scene::destroy(SceneObject& obj) {
    if (obj.destroyRequested_ || obj.template_) return;
    obj.destroyRequested_ = true;
    ++contentVersion_;
    noteChanged(obj);
    pendingDestroy_.push_back(&obj);
}

template <void (Component::*Hook)()>
void Scene::runHook(HookList& list) {
    // In joining order, each component that is in the list when its turn comes; hooks may take
    // components out or put them back (found again after the last one called). Components that
    // join the scene meanwhile wait for the next frame.
    const uint64_t joinedBefore = hookSerial_;
    uint64_t edits = list.edits, last = 0;
    size_t i = 0;
    for (;;) {
        // Finds the place again by serial. With components 1, 2, 3, if the hook of 2 takes out 1,
        // the list becomes 2, 3 while i is 2, which would skip 3; searching past serial 2 gives
        // index 1, which is 3.
        if (list.edits != edits) {
            edits = list.edits;
            i = static_cast<size_t>(std::upper_bound(list.live.begin(), list.live.end(), last,
                                                     [](uint64_t seq, const Component* x) { return seq < x->hookSeq_; }) -
                                    list.live.begin());
        }
        if (i >= list.live.size()) break;
        Component* c = list.live[i++];
        // The list is sorted by serial, so everything after this one is newer still.
        if (c->hookSeq_ > joinedBefore) break;
        last = c->hookSeq_;
        (c->*Hook)();
    }
}

// Advances the scene by one frame. The order of the phases is what hooks rely on: physics first,
// then frame hooks, navigation, delayed calls, routines, tweens and late hooks, with the freeing
// of objects last so that pointers stay good throughout.
void Scene::step(double dt) {
    if (!started_) start();
    ++frame_;
    frameDt_ = dt;
    time_ += dt;
    runFirstActive();
    // Physics steps catch up with the frame clock.
    while ((static_cast<double>(physicsSteps_) + 1.0) * kPhysicsStep <= time_ + 1e-9) {
        // Counting whole steps avoids the drift of a running sum. With frames of 2.5 steps, the
        // first frame runs two and the second three; the small tolerance keeps rounding from
        // pushing the fifth into a later frame. A frame shorter than a step may run none.
        ++physicsSteps_;
        inPhysics_ = true;
        runHook<&Component::onPhysicsStep>(physicsList_);
        if (physics_) physics_->step(*this, kPhysicsStep);
        inPhysics_ = false;
    }
    runHook<&Component::onFrame>(frameList_);
    if (nav_) nav_->step(*this, dt);
    dispatchDelayedCalls();
    routines_.resumeDue(frame_, time_);
    tweens_.update(static_cast<float>(dt));
    runHook<&Component::onLateFrame>(lateList_);
    removeDestroyed();
}

void Scene::callAfter(Component& owner, double seconds, std::function<void()> fn) {
    // A period of -1 marks a call that runs once. The handle tells whether the owner still exists;
    // the raw pointer is only compared, in cancelCalls().
    calls_.push_back({Handle<Component>(owner), &owner, time_ + std::max(0.0, seconds), -1.0, callSerial_++, std::move(fn)});
}

void Scene::callRepeating(Component& owner, double first, double period, std::function<void()> fn) {
    // The period is at least a millisecond, because the dispatch loop repeats a call until it has
    // caught up and would not end on a period of zero.
    calls_.push_back(
        {Handle<Component>(owner), &owner, time_ + std::max(0.0, first), std::max(period, 1e-3), callSerial_++, std::move(fn)});
}

void Scene::cancelCalls(Component& owner) {
    // Emptied, not erased, as this may be called from a delayed call while the dispatch loop is at
    // work. The loop skips empty entries and sweeps them out at its end.
    for (auto& c : calls_)
        if (c.ownerRaw == &owner) c.fn = nullptr;
}

void Scene::dispatchDelayedCalls() {
    // Each call due now, in due order; a repeating call runs as often as its period fits.
    for (;;) {
        size_t best = calls_.size();
        for (size_t i = 0; i < calls_.size(); ++i) {
            const auto& c = calls_[i];
            if (!c.fn || c.due > time_ + 1e-9) continue;
            // Equal due times go by serial, that is, in the order the calls were made.
            if (best == calls_.size() || c.due < calls_[best].due || (c.due == calls_[best].due && c.serial < calls_[best].serial))
                best = i;
        }
        if (best == calls_.size()) break;
        DelayedCall& c = calls_[best];
        Component* owner = c.owner.get();
        if (!owner || owner->dead_) {
            c.fn = nullptr;
            continue;
        }
        // Copied out and the entry settled before the call: fn may add calls, which can reallocate
        // calls_ and leave c dangling, or cancel itself. A repeating call due at 0.1 with period
        // 0.1 runs three times by time 0.35 and is then left due at 0.4.
        std::function<void()> fn = c.fn;
        if (c.period < 0) c.fn = nullptr;
        else c.due += c.period;
        fn();
    }
    calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [](const DelayedCall& c) { return !c.fn; }), calls_.end());
}

void Scene::removeDestroyed() {
    if (pendingDestroy_.empty()) return;
    ++contentVersion_;
    // Destroying can ask for more destruction (from disabled hooks): loop until settled.
    std::vector<SceneObject*> doomed;
    while (!pendingDestroy_.empty()) {
        std::vector<SceneObject*> batch;
        batch.swap(pendingDestroy_);
        for (SceneObject* o : batch) {
            // Walks down the whole subtree, since children go with their parent even when nobody
            // asked for them.
            std::vector<SceneObject*> stack{o};
            while (!stack.empty()) {
                SceneObject* x = stack.back();
                stack.pop_back();
                x->destroyRequested_ = true;
                doomed.push_back(x);
                for (SceneObject* c : x->children_) stack.push_back(c);
            }
            // Disabled hooks all run here, before the first destroyed hook below and while every
            // object is still whole.
            if (o->activeInHierarchy()) objectDeactivated(*o);
        }
    }
    // In creation order (their addresses would make the order of the destroyed hooks differ from
    // run to run); the pointer only breaks ties between objects that never joined the scene order.
    auto made = [](const SceneObject* a, const SceneObject* b) {
        return a->sceneSerial_ != b->sceneSerial_ ? a->sceneSerial_ < b->sceneSerial_ : std::less<>()(a, b);
    };
    std::sort(doomed.begin(), doomed.end(), made);
    // An object queued both by itself and through its parent is in the list twice; sorting has put
    // the two side by side.
    doomed.erase(std::unique(doomed.begin(), doomed.end()), doomed.end());
    std::vector<const ComponentType*> doomedKinds;
    for (SceneObject* o : doomed) {
        tweens_.forget(*o);
        for (auto& c : o->components_) {
            if (!c->dead_) c->onDestroyed();
            // The lists below are purged by this flag, so it must be set on all doomed components
            // before the first purge.
            c->dead_ = true;
            doomedKinds.push_back(c->type_);
        }
    }
    auto deadComp = [](Component* c) { return c->dead_; };
    std::sort(doomedKinds.begin(), doomedKinds.end());
    doomedKinds.erase(std::unique(doomedKinds.begin(), doomedKinds.end()), doomedKinds.end());
    for (const ComponentType* kind : doomedKinds)
        if (auto it = kindIndex_.find(kind); it != kindIndex_.end()) {
            auto& items = kinds_[it->second].items;
            items.erase(std::remove_if(items.begin(), items.end(), deadComp), items.end());
        }
    for (auto* list : {&all_, &quitList_, &firstActiveQueue_})
        list->erase(std::remove_if(list->begin(), list->end(), deadComp), list->end());
    for (auto& k : keptLists_) {
        auto& items = k->list.items;
        const size_t before = items.size();
        items.erase(std::remove_if(items.begin(), items.end(), deadComp), items.end());
        // The count moves only when something really left, so whoever compares it sees no false
        // change.
        if (items.size() != before) ++k->list.edits;
        k->pending.erase(std::remove_if(k->pending.begin(), k->pending.end(), deadComp), k->pending.end());
    }
    for (HookList* list : {&frameList_, &lateList_, &physicsList_}) {
        const size_t before = list->live.size();
        list->live.erase(std::remove_if(list->live.begin(), list->live.end(), deadComp), list->live.end());
        if (list->live.size() != before) ++list->edits;
    }
    // Looked up by address: the objects are freed one by one below, so none may be read on the way.
    std::vector<SceneObject*> doomedAt = doomed;
    std::sort(doomedAt.begin(), doomedAt.end());
    auto isDoomed = [&](SceneObject* o) { return std::binary_search(doomedAt.begin(), doomedAt.end(), o); };
    // Detach top-level doomed objects from surviving parents.
    for (SceneObject* o : doomed) {
        if (o->parent_ && !isDoomed(o->parent_)) {
            auto& sib = o->parent_->children_;
            sib.erase(std::remove(sib.begin(), sib.end(), o), sib.end());
        }
    }
    roots_.erase(std::remove_if(roots_.begin(), roots_.end(), isDoomed), roots_.end());
    order_.erase(std::remove_if(order_.begin(), order_.end(), isDoomed), order_.end());
    owned_.erase(
        std::remove_if(owned_.begin(), owned_.end(), [&](const std::unique_ptr<SceneObject>& p) { return isDoomed(p.get()); }),
        owned_.end());
}

// Returns a sorted list of matching components that is updated on request instead of being
// rebuilt. The kinds test alone identifies a list and the accepts test of its first request is
// kept, so a given kinds test must go with one accepts test.
const Scene::LiveList& Scene::liveList(ComponentTest kinds, ComponentTest accepts) {
    KeptList* k = nullptr;
    for (auto& x : keptLists_)
        if (x->kinds == kinds) k = x.get();
    if (!k) {
        if (keptLists_.size() >= 8) throw std::logic_error("a scene keeps at most 8 live lists");
        keptLists_.push_back(std::make_unique<KeptList>());
        k = keptLists_.back().get();
        k->kinds = kinds;
        k->accepts = accepts;
        // One bit per list in the components' 8-bit masks, hence the limit of 8; the third list
        // gets 1 << 2 = 4.
        k->bit = static_cast<uint8_t>(1u << (keptLists_.size() - 1));
        for (Component* c : all_) noteChangedIn(*c);
    } else if (!started_) {
        // Before the start, objects switch on and off without telling the scene.
        noteAllChanged();
    }
    settle(*k);
    return k->list;
}

void Scene::noteAllChanged() {
    if (keptLists_.empty()) return;
    for (Component* c : all_) noteChangedIn(*c);
}

// Queues the component for a fresh look in each list whose kinds test takes it. The pending bit
// keeps it from being queued twice.
void Scene::noteChangedIn(Component& c) {
    for (auto& k : keptLists_) {
        if (c.pendingIn_ & k->bit) continue;
        if (k->kindTaken.size() <= c.kindSlot_) k->kindTaken.resize(kinds_.size(), -1);
        int8_t& taken = k->kindTaken[c.kindSlot_];
        // The answer is remembered per kind (-1 not asked yet, 0 no, 1 yes), so the kinds test may
        // depend only on a component's kind, not on its state.
        if (taken < 0) taken = k->kinds(c) ? 1 : 0;
        if (!taken) continue;
        c.pendingIn_ |= k->bit;
        k->pending.push_back(&c);
    }
}

void Scene::settle(KeptList& k) {
    if (k.pending.empty()) return;
    auto& items = k.list.items;
    for (Component* c : k.pending) {
        c->pendingIn_ &= static_cast<uint8_t>(~k.bit);
        const bool want = !c->dead_ && liveForSearch(c) && c->enabled_ && k.accepts(*c);
        // Only the state at this moment counts: a component switched off and on again since the
        // last request changes nothing and adds no edit.
        if (want == ((c->listedIn_ & k.bit) != 0)) continue;
        auto at = std::lower_bound(items.begin(), items.end(), c->sceneKey_,
                                   [](const Component* x, uint64_t key) { return x->sceneKey_ < key; });
        if (want) {
            items.insert(at, c);
            c->listedIn_ |= k.bit;
        } else {
            // Finds the right entry because scene keys are unique and stay as they were when the
            // component was inserted.
            items.erase(at);
            c->listedIn_ &= static_cast<uint8_t>(~k.bit);
        }
        ++k.list.edits;
    }
    k.pending.clear();
}

void Scene::quit() {
    // Fixed beforehand, so components that a quitting hook adds are not called.
    size_t n = quitList_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = quitList_[i];
        if (c->dead_ || !c->created_) continue;
        c->onQuitting();
    }
}

void Scene::end() {
    if (ended_) return;
    ended_ = true;
    // Everything is switched off before anything is marked for destruction, so disabled hooks run
    // while no object has yet been destroyed by this shutdown.
    for (SceneObject* o : roots_)
        if (o->activeInHierarchy()) objectDeactivated(*o);
    // Walking order_ directly works because destroy() only marks and queues; the list itself
    // shrinks in removeDestroyed().
    for (SceneObject* o : order_) destroy(*o);
    removeDestroyed();
    routines_.clear();
}

// Gives the earliest created match among active objects, or null. Templates are not in order_ and
// so are not found.
SceneObject* Scene::findByName(std::string_view n) const {
    for (SceneObject* o : order_)
        if (!o->isDestroyed() && o->activeInHierarchy() && o->name == n) return o;
    return nullptr;
}

SceneObject* Scene::findByTag(std::string_view t) const {
    for (SceneObject* o : order_)
        if (!o->isDestroyed() && o->activeInHierarchy() && o->tag == t) return o;
    return nullptr;
}

std::vector<SceneObject*> Scene::findAllByTag(std::string_view t) const {
    std::vector<SceneObject*> out;
    for (SceneObject* o : order_)
        if (!o->isDestroyed() && o->activeInHierarchy() && o->tag == t) out.push_back(o);
    return out;
}

}  // namespace fp
