// The lifecycle order, routines, delayed calls, copies and handles.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine.h"
#include "platform/registry.h"
#include "support/frames.h"

namespace fp {
namespace {

std::vector<std::string> g_calls;

struct Probe : Component {
    std::string label = "?";
    Handle<SceneObject> ref;
    static void describe(FieldList<Probe>& f) {
        f.add("label", &Probe::label);
        f.add("ref", &Probe::ref);
    }
    void onCreated() override { g_calls.push_back(label + ".created"); }
    void onEnabled() override { g_calls.push_back(label + ".enabled"); }
    void onDisabled() override { g_calls.push_back(label + ".disabled"); }
    void onFirstActive() override { g_calls.push_back(label + ".first"); }
    void onFrame() override { g_calls.push_back(label + ".frame"); }
};

struct Registry : Probe {};

struct Doomed : Component {
    std::string label;
    void onDestroyed() override { g_calls.push_back(label); }
};

struct Ticker : Component {
    std::vector<std::string> log;
    Routine Run(int n) {
        log.push_back("start");
        for (int i = 0; i < n; ++i) {
            co_await wait(0.5);
            log.push_back("tick" + std::to_string(i));
        }
        log.push_back("end");
    }
    Routine DeactivateSelf() {
        log.push_back("before");
        object().setActive(false);
        log.push_back("still running");
        co_await nextFrame();
        log.push_back("must not run");
    }
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls.clear();
        ComponentRegistry::global().add<Probe>("Probe");
        ComponentRegistry::global().add<Registry>("TestRegistry", 0);
        ComponentRegistry::global().add<Ticker>("Ticker");
    }
    Engine engine;
    Scene& scene = engine.newScene("t");
    void frames(int n) { test::frames(engine, n); }
};

TEST_F(SceneTest, SingleInstancesAreCreatedFirstThenObjectsInFileOrder) {
    auto& player = scene.create("player");
    player.add<Probe>().label = "player";
    auto& reg = scene.create("registry");
    reg.add<Registry>().label = "registry";
    auto& off = scene.create("off");
    off.add<Probe>().label = "off";
    off.setActive(false);
    scene.start();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"registry.created", "player.created", "player.enabled", "registry.enabled",
                                                 "player.first", "registry.first"}));
    g_calls.clear();
    off.setActive(true);  // created and enabled inside the call, first-active before the next frame
    EXPECT_EQ(g_calls, (std::vector<std::string>{"off.created", "off.enabled"}));
    frames(1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"off.created", "off.enabled", "off.first", "player.frame", "registry.frame",
                                                 "off.frame"}));
}

// A scene's single instance: of a kind registered as one, found from its creation on (its own
// creation hook included), the one created last when there are several, none once destroyed; a
// plain component of a kind that is not one is never found.
TEST_F(SceneTest, SingleInstanceIsTheScenesOwnFromItsCreationOn) {
    struct Seen : Registry {
        Registry* atCreation = nullptr;
        void onCreated() override { atCreation = scene().single<Registry>(); }
    };
    ComponentRegistry::global().add<Seen>("TestSeenRegistry", 0);
    scene.create("plain").add<Probe>();
    Seen& first = scene.create("registry").add<Seen>();
    EXPECT_EQ(scene.single<Registry>(), nullptr) << "not created yet";
    Engine otherEngine;
    Scene& other = otherEngine.newScene("other");
    Seen& elsewhere = other.create("registry").add<Seen>();
    other.start();
    scene.start();
    EXPECT_EQ(first.atCreation, &first);
    EXPECT_EQ(scene.single<Registry>(), &first);
    EXPECT_EQ(scene.single<Probe>(), &first) << "found as any class it is, never the plain probe";
    EXPECT_EQ(other.single<Registry>(), &elsewhere) << "each scene its own";

    Seen& later = scene.create("registry2").add<Seen>();  // created at once in a started scene
    EXPECT_EQ(scene.single<Seen>(), &later);
    scene.destroy(later.object());
    frames(1);
    EXPECT_EQ(scene.single<Seen>(), nullptr);
    EXPECT_EQ(other.single<Seen>(), &elsewhere);
}

