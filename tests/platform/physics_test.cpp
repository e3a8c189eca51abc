// Contacts, bodies, layers and the character's blocking by static geometry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/visuals.h"

namespace fp {
namespace {

int g_step = 0;
std::vector<std::string> g_events;

// Counts physics steps; added first, so it runs before everything else in a step.
struct StepCounter : Component {
    void onPhysicsStep() override { ++g_step; }
};

// Writes every contact its object hears as "<step> <what> <self> <other>".
struct ContactLog : Component {
    void note(const char* what, Volume& other) {
        g_events.push_back(std::to_string(g_step) + " " + what + " " + object().name + " " + other.object().name);
    }
    void onEntered(Volume& o) override { note("entered", o); }
    void onStays(Volume& o) override { note("stays", o); }
    void onLeft(Volume& o) override { note("left", o); }
    void onCollided(Volume& o) override { note("collided", o); }
};

// Moves its object by `stepMove` at every physics step (a teleport, as a tween does).
struct Walker : Component {
    Vec3 stepMove{};
    void onPhysicsStep() override { object().setPosition(object().position() + stepMove); }
};

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_step = 0;
        g_events.clear();
        scene.create("clock").add<StepCounter>();
    }
    Engine engine;
    Scene& scene = engine.newScene("physics");

    Volume& volume(const std::string& name, Vec3 pos, Volume::Shape shape, bool trigger, bool log = true) {
        auto& o = scene.create(name);
        o.setPosition(pos);
        auto& v = o.add<Volume>();
        v.shape = shape;
        v.isTrigger = trigger;
        if (log) o.add<ContactLog>();
        return v;
    }
    // Whole physics steps, in frames of 1/60 s (three steps every five frames).
    void steps(int n) {
        int target = g_step + n;
        for (int frame = 0; g_step < target && frame < 2 * n + 2; ++frame) engine.step(1.0 / 60.0);
        ASSERT_EQ(g_step, target) << "the scene has no step counter";
    }
    std::vector<std::string> eventsOf(const std::string& self) const {
        std::vector<std::string> out;
        for (const auto& e : g_events)
            if (e.find(" " + self + " ") != std::string::npos) out.push_back(e);
        return out;
    }
    size_t count(const std::string& what) const {
        size_t n = 0;
        for (const auto& e : g_events) n += e.find(what) != std::string::npos;
        return n;
    }
};

TEST_F(PhysicsTest, BodyWalkingThroughTriggerGetsEnteredStaysLeftInOrder) {
    volume("zone", {0, 0, 0}, Volume::Shape::Box, true).size = {2, 2, 2};
    Volume& walker = volume("walker", {-2.05f, 0, 0}, Volume::Shape::Sphere, false);
    walker.object().add<Body>().isKinematic = true;
    walker.object().add<Walker>().stepMove = {0.1f, 0, 0};
    scene.start();
    steps(40);
    // Overlap while |x| < 1.5: x = -2.05 + 0.1 k from step 6 to step 35.
    std::vector<std::string> expected{"6 entered walker zone"};
    for (int k = 6; k <= 35; ++k) expected.push_back(std::to_string(k) + " stays walker zone");
    expected.push_back("36 left walker zone");
    EXPECT_EQ(eventsOf("walker"), expected);
    // Both objects hear each pair, the lower-created volume's object first.
    ASSERT_GE(g_events.size(), 2u);
    EXPECT_EQ(g_events[0], "6 entered zone walker");
    EXPECT_EQ(g_events[1], "6 entered walker zone");
    EXPECT_EQ(count("left"), 2u);
}

TEST_F(PhysicsTest, TriggersCompareShapesNotBoundingBoxes) {
    // Each case stands far from the others: a trigger at its origin (a box of 2 unless said
    // otherwise; spheres of radius 0.5, capsules 0.5 by 2 upright) meets the second shape.
    struct Case {
        const char* name;
        Volume::Shape shape;
        Vec3 offset;
        Vec3 euler;  // of the first
        bool touches;
        Volume::Shape first = Volume::Shape::Box;
    };
    const std::vector<Case> cases{
        {"sphere-off-corner", Volume::Shape::Sphere, {1.4f, 0, 1.4f}, {}, false},  // boxes meet, shapes do not
        {"sphere-at-corner", Volume::Shape::Sphere, {1.3f, 0, 1.3f}, {}, true},
        {"sphere-inside", Volume::Shape::Sphere, {0.2f, 0, 0}, {}, true},
        {"capsule-off-edge", Volume::Shape::Capsule, {1.4f, 1.9f, 0}, {}, false},  // lower cap 0.57 from the edge
        {"box-turned-45", Volume::Shape::Box, {1.85f, 0, 0}, {0, 45, 0}, true},    // its corner reaches 1.41
        {"box-square", Volume::Shape::Box, {1.85f, 0, 0}, {}, false},
        {"hull-touching", Volume::Shape::Hull, {1.45f, 0, 0}, {}, true},
        {"spheres-apart", Volume::Shape::Sphere, {0.7f, 0, 0.72f}, {}, false, Volume::Shape::Sphere},
        {"spheres-meeting", Volume::Shape::Sphere, {0.7f, 0, 0.7f}, {}, true, Volume::Shape::Sphere},
        {"sphere-off-capsule-cap", Volume::Shape::Sphere, {0.9f, 1.3f, 0}, {}, false, Volume::Shape::Capsule},
        {"sphere-at-capsule-cap", Volume::Shape::Sphere, {0.9f, 0.9f, 0}, {}, true, Volume::Shape::Capsule},
        {"capsules-crossed", Volume::Shape::Capsule, {0.9f, 0, 0}, {0, 0, 90}, true, Volume::Shape::Capsule},
        {"capsules-parallel-apart", Volume::Shape::Capsule, {1.05f, 0.5f, 0}, {}, false, Volume::Shape::Capsule},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        Vec3 base{static_cast<float>(i) * 20, 0, 0};
        Volume& first = volume(std::string("first:") + cases[i].name, base, cases[i].first, true);
        first.size = {2, 2, 2};
        first.object().setEulerAngles(cases[i].euler);
        Volume& other = volume(cases[i].name, base + cases[i].offset, cases[i].shape, false);
        if (cases[i].shape == Volume::Shape::Hull) other.object().add<Visual>().size = {1, 1, 1};
    }
    scene.start();
    steps(1);
    for (const auto& c : cases) {
        bool entered = !eventsOf(c.name).empty() && eventsOf(c.name)[0].find("entered") != std::string::npos;
        EXPECT_EQ(entered, c.touches) << c.name;
    }
}

TEST_F(PhysicsTest, SwitchedOffVolumeIsForgottenWithoutLeftAndEntersAgainWhenOn) {
    Volume& zone = volume("zone", {0, 0, 0}, Volume::Shape::Box, true);
    zone.size = {4, 2, 4};
    Volume& standing = volume("standing", {0, 0, 0}, Volume::Shape::Capsule, false);
    standing.object().add<Body>().isKinematic = true;
    scene.start();
    steps(2);
    EXPECT_EQ(eventsOf("standing"),
              (std::vector<std::string>{"1 entered standing zone", "1 stays standing zone", "2 stays standing zone"}));

    g_events.clear();
    zone.setEnabled(false);
    steps(3);
    EXPECT_TRUE(g_events.empty()) << g_events.front();
    EXPECT_TRUE(physicsOf(scene).overlapping(standing).empty());

    zone.setEnabled(true);  // over the standing body: entered at the next step
    steps(1);
    EXPECT_EQ(eventsOf("standing"), (std::vector<std::string>{"6 entered standing zone", "6 stays standing zone"}));

    // Deactivating the standing object likewise sends nothing; reactivating enters again.
    g_events.clear();
    standing.object().setActive(false);
    steps(2);
    EXPECT_TRUE(g_events.empty());
    standing.object().setActive(true);
    steps(1);
    EXPECT_EQ(eventsOf("standing"), (std::vector<std::string>{"9 entered standing zone", "9 stays standing zone"}));
}