TEST_F(SceneTest, DisabledComponentGetsFirstActiveWhenEnabled) {
    auto& o = scene.create("o");
    auto& p = o.add<Probe>();
    p.label = "p";
    p.setEnabled(false);
    scene.start();
    frames(2);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.created"}));
    p.setEnabled(true);
    frames(1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.created", "p.enabled", "p.first", "p.frame"}));
}

TEST_F(SceneTest, RoutineRunsSynchronouslyToFirstWaitAndStopsWithItsObject) {
    auto& o = scene.create("o");
    auto& t = o.add<Ticker>();
    scene.start();
    t.Run(3);
    EXPECT_EQ(t.log, (std::vector<std::string>{"start"}));
    frames(30);  // 0.5 s
    EXPECT_EQ(t.log.back(), "tick0");
    o.setActive(false);
    frames(120);
    EXPECT_EQ(t.log, (std::vector<std::string>{"start", "tick0"}));
    o.setActive(true);
    frames(120);  // a stopped routine does not come back
    EXPECT_EQ(t.log, (std::vector<std::string>{"start", "tick0"}));
}

TEST_F(SceneTest, RoutineOnInactiveObjectDoesNothingAndSelfDeactivationRunsToNextWait) {
    auto& o = scene.create("o");
    auto& t = o.add<Ticker>();
    scene.start();
    o.setActive(false);
    t.Run(1);
    EXPECT_TRUE(t.log.empty());
    o.setActive(true);
    t.DeactivateSelf();
    frames(3);
    EXPECT_EQ(t.log, (std::vector<std::string>{"before", "still running"}));
}

TEST_F(SceneTest, DisablingTheComponentKeepsItsRoutines) {
    auto& o = scene.create("o");
    auto& t = o.add<Ticker>();
    scene.start();
    t.Run(2);
    t.setEnabled(false);
    frames(61);
    EXPECT_EQ(t.log.back(), "end");
}

TEST_F(SceneTest, RepeatingCallFirstAtOnceThenEveryPeriod) {
    auto& o = scene.create("o");
    auto& p = o.add<Probe>();
    scene.start();
    int n = 0;
    p.callRepeating(0, 1, [&] { ++n; });
    for (int i = 0; i < 5370; ++i) engine.step(1.0 / 60.0);  // 89.5 s
    EXPECT_EQ(n, 90);
}

TEST_F(SceneTest, CopyPointsInsideAndHandlesReadNoneAfterDestroy) {
    auto& tmpl = scene.createTemplate("tmpl");
    auto& child = scene.create("child", &tmpl);
    auto& outside = scene.create("outside");
    auto& p = tmpl.add<Probe>();
    p.label = "copy";
    p.ref = &child;
    auto& q = child.add<Probe>();
    q.label = "copy";
    q.ref = &outside;
    scene.start();
    EXPECT_EQ(scene.findAll<Probe>().size(), 0u);  // templates are never live
    SceneObject& c = scene.copy(tmpl);
    EXPECT_EQ(c.get<Probe>()->ref.get(), c.child(0));
    EXPECT_EQ(c.child(0)->get<Probe>()->ref.get(), &outside);
    Handle<SceneObject> h(c);
    Handle<Probe> hp(c.get<Probe>());
    scene.destroy(c);
    EXPECT_TRUE(h);  // still there until the end of the frame
    frames(1);
    EXPECT_FALSE(h);
    EXPECT_FALSE(hp);
    EXPECT_TRUE(scene.findAll<Probe>().empty());
}

// Searches by kind give scene order (objects as created, then components on the object) across
// every kind that is a T, also for components added later to older objects, and skip what is
// inactive or destroyed.
TEST_F(SceneTest, SearchesByKindKeepSceneOrderAcrossKinds) {
    auto& a = scene.create("a");
    auto& b = scene.create("b", &a);
    auto& c = scene.create("c");
    a.add<Probe>().label = "a";
    c.add<Registry>().label = "c";
    scene.start();
    b.add<Registry>().label = "b";  // added later, on an object older than c
    a.add<Probe>().label = "a2";
    auto labels = [&] {
        std::vector<std::string> out;
        for (Probe* p : scene.findAll<Probe>()) out.push_back(p->label);
        return out;
    };
    EXPECT_EQ(labels(), (std::vector<std::string>{"a", "a2", "b", "c"}));
    EXPECT_EQ(scene.findFirst<Registry>()->label, "b");
    a.setActive(false);  // b with it
    EXPECT_EQ(labels(), (std::vector<std::string>{"c"}));
    EXPECT_EQ(scene.findFirst<Probe>()->label, "c");
    a.setActive(true);
    scene.destroy(b);                // gone from searches at once
    SceneObject& d = scene.copy(c);  // the copy comes last
    d.get<Probe>()->label = "d";
    EXPECT_EQ(labels(), (std::vector<std::string>{"a", "a2", "c", "d"}));
    frames(1);
    EXPECT_EQ(labels(), (std::vector<std::string>{"a", "a2", "c", "d"}));
    EXPECT_EQ(scene.findFirst<Registry>()->label, "c");
}

TEST_F(SceneTest, ObjectsDestroyedTogetherAreToldInTheOrderTheyWereMadeWhereverTheyLieInMemory) {
    scene.start();
    // Objects made after others were freed reuse their memory, at addresses in no particular
    // order: the second round's are told in the order they were made all the same.
    for (int round = 0; round < 2; ++round) {
        std::vector<SceneObject*> made;
        std::vector<std::string> want;
        for (int i = 0; i < 40; ++i) {
            auto& o = scene.create("o");
            o.add<Doomed>().label = std::to_string(round) + "." + std::to_string(i);
            made.push_back(&o);
            want.push_back(std::to_string(round) + "." + std::to_string(i));
        }
        for (size_t i = made.size(); i-- > 0;) scene.destroy(*made[i]);
        g_calls.clear();
        frames(1);
        EXPECT_EQ(g_calls, want) << "round " << round;
    }
}

TEST_F(SceneTest, CopyKeepsTemplateActiveFlag) {
    auto& tmpl = scene.createTemplate("tmpl");
    tmpl.add<Probe>().label = "x";
    tmpl.setActive(false);
    scene.start();
    SceneObject& c = scene.copy(tmpl);
    EXPECT_FALSE(c.activeSelf());
    EXPECT_TRUE(g_calls.empty());
    c.setActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"x.created", "x.enabled"}));
}