// Switches volumes and objects off, destroys and adds, from inside its contact calls.
struct Meddler : Component {
    Handle<SceneObject> victim;
    bool addVolume = false;
    void onEntered(Volume&) override {
        if (SceneObject* v = victim.get()) v->setActive(false);
        scene().destroy(object());
        if (addVolume) {
            auto& fresh = scene().create("fresh");
            fresh.add<Volume>().isTrigger = true;
            fresh.add<ContactLog>();
            addVolume = false;
        }
    }
};

TEST_F(PhysicsTest, CallbacksMayDeactivateDestroyAndAddVolumes) {
    // The meddler's volume is the oldest: its object hears first and switches the victim off, so
    // the victim hears nothing of the step's entries.
    Volume& meddler = volume("meddler", {0, 0, 0}, Volume::Shape::Box, true, false);
    auto& m = meddler.object().add<Meddler>();
    m.addVolume = true;
    Volume& victim = volume("victim", {0, 0, 0}, Volume::Shape::Sphere, false);
    volume("bystander", {0.2f, 0, 0}, Volume::Shape::Sphere, true);
    m.victim = &victim.object();
    scene.start();
    steps(1);
    EXPECT_TRUE(eventsOf("victim").empty());
    // The bystander's pair with the meddler is delivered: the meddler is destroyed only at the end
    // of the frame. The new volume stands on the bystander and enters at the next step.
    steps(3);
    EXPECT_FALSE(scene.findByName("meddler"));
    EXPECT_EQ(eventsOf("fresh").at(0), "2 entered fresh bystander");
    EXPECT_EQ(count("left"), 0u);
}

TEST_F(PhysicsTest, CollisionMatrixKeepsCarriedNotesAwayFromThrownOnes) {
    PhysicsWorld& world = physicsOf(scene);
    world.setLayersCollide(10, 6, false);
    EXPECT_FALSE(world.layersCollide(6, 10));
    EXPECT_TRUE(world.layersCollide(6, 6));

    Volume& ground = volume("ground", {0, -0.5f, 0}, Volume::Shape::Box, false);
    ground.size = {20, 1, 20};
    ground.object().layer = 6;
    auto note = [&](const std::string& name, float x, int layer) -> Body& {
        Volume& v = volume(name, {x, 1, 0}, Volume::Shape::Sphere, false);
        v.radius = 0.25f;
        v.object().layer = layer;
        return v.object().add<Body>();
    };
    note("carried", 0, 10);
    note("thrown", 3, 6);
    Volume& pickup = volume("pickup", {6, 1.5f, 0}, Volume::Shape::Box, true);
    pickup.object().layer = 6;
    volume("stacked", {6, 1.5f, 0}, Volume::Shape::Sphere, true).object().layer = 10;
    scene.start();
    steps(60);
    EXPECT_LT(scene.findByName("carried")->position().y, -1.0f);  // fell through
    EXPECT_NEAR(scene.findByName("thrown")->position().y, 0.25f, 0.02f);
    EXPECT_EQ(eventsOf("carried"), std::vector<std::string>{});
    EXPECT_EQ(count("collided thrown ground"), 1u);
    EXPECT_TRUE(eventsOf("stacked").empty());

    // The layer is read at every step: the thrown note moved to layer 10 drops through the ground.
    scene.findByName("thrown")->layer = 10;
    steps(30);
    EXPECT_LT(scene.findByName("thrown")->position().y, -0.5f);

    // And the matrix may change at run time: the trigger pair appears at the next step.
    world.setLayersCollide(6, 10, true);
    steps(1);
    EXPECT_EQ(eventsOf("stacked").at(0), std::to_string(g_step) + " entered stacked pickup");
}