TEST_F(SceneTest, WorldPoseKeptOnReparent) {
    auto& a = scene.create("a");
    a.setPosition({1, 2, 3});
    a.setEulerAngles({0, 90, 0});
    auto& b = scene.create("b");
    b.setPosition({1, 2, 4});
    b.setParent(&a);
    EXPECT_NEAR(b.position().z, 4, 1e-5);
    EXPECT_NEAR(b.localPosition().x, -1, 1e-5);  // +z of the world is -x of a yawed parent
    EXPECT_NEAR(a.forward().x, 1, 1e-5);         // a positive yaw takes +z toward +x
}

}  // namespace
}  // namespace fp

namespace fp {
namespace {

// The parent chain walked afresh: what the kept flag must always equal.
bool liveByWalk(const SceneObject& o) {
    if (o.isTemplate()) return false;
    for (const SceneObject* p = &o; p; p = p->parent())
        if (!p->activeSelf()) return false;
    return true;
}

// Every object's kept flag after each change of own flags, parents, copies and destruction, in
// a tree deep enough that a stale flag further down would show.
TEST_F(SceneTest, ActiveInHierarchyFollowsEveryChangeAboveAnObject) {
    auto& a = scene.create("a");
    auto& b = scene.create("b", &a);
    auto& c = scene.create("c", &b);
    auto& d = scene.create("d", &c);
    auto& other = scene.create("other");
    auto& tmpl = scene.createTemplate("tmpl");
    auto& tmplChild = scene.create("tmplChild", &tmpl);
    scene.create("tmplGrandchild", &tmplChild).setActive(false);
    scene.start();
    std::vector<SceneObject*> extra;
    auto check = [&](const char* step) {
        std::vector<SceneObject*> all(scene.objects().begin(), scene.objects().end());
        all.push_back(&tmpl);
        all.push_back(&tmplChild);
        for (SceneObject* o : all) EXPECT_EQ(o->activeInHierarchy(), liveByWalk(*o)) << step << ": " << o->name;
    };
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"off in the middle", [&] { b.setActive(false); }},
        {"off below an off ancestor", [&] { c.setActive(false); }},
        {"middle on, below still off", [&] { b.setActive(true); }},
        {"all on", [&] { c.setActive(true); }},
        {"top off", [&] { a.setActive(false); }},
        {"moved from an off tree to an on root", [&] { c.setParent(&other); }},
        {"moved under an off parent", [&] { other.setParent(&a); }},
        {"made a root again", [&] { c.setParent(nullptr); }},
        {"moved back, world pose ignored", [&] { c.setParent(&b, false); }},
        {"top on", [&] { a.setActive(true); }},
        {"copy of a tree with an off inner object",
         [&] {
             c.setActive(false);
             extra.push_back(&scene.copy(b));
             c.setActive(true);
         }},
        {"copy placed under an off parent",
         [&] {
             other.setActive(false);
             extra.push_back(&scene.copy(b, &other));
         }},
        {"copies of a template, at the root and under a live object",
         [&] {
             extra.push_back(&scene.copy(tmpl));
             extra.push_back(&scene.copy(tmpl, &d));
         }},
        {"parent of the copies turned on", [&] { other.setActive(true); }},
        {"deep object off, then its copy's parent off",
         [&] {
             d.setActive(false);
             extra.front()->setActive(false);
         }},
        {"an object taken out of a doomed parent before the end of the frame",
         [&] {
             scene.destroy(b);
             d.setActive(true);
             d.setParent(&other);
             frames(1);
         }},
        {"its new parent off", [&] { other.setActive(false); }},
        {"children made at run time under live and off parents",
         [&] {
             scene.create("newUnderOff", &other);
             scene.create("newUnderOn", &a);
         }},
    };
    check("start");
    for (const auto& [name, change] : steps) {
        change();
        check(name);
    }
    EXPECT_TRUE(d.activeSelf());
    EXPECT_FALSE(d.activeInHierarchy());
    EXPECT_FALSE(tmplChild.activeInHierarchy());
}

TEST_F(SceneTest, KeptListMatchesASearchAfterEveryChange) {
    // Probes (Registry ones too) whose label is not "skip"; Tickers never.
    const Scene::ComponentTest kinds = [](const Component& c) { return dynamic_cast<const Probe*>(&c) != nullptr; };
    const Scene::ComponentTest accepts = [](const Component& c) { return static_cast<const Probe&>(c).label != "skip"; };
    auto& a = scene.create("a");
    auto& b = scene.create("b", &a);
    auto& c = scene.create("c", &b);
    auto& other = scene.create("other");
    auto& tmpl = scene.createTemplate("tmpl");
    tmpl.add<Probe>().label = "t";
    scene.create("tmplChild", &tmpl).add<Registry>().label = "tc";
    a.add<Probe>().label = "a";
    b.add<Ticker>();
    b.add<Probe>().label = "b";
    c.add<Registry>().label = "c";
    other.add<Probe>().label = "skip";
    auto check = [&](const char* step) {
        std::vector<Component*> want;
        for (Probe* p : scene.findAll<Probe>())
            if (p->enabled() && p->label != "skip") want.push_back(p);
        const Scene::LiveList& kept = scene.liveList(kinds, accepts);
        EXPECT_EQ(kept.items, want) << step;
    };
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"switched off before the start", [&] { b.setActive(false); }},
        {"started", [&] { scene.start(); }},
        {"on again", [&] { b.setActive(true); }},
        {"top off, the subtree with it", [&] { a.setActive(false); }},
        {"top on", [&] { a.setActive(true); }},
        {"a component disabled", [&] { b.get<Probe>()->setEnabled(false); }},
        {"enabled under an off parent",
         [&] {
             a.setActive(false);
             b.get<Probe>()->setEnabled(true);
         }},
        {"moved out to a live root", [&] { c.setParent(&other); }},
        {"moved back under the off tree", [&] { c.setParent(&b); }},
        {"added later to an older object",
         [&] {
             a.setActive(true);
             a.add<Registry>().label = "a2";
             other.add<Probe>().label = "o2";
         }},
        {"a refused one becomes accepted at its next change",
         [&] {
             Probe* p = other.get<Probe>();
             p->label = "other";
             p->setEnabled(false);
             p->setEnabled(true);
         }},
        {"copies of a template and of a live tree",
         [&] {
             scene.copy(tmpl);
             scene.copy(tmpl, &c);
             scene.copy(b, &other);
         }},
        {"an inactive copy, then switched on",
         [&] {
             tmpl.setActive(false);
             SceneObject& off = scene.copy(tmpl);
             check("inactive copy");
             off.setActive(true);
         }},
        {"a parent destroyed: its children searchable until the end of the frame", [&] { scene.destroy(b); }},
        {"the end of the frame", [&] { frames(1); }},
        {"everything destroyed",
         [&] {
             for (SceneObject* o : scene.objects()) scene.destroy(*o);
             frames(1);
         }},
    };
    check("made before the start");
    for (const auto& [name, change] : steps) {
        change();
        check(name);
    }
    EXPECT_TRUE(scene.liveList(kinds, accepts).items.empty());
}