TEST_F(PhysicsTest, PairsAreFoundWhereverAndHoweverAVolumeComesNear) {
    // A sphere trigger (radius 0.5) apart from a box trigger of 2 meets it at the step after the
    // change, and stays until the change is undone.
    struct Case {
        const char* name;
        Vec3 zoneAt;
        Vec3 zoneSize;
        enum { Jump, Grow, Layer } change;
    };
    const std::vector<Case> cases{
        {"jump across many cells", {-7.9f, 0, -0.1f}, {2, 2, 2}, Case::Jump},
        {"jump into a zone wider than the grid's reach", {-300, 0, 300}, {400, 2, 400}, Case::Jump},
        {"grown in place", {-7.9f, 0, -0.1f}, {2, 2, 2}, Case::Grow},
        {"moved to a layer that touches", {-7.9f, 0, -0.1f}, {2, 2, 2}, Case::Layer},
    };
    for (const auto& c : cases) {
        SetUp();
        Engine e;
        Scene& s = e.newScene("grid");
        s.create("clock").add<StepCounter>();
        physicsOf(s).setLayersCollide(3, 0, false);
        auto& zone = s.create("zone");
        zone.setPosition(c.zoneAt);
        zone.add<Volume>().size = c.zoneSize;
        zone.get<Volume>()->isTrigger = true;
        auto& ball = s.create("ball");
        ball.setPosition(c.change == Case::Jump ? Vec3{500, 0, -500} : c.zoneAt + Vec3{0, 0, 1.3f});
        auto& v = ball.add<Volume>();
        v.shape = Volume::Shape::Sphere;
        v.isTrigger = true;
        if (c.change == Case::Grow) v.radius = 0.1f;
        if (c.change == Case::Layer) ball.layer = 3;
        ball.add<ContactLog>();
        s.start();
        auto stepOnce = [&] {
            for (int target = g_step + 1; g_step < target;) e.step(1.0 / 60.0);
        };
        for (int i = 0; i < 3; ++i) stepOnce();
        auto apply = [&](bool on) {
            switch (c.change) {
                case Case::Jump: ball.setPosition(on ? c.zoneAt + Vec3{0, 0, 1.2f} : Vec3{500, 0, -500}); break;
                case Case::Grow: v.radius = on ? 0.5f : 0.1f; break;
                case Case::Layer: ball.layer = on ? 0 : 3; break;
            }
        };
        apply(true);
        stepOnce();
        const int began = g_step;
        stepOnce();
        apply(false);
        stepOnce();
        stepOnce();
        const std::string at = std::to_string(began);
        EXPECT_EQ(eventsOf("ball"), (std::vector<std::string>{at + " entered ball zone", at + " stays ball zone",
                                                              std::to_string(began + 1) + " stays ball zone",
                                                              std::to_string(began + 2) + " left ball zone"}))
            << c.name;
    }
}

TEST_F(PhysicsTest, ThrownBodyGetsForceAndTorqueForOneStepThenFallsUnderGravity) {
    Volume& ground = volume("ground", {0, -0.5f, 0}, Volume::Shape::Box, false);
    ground.size = {40, 1, 40};
    Volume& coin = volume("coin", {0, 1, 0}, Volume::Shape::Box, false);
    coin.size = {0.5f, 0.1f, 0.3f};
    Body& body = coin.object().add<Body>();
    body.mass = 0.5f;
    body.angularDrag = 0;
    scene.start();
    const Vec3 force{175 * 0.3f, 175 * 1.2f, 175 * -0.2f};
    body.addForce(force);
    body.addTorque({75 * 0.1f, 75 * 1.2f, 75 * -0.4f});
    steps(1);
    const float dt = 0.02f, g = -9.81f;
    Vec3 v1 = body.velocity();
    EXPECT_NEAR(v1.x, force.x / 0.5f * dt, 1e-3f);
    EXPECT_NEAR(v1.y, (force.y / 0.5f + g) * dt, 1e-3f);
    EXPECT_NEAR(v1.z, force.z / 0.5f * dt, 1e-3f);
    Vec3 w1 = body.angularVelocity();
    EXPECT_GT(w1.length(), 1.0f);
    steps(1);  // the force is gone: only gravity acts
    EXPECT_NEAR(body.velocity().x, v1.x, 1e-3f);
    EXPECT_NEAR(body.velocity().y, v1.y + g * dt, 1e-3f);
    EXPECT_GT(coin.object().position().y, 1.0f);  // the pose is written back to the object
    EXPECT_GT(angleBetween(coin.object().rotation(), Quat{}), 1.0f);

    float highest = 0;
    for (int i = 0; i < 200; ++i) {
        steps(1);
        highest = std::max(highest, coin.object().position().y);
    }
    EXPECT_GT(highest, 2.0f);
    EXPECT_LT(coin.object().position().y, 0.5f);  // came down onto the ground and lies there
    EXPECT_GT(coin.object().position().y, -0.01f);
    EXPECT_GT(coin.object().position().x, 1.0f);
    EXPECT_GE(count("collided coin ground"), 1u);
}

// A body lying still long enough sleeps; a push, a set position, its support going away or a
// solid moved into it wakes it.
TEST_F(PhysicsTest, RestingBodyWakesWhenPushedMovedOrUnsupported) {
    Volume& ground = volume("ground", {0, -0.5f, 0}, Volume::Shape::Box, false, false);
    ground.size = {40, 1, 40};
    Volume& shelf = volume("shelf", {5, 0.5f, 0}, Volume::Shape::Box, false, false);
    shelf.size = {1, 1, 1};
    Volume& pusher = volume("pusher", {-5, 0.5f, 3}, Volume::Shape::Box, false, false);
    Body* notes[3];
    for (int i = 0; i < 3; ++i) {
        Volume& v = volume("note" + std::to_string(i), {i == 2 ? 5.0f : static_cast<float>(-5 + 2 * i), i == 2 ? 1.06f : 0.06f, 0},
                           Volume::Shape::Box, false, false);
        v.size = {0.5f, 0.1f, 0.3f};
        notes[i] = &v.object().add<Body>();
    }
    scene.start();
    steps(250);  // five seconds: all at rest
    for (Body* b : notes) EXPECT_EQ(b->velocity().lengthSquared(), 0.0f) << b->object().name;

    notes[0]->addForce({0, 0, 60}, Body::ForceMode::Impulse);
    notes[1]->object().setPosition({-3, 2, 0});
    shelf.object().setActive(false);
    steps(10);
    EXPECT_GT(notes[0]->object().position().z, 0.5f);
    EXPECT_LT(notes[1]->object().position().y, 1.9f);
    EXPECT_LT(notes[2]->object().position().y, 1.0f);

    steps(250);
    const Vec3 before = notes[0]->object().position();
    pusher.object().setPosition(before + Vec3{0, 0.45f, 0});  // a solid put onto it shoves it aside
    steps(10);
    EXPECT_GT(distance(notes[0]->object().position(), before), 0.01f);
}

TEST_F(PhysicsTest, VolumesAddedAtRunTimeAndHullsOfCarriedChildrenFallAsOneBody) {
    // A padlock: a body part under a ring; both get hull volumes, then the ring a body.
    Volume& ground = volume("ground", {0, -0.5f, 0}, Volume::Shape::Box, false);
    ground.size = {20, 1, 20};
    auto& ring = scene.create("ring");
    ring.setPosition({0, 3, 0});
    ring.add<Visual>().size = {1, 0.2f, 1};
    auto& lockBody = scene.create("lockBody", &ring);
    lockBody.setLocalPosition({0, -0.5f, 0});
    lockBody.add<Visual>().size = {0.6f, 0.6f, 0.3f};
    scene.start();
    steps(2);
    for (SceneObject* o : {&ring, &lockBody}) o->add<Volume>().shape = Volume::Shape::Hull;
    ring.add<Body>();
    steps(100);
    // Resting with the lower part on the ground: the two hulls keep their places.
    EXPECT_NEAR(lockBody.position().y - ring.position().y, -0.5f, 0.05f);
    EXPECT_LT(ring.position().y, 1.0f);
    EXPECT_GT(lockBody.position().y, -0.05f);
}