// Frame hooks run in the order components joined the scene, each one that is live when its turn
// comes: a hook that switches later components off or back on, or an earlier one on, or adds one,
// changes this frame only for those still to come.
struct Switcher : Component {
    std::string label;
    std::vector<std::string>* log = nullptr;
    std::function<void()> action;
    void onFrame() override {
        log->push_back(label);
        if (action) std::exchange(action, nullptr)();
    }
};

TEST_F(SceneTest, FrameHooksSeeSwitchesMadeByEarlierHooksOfTheSameFrame) {
    ComponentRegistry::global().add<Switcher>("Switcher");
    std::vector<std::string> log;
    std::vector<Switcher*> s;
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        auto& o = scene.create(name);
        auto& w = o.add<Switcher>();
        w.label = name;
        w.log = &log;
        s.push_back(&w);
    }
    scene.start();
    frames(1);
    s[3]->setEnabled(false);
    s[0]->object().setActive(false);
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "d", "e", "b", "c", "e"}));
    log.clear();
    s[1]->action = [&] {
        s[0]->object().setActive(true);                     // earlier: next frame
        s[2]->setEnabled(false);                            // later: skipped now
        s[3]->setEnabled(true);                             // later, first-active done before: runs now
        auto& late = scene.create("late").add<Switcher>();  // joins: next frame
        late.label = "late";
        late.log = &log;
    };
    s[4]->action = [&] { s[2]->setEnabled(true); };  // already passed: next frame
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "d", "e"}));
    log.clear();
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "d", "e", "late"}));
}

// The kept world pose of a deep child after every kind of change above it, each read right
// after the change (a stale pose would be the one read before).
TEST_F(SceneTest, WorldPoseOfAChildFollowsChangesAboveIt) {
    auto& a = scene.create("a");
    auto& b = scene.create("b", &a);
    auto& c = scene.create("c", &b);
    auto& other = scene.create("other");
    other.setPosition({-4, 1, 2});
    other.setEulerAngles({0, 30, 0});
    c.setLocalPosition({0.5f, 0.25f, 1});
    auto expectFresh = [&](const char* step) {
        Vec3 p = c.localPosition();
        std::vector<const SceneObject*> chain{&c};
        for (const SceneObject* o = c.parent(); o; o = o->parent()) {
            p = o->localPosition() + o->localRotation() * scaleComponents(o->localScale(), p);
            chain.push_back(o);
        }
        Quat r = chain.back()->localRotation();  // composed from the top down, as the scene does
        for (size_t i = chain.size() - 1; i-- > 0;) r = r * chain[i]->localRotation();
        const Vec3 got = c.position();
        const Quat gotR = c.rotation();
        EXPECT_TRUE(got.x == p.x && got.y == p.y && got.z == p.z) << step;
        EXPECT_TRUE(gotR.x == r.x && gotR.y == r.y && gotR.z == r.z && gotR.w == r.w) << step;
    };
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"top moved",
         [&] {
             a.setPosition({1, 2, 3});
         }},
        {"top turned",
         [&] {
             a.setEulerAngles({0, 90, 0});
         }},
        {"top scaled",
         [&] {
             a.setLocalScale({2, 1, 0.5f});
         }},
        {"middle moved locally",
         [&] {
             b.setLocalPosition({0, 1, -2});
         }},
        {"middle turned",
         [&] {
             b.rotateBy({10, 0, 20});
         }},
        {"middle looks somewhere",
         [&] {
             b.lookAt({5, 0, 5});
         }},
        {"child moved in the world",
         [&] {
             c.setPosition({3, 3, 3});
         }},
        {"middle reparented keeping its pose", [&] { b.setParent(&other); }},
        {"middle reparented as is", [&] { b.setParent(&a, false); }},
        {"middle made a root", [&] { b.setParent(nullptr); }},
        {"child moved under another parent", [&] { c.setParent(&other, false); }},
        {"new parent turned", [&] { other.setRotation(Quat::euler(0, -45, 5)); }},
    };
    expectFresh("start");
    for (const auto& [name, change] : steps) {
        c.position();  // kept from here on
        c.rotation();
        const unsigned version = c.transformVersion();
        change();
        expectFresh(name);
        // Bodies and agents tell a teleport by the version: any change above counts.
        EXPECT_NE(c.transformVersion(), version) << name;
    }
    // Changes off the chain leave the version and the kept pose alone.
    const unsigned version = c.transformVersion();
    a.setPosition({7, 7, 7});
    b.setLocalScale({3, 3, 3});
    EXPECT_EQ(c.transformVersion(), version);
    expectFresh("changes off the chain");
}