TEST_F(PhysicsTest, BodiesLoseTheirPartsWhenChildrenLeaveOrDieAndScenesEndWithLiveBodies) {
    Volume& ground = volume("ground", {0, -0.5f, 0}, Volume::Shape::Box, false);
    ground.size = {20, 1, 20};
    auto& crate = scene.create("crate");
    crate.setPosition({0, 4, 0});
    crate.add<Body>();
    auto part = [&](const char* name, float x) -> SceneObject& {
        auto& o = scene.create(name, &crate);
        o.setLocalPosition({x, 0, 0});
        o.add<Volume>().size = {0.5f, 0.5f, 0.5f};
        o.add<ContactLog>();
        return o;
    };
    SceneObject& left = part("left", -1);
    SceneObject& right = part("right", 1);
    scene.start();
    steps(10);
    EXPECT_LT(crate.position().y, 4.0f);
    // Taken off the body, a part stays where it was let go: it is static geometry now.
    left.setParent(nullptr);
    Vec3 letGo = left.position();
    scene.destroy(right);
    steps(100);
    EXPECT_EQ(left.position(), letGo);
    EXPECT_LT(crate.position().y, -5.0f);  // nothing solid left on it: it falls through the ground
    EXPECT_TRUE(eventsOf("right").empty());
    // Ending the scene with live bodies and volumes, then starting another, is clean.
    Scene& next = engine.newScene("next");
    next.create("clock").add<StepCounter>();
    next.create("late").add<Volume>().isTrigger = true;
    next.create("mover").add<Body>();
    steps(5);
    EXPECT_LT(next.findByName("mover")->position().y, 0.0f);
}

TEST_F(PhysicsTest, CharacterStopsAtSolidStaticGeometryOnly) {
    struct Case {
        const char* name;
        enum { SolidVolume, TriggerVolume, SolidVisual, LowKerb, DynamicBody } kind;
        bool blocks;
    };
    const std::vector<Case> cases{
        {"solid volume", Case::SolidVolume, true},
        {"trigger", Case::TriggerVolume, false},
        {"solid visual", Case::SolidVisual, true},
        {"kerb under the step height", Case::LowKerb, false},
        {"volume of a dynamic body", Case::DynamicBody, false},
    };
    for (const auto& c : cases) {
        Engine e;
        Scene& s = e.newScene("walk");
        auto& stick = s.create("joystick");
        stick.add<Joystick>();
        auto& hero = s.create("hero");
        auto& move = hero.add<MoveController>();
        // A wall 1 thick whose near face is at x = 3, from the ground up.
        auto& wall = s.create("wall");
        wall.setPosition({3.5f, c.kind == Case::LowKerb ? 0.1f : 1, 0});
        if (c.kind == Case::SolidVisual) {
            auto& vis = wall.add<Visual>();
            vis.size = {1, 2, 10};
            vis.solid = true;
        } else {
            auto& v = wall.add<Volume>();
            v.size = c.kind == Case::LowKerb ? Vec3{1, 0.2f, 10} : Vec3{1, 2, 10};
            v.isTrigger = c.kind == Case::TriggerVolume;
            if (c.kind == Case::DynamicBody) wall.add<Body>().useGravity = false;
        }
        s.start();
        // Up on the stick walks along the camera's yaw: hold it so that the walk is toward +x.
        Vec3 toward = Quat::euler(0, -kYawWithoutCamera, 0) * Vec3{1, 0, 0.3f}.normalized();
        e.input().stickHeld = true;
        e.input().stick = {toward.x, toward.z};
        for (int i = 0; i < 120; ++i) e.step(1.0 / 60.0);
        Vec3 p = hero.position();
        if (c.blocks) {
            EXPECT_NEAR(p.x, 3 - move.radius, 0.01f) << c.name;
            EXPECT_GT(p.z, 2.0f) << c.name << ": slides along the wall";
        } else {
            EXPECT_GT(p.x, 5.0f) << c.name;
        }
    }
}

TEST_F(PhysicsTest, CharacterMeetsGeometryAsItIsAfterRunTimeChanges) {
    // The wall of the test above changes while the character walks toward it.
    struct Case {
        const char* name;
        enum { AddedLater, Deactivated, Destroyed, Disabled, Moved, Widened, TurnedTrigger, TurnedSolid } change;
        float stopsAt;  // the wall's near face, or 0 when the character walks on
    };
    const std::vector<Case> cases{
        {"added after the start", Case::AddedLater, 3},
        {"deactivated", Case::Deactivated, 0},
        {"destroyed", Case::Destroyed, 0},
        {"switched off", Case::Disabled, 0},
        {"moved further", Case::Moved, 4.5f},
        {"widened in place", Case::Widened, 2.5f},
        {"made a trigger", Case::TurnedTrigger, 0},
        {"a trigger made solid", Case::TurnedSolid, 3},
    };
    for (const auto& c : cases) {
        Engine e;
        Scene& s = e.newScene("walk");
        s.create("joystick").add<Joystick>();
        auto& hero = s.create("hero");
        auto& move = hero.add<MoveController>();
        // Its own volume, as in the game (the scene has a physics world, which keeps what the
        // slide found between moves); the character's own subtree never blocks it.
        hero.add<Volume>().shape = Volume::Shape::Capsule;
        auto makeWall = [&] {
            auto& wall = s.create("wall");
            wall.setPosition({3.5f, 1, 0});
            if (c.change == Case::TurnedTrigger || c.change == Case::TurnedSolid) {
                auto& v = wall.add<Volume>();
                v.size = {1, 2, 10};
                v.isTrigger = c.change == Case::TurnedSolid;
            } else {
                auto& vis = wall.add<Visual>();
                vis.size = {1, 2, 10};
                vis.solid = true;
            }
            return &wall;
        };
        SceneObject* wall = c.change == Case::AddedLater ? nullptr : makeWall();
        s.start();
        Vec3 toward = Quat::euler(0, -kYawWithoutCamera, 0) * Vec3{1, 0, 0.3f}.normalized();
        e.input().stickHeld = true;
        e.input().stick = {toward.x, toward.z};
        for (int i = 0; i < 120; ++i) {
            if (i == 10) {
                switch (c.change) {
                    case Case::AddedLater: makeWall(); break;
                    case Case::Deactivated: wall->setActive(false); break;
                    case Case::Destroyed: s.destroy(*wall); break;
                    case Case::Disabled: wall->get<Visual>()->setEnabled(false); break;
                    case Case::Moved: wall->setPosition({5, 1, 0}); break;
                    case Case::Widened: wall->get<Visual>()->size.x = 2; break;
                    case Case::TurnedTrigger: wall->get<Volume>()->isTrigger = true; break;
                    case Case::TurnedSolid: wall->get<Volume>()->isTrigger = false; break;
                }
            }
            e.step(1.0 / 60.0);
        }
        Vec3 p = hero.position();
        if (c.stopsAt > 0) EXPECT_NEAR(p.x, c.stopsAt - move.radius, 0.01f) << c.name;
        else EXPECT_GT(p.x, 5.0f) << c.name;
    }
}

}  // namespace
}  // namespace fp