// A change above is carried down only as far as poses were read since the last one: a part read
// again, or one put under a part nobody read, must still follow every later change.
TEST_F(SceneTest, KeptPoseFollowsChangesAfterPartsBelowWereReadAgain) {
    auto freshPosition = [](const SceneObject& o) {
        Vec3 p = o.localPosition();
        for (const SceneObject* u = o.parent(); u; u = u->parent())
            p = u->localPosition() + u->localRotation() * scaleComponents(u->localScale(), p);
        return p;
    };
    auto& top = scene.create("top");
    auto& mid = scene.create("mid", &top);
    auto& leaf = scene.create("leaf", &mid);
    leaf.setLocalPosition({1, 0, 0});
    leaf.position();
    top.setPosition({1, 2, 3});  // walks down to the leaf
    mid.position();              // only the middle is read again
    top.setEulerAngles({0, 90, 0});
    EXPECT_TRUE(leaf.position() == freshPosition(leaf));
    // A part nobody read gains a child, which is read; the next change above must reach it.
    auto& bare = scene.create("bare", &top);
    top.setPosition({-2, 0, 4});  // bare has no children yet: nothing to walk below it
    auto& late = scene.create("late", &bare);
    late.setLocalPosition({0, 0, 2});
    const Vec3 before = late.position();
    const unsigned version = late.transformVersion();
    top.setPosition({5, 5, 5});
    EXPECT_FALSE(late.position() == before);
    EXPECT_TRUE(late.position() == freshPosition(late));
    EXPECT_NE(late.transformVersion(), version);
}

// setPose lands exactly where setPosition then setRotation would, under a turned, scaled parent.
TEST_F(SceneTest, SetPoseMatchesSettingPositionThenRotation) {
    auto& top = scene.create("top");
    top.setPosition({1, -2, 3});
    top.setEulerAngles({10, 35, -5});
    top.setLocalScale({2, 0.5f, 1.5f});
    auto& one = scene.create("one", &top);
    auto& both = scene.create("both", &top);
    auto& below = scene.create("below", &both);
    below.setLocalPosition({0, 1, 0});
    const Vec3 p{4, 0.25f, -7};
    const Quat q = Quat::euler(0, 120, 15);
    one.setPosition(p);
    one.setRotation(q);
    below.position();  // kept before the change
    const unsigned version = below.transformVersion();
    both.setPose(p, q);
    EXPECT_TRUE(both.localPosition() == one.localPosition());
    EXPECT_TRUE(both.localRotation() == one.localRotation());
    EXPECT_NE(below.transformVersion(), version);
    EXPECT_TRUE(below.position() == both.toWorld({0, 1, 0}));
}

}  // namespace
}  // namespace fp
