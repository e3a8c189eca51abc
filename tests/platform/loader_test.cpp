// Scene and prefab files: every kind of designer field, prefab instances and templates, and the
// files the loader refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/loader.h"
#include "platform/physics.h"
#include "platform/registry.h"

namespace fp {
namespace {
// Loads scene and prefab files through the engine's loader and checks the objects, references and
// error messages that come out. Two test components and a record describe their fields to the
// registry, so the loader can fill them by name; the fixture registers them and roots an engine in
// the fixtures folder. Good files are checked value by value, then saved, loaded and saved again.
// Bad ones must be refused with the file and the place in it, leaving the scene that was running
// in charge.
enum class Mood { Calm, Busy, Frantic };
}  // namespace

// A specialization has to stand in a namespace enclosing its template, so the unnamed namespace is
// closed before it and opened again after it.
template <>
struct EnumNames<Mood> {
    static constexpr bool defined = true;
    // Names go by the enumerators' order: Busy has value 1 and is written "BUSY". Keep both lists
    // in step when adding a mood.
    static constexpr std::array<std::string_view, 3> names{"CALM", "BUSY", "FRANTIC"};
};

namespace {

// Shared by all tests in the process and never reset, so a test must compare it with an earlier
// reading, not with zero.
int g_markersCreated = 0;

// The target for component references. Its id tells one marker from another, and each one that
// wakes raises the counter.
struct TestMarker : Component {
    int id = 0;
    static void describe(FieldList<TestMarker>& f) { f.add("id", &TestMarker::id); }
    void onCreated() override { ++g_markersCreated; }
};

// A plain record rather than a component. It holds a reference of its own, so that paths inside a
// list element, such as /fields/lines/0/spot, are resolved and reported too.
struct Line {
    int amount = 0;
    float reward = 0;
    Handle<SceneObject> spot;
    static void describe(FieldList<Line>& f) {
        f.add("amount", &Line::amount);
        f.add("reward", &Line::reward);
        f.add("spot", &Line::spot);
    }
};

// Carries the kinds of field the loader reads: numbers, text, vectors, an enumeration, lists,
// records, and references to objects, components and templates. A new kind of field belongs here,
// in describe, in kinds.json and in the checks of the first test. There are two template handles
// because both must end up at the same template.
struct TestGadget : Component {
    int count = 0;
    float speed = 0;
    bool on = false;
    std::string label;
    Vec3 offset{};
    Color tint = Color::white();
    Mood mood = Mood::Calm;
    std::vector<int> levels;
    Vec2 anchor{};
    Quat turn{};
    Handle<SceneObject> target;
    Handle<TestMarker> mark;
    Handle<SceneObject> tmpl;
    Handle<SceneObject> tmpl2;
    std::vector<Handle<SceneObject>> spots;
    std::vector<Line> lines;
    static void describe(FieldList<TestGadget>& f) {
        f.add("count", &TestGadget::count);
        f.add("speed", &TestGadget::speed);
        f.add("on", &TestGadget::on);
        f.add("label", &TestGadget::label);
        f.add("offset", &TestGadget::offset);
        f.add("tint", &TestGadget::tint);
        f.add("mood", &TestGadget::mood);
        f.add("levels", &TestGadget::levels);
        f.add("anchor", &TestGadget::anchor);
        f.add("turn", &TestGadget::turn);
        f.add("target", &TestGadget::target);
        f.add("mark", &TestGadget::mark);
        f.add("tmpl", &TestGadget::tmpl);
        f.add("tmpl2", &TestGadget::tmpl2);
        f.add("spots", &TestGadget::spots);
        f.add("lines", &TestGadget::lines);
    }
};

// Records the layer matrix; enough for the loader.
struct LayerRecorder : PhysicsWorld {
    // Holds only the pairs that ignore each other; a pair that is absent collides.
    std::set<std::pair<int, int>> apart;
    void step(Scene&, double) override {}
    void setLayersCollide(int a, int b, bool collide) override {
        // The smaller layer goes first, so (10, 6) and (6, 10) are the same entry and the order of
        // the arguments does not matter.
        auto key = std::minmax(a, b);
        if (collide) apart.erase(key);
        else apart.insert(key);
    }
    bool layersCollide(int a, int b) const override { return !apart.count(std::minmax(a, b)); }
    void volumeChanged(Volume&) override {}
    void volumeRemoved(Volume&) override {}
    void bodyChanged(Body&) override {}
    void bodyRemoved(Body&) override {}
    Vec3 gravity() const override { return {0, -9.81f, 0}; }
    void setGravity(Vec3) override {}
    std::vector<Volume*> overlapping(const Volume&) override { return {}; }
};

const std::string kFixtures = std::string(FP_TEST_DIR) + "/platform/fixtures";

// Numbers compare within float precision (saved floats pass through float and Euler angles).
void expectSameJson(const Json& a, const Json& b, const std::string& where = "") {
    // Numbers are handled before the types are compared, because JSON keeps integers and fractions
    // as different types: 2 and 2.0 would fail the type check below.
    if (a.is_number() && b.is_number()) {
        EXPECT_NEAR(a.get<double>(), b.get<double>(), 1e-3) << "at " << where;
        return;
    }
    // A failed ASSERT leaves only this call. The callers carry on with the next key or element, so
    // one run can report several differences.
    ASSERT_EQ(a.type(), b.type()) << "at " << where << ": " << a.dump() << " vs " << b.dump();
    if (a.is_object()) {
        // Equal sizes together with every key of a being found in b mean the key sets match, so a
        // key present only in b is caught as well.
        ASSERT_EQ(a.size(), b.size()) << "at " << where;
        for (auto it = a.begin(); it != a.end(); ++it) {
            ASSERT_TRUE(b.contains(it.key())) << "at " << where << "/" << it.key();
            expectSameJson(it.value(), b[it.key()], where + "/" + it.key());
        }
    } else if (a.is_array()) {
        ASSERT_EQ(a.size(), b.size()) << "at " << where;
        for (size_t i = 0; i < a.size(); ++i) expectSameJson(a[i], b[i], where + "/" + std::to_string(i));
    } else {
        EXPECT_EQ(a, b) << "at " << where;
    }
}

// Every loader test gets its own engine, but the component registry is global. SetUp therefore
// adds the same two names again before each test, and they stay registered afterwards.
class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ComponentRegistry::global().add<TestMarker>("TestMarker");
        ComponentRegistry::global().add<TestGadget>("TestGadget");
    }
    // The error a document in memory is refused with ("" when it loads).
    std::string refusal(const std::string& text) {
        // The scene is local and never started: the document is read, and the scene goes away with
        // the call. The text must be valid JSON, as only LoadError is caught here.
        Scene scene(engine, "bad");
        try {
            loadSceneJson(scene, Json::parse(text), "bad.json");
        } catch (const LoadError& e) {
            return e.what();
        }
        return "";
    }
    // Finds an object by its path. For "Stack/Top" the root named "Stack" is looked up first, then
    // "Top" is passed to findChild. Among roots of the same name the first wins. A missing object
    // throws, which fails the test with the path instead of handing back null.
    SceneObject& at(Scene& s, const std::string& path) {
        std::string first = path.substr(0, path.find('/'));
        SceneObject* root = nullptr;
        for (SceneObject* r : s.roots())
            if (!root && r->name == first) root = r;
        if (!root) throw std::runtime_error("no " + path);
        SceneObject* o = first == path ? root : root->findChild(path.substr(first.size() + 1));
        if (!o) throw std::runtime_error("no " + path);
        return *o;
    }
    Engine engine{{}, kFixtures};
};

TEST_F(LoaderTest, EveryFieldKindLoadsAndSurvivesSaveAndLoad) {
    Scene& scene = engine.newScene("kinds");
    // The recorder has to be in place before the file is read, because the ignored layer pairs are
    // passed to the scene's physics during loading.
    scene.setPhysics(std::make_unique<LayerRecorder>());
    loadSceneFile(scene, "kinds.json");

    SceneObject& level = at(scene, "Level");
    EXPECT_EQ(level.tag, "Ground");
    EXPECT_EQ(level.layer, 3);
    EXPECT_EQ(level.localPosition(), Vec3(1, 2, 3));
    EXPECT_NEAR(level.localEulerAngles().y, 90, 1e-3);
    EXPECT_EQ(level.localScale(), Vec3(2, 2, 2));
    ASSERT_EQ(level.childCount(), 2);
    EXPECT_FALSE(level.child(1)->activeSelf());
    EXPECT_FALSE(scene.physics()->layersCollide(10, 6));
    EXPECT_TRUE(scene.physics()->layersCollide(6, 6));

    auto* g = at(scene, "Gadget").get<TestGadget>();
    ASSERT_NE(g, nullptr);
    // Whether a component is enabled is stored apart from its described fields, so it needs a
    // check of its own.
    EXPECT_FALSE(g->enabled());
    EXPECT_EQ(g->count, 5);
    EXPECT_FLOAT_EQ(g->speed, 2.5f);
    EXPECT_TRUE(g->on);
    EXPECT_EQ(g->label, "hello");
    EXPECT_EQ(g->offset, Vec3(1, 2, 3));
    // Colors are written as bytes and held as fractions, so a byte of 128 becomes 128 / 255, about
    // 0.502.
    EXPECT_EQ(g->tint, Color(1, 128 / 255.0f, 0, 1));
    EXPECT_EQ(g->mood, Mood::Busy);
    EXPECT_EQ(g->levels, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(g->anchor, Vec2(0.5f, 0.25f));
    EXPECT_NEAR(g->turn.eulerAngles().y, 45, 1e-3);
    EXPECT_EQ(g->target.get(), level.child(1));  // "Pump[1]": the second of that name
    ASSERT_TRUE(g->mark);
    EXPECT_EQ(g->mark->id, 7);
    ASSERT_TRUE(g->tmpl);
    EXPECT_TRUE(g->tmpl->isTemplate());
    EXPECT_EQ(g->tmpl->name, "Crate");
    EXPECT_EQ(g->tmpl2.get(), g->tmpl.get());  // one template per prefab and scene
    ASSERT_EQ(g->spots.size(), 3u);
    EXPECT_EQ(g->spots[0].get(), &level);
    EXPECT_EQ(g->spots[1].get(), at(scene, "Gadget").child(0));
    // An empty reference keeps its place in the list, so the size stays 3 and later entries would
    // not move up.
    EXPECT_FALSE(g->spots[2]);
    ASSERT_EQ(g->lines.size(), 1u);
    EXPECT_EQ(g->lines[0].amount, 2);
    EXPECT_FLOAT_EQ(g->lines[0].reward, 1.5f);
    EXPECT_EQ(g->lines[0].spot.get(), &level);

    const Json saved = saveScene(scene);
    // The pair comes out smaller layer first, whichever way round it is asked for above.
    EXPECT_EQ(saved["physicsLayers"]["ignore"], Json::parse("[[6, 10]]"));
    // Gadget is the second root, hence index 1.
    const Json& fields = saved["objects"][1]["components"][0]["fields"];
    EXPECT_EQ(fields["mood"], "BUSY");
    // Handles are saved as paths. The second child named Pump needs its index, while the first
    // one, which mark refers to, is written without.
    EXPECT_EQ(fields["target"], "Level/Pump[1]");
    // A component reference is saved as the path of the object that carries it; the field's type
    // tells which component is meant.
    EXPECT_EQ(fields["mark"], "Level/Pump");
    EXPECT_EQ(fields["tmpl"], Json::parse(R"({"prefab": "Crate"})"));

    Scene again(engine, "again");
    again.setPhysics(std::make_unique<LayerRecorder>());
    loadSceneJson(again, saved, "saved.json");
    // Comparing two saves shows that loading and saving agree, but a field dropped by both would
    // go unnoticed. The checks on single values above cover that.
    expectSameJson(saved, saveScene(again));
}

TEST_F(LoaderTest, EveryRegisteredComponentRoundTripsItsDefaults) {
    for (const ComponentType* type : ComponentRegistry::global().all()) {
        // Types without a make function cannot be put on an object here, so they are passed over.
        if (!type->make) continue;
        SCOPED_TRACE(type->name);
        Scene first(engine, "first");
        // Neither scene is started, so no frame has run that could change the values between
        // making the component and saving it.
        first.create("Holder").addComponent(*type);
        const Json saved = saveScene(first);
        Scene second(engine, "second");
        try {
            loadSceneJson(second, saved, "saved.json");
        } catch (const LoadError& e) {
            // Reported without ending the test, so one type that fails to load does not hide the
            // others.
            ADD_FAILURE() << e.what();
            continue;
        }
        expectSameJson(saved, saveScene(second));
    }
}

TEST_F(LoaderTest, PrefabInstancesTakeOverridesAndKeepTheirReferencesInside) {
    Scene& scene = engine.newScene("instances");
    loadSceneFile(scene, "instances.json");
    SceneObject& reg = at(scene, "Register");

    SceneObject& a = at(scene, "CrateA");
    EXPECT_EQ(a.tag, "Box");
    EXPECT_EQ(a.localPosition(), Vec3(1, 0, 0));
    auto* ga = a.get<TestGadget>();
    // The prefab's own references must lead to this instance's child, not to the child of CrateB,
    // which is made from the same prefab.
    EXPECT_EQ(ga->target.get(), a.child(0));
    EXPECT_EQ(ga->mark.get(), a.child(0)->get<TestMarker>());
    EXPECT_EQ(ga->spots[0].get(), &a);
    EXPECT_EQ(a.child(0)->get<TestMarker>()->id, 3);
    EXPECT_TRUE(a.child(0)->activeSelf());
    EXPECT_TRUE(ga->enabled());

    SceneObject& b = at(scene, "CrateB");
    auto* gb = b.get<TestGadget>();
    EXPECT_EQ(gb->target.get(), &reg);  // read in the scene's own paths
    EXPECT_EQ(gb->count, 4);
    EXPECT_FALSE(gb->enabled());
    ASSERT_EQ(gb->spots.size(), 3u);  // the list is replaced as a whole, the prefab's references with it
    EXPECT_EQ(gb->spots[0].get(), &reg);
    // An override given in the scene can still reach into the instance: this entry leads to
    // CrateB's own child, next to one that leads to the Register outside.
    EXPECT_EQ(gb->spots[1].get(), b.child(0));
    EXPECT_FALSE(gb->spots[2]);
    EXPECT_EQ(gb->mark.get(), b.child(0)->get<TestMarker>());  // untouched fields keep the prefab's
    EXPECT_EQ(b.child(0)->get<TestMarker>()->id, 9);
    // Overrides reach child objects as well as the root, here both the marker's id and the active
    // flag. CrateA's child above keeps 3 and stays active.
    EXPECT_FALSE(b.child(0)->activeSelf());

    // A prefab holding an instance: its override paths start at its own root.
    SceneObject& top = at(scene, "Stack/Top");
    // The reference goes from the instance to its sibling Base, which is possible because the path
    // is read from Stack's root and not from the inner prefab's.
    EXPECT_EQ(top.get<TestGadget>()->target.get(), &at(scene, "Stack/Base"));
    EXPECT_EQ(top.get<TestGadget>()->mark.get(), top.child(0)->get<TestMarker>());

    // A prefab made of another: named after itself, its overrides on top of the inner prefab's.
    SceneObject& big = at(scene, "BigCrate");
    EXPECT_EQ(big.child(0)->get<TestMarker>()->id, 5);
    EXPECT_EQ(big.get<TestGadget>()->target.get(), big.child(0));

    // Paths from the scene reach into instances.
    EXPECT_EQ(at(scene, "Spawner").get<TestGadget>()->target.get(), b.child(0));
}

TEST_F(LoaderTest, CopiesOfAPrefabTemplatePointIntoTheCopy) {
    Scene& scene = engine.newScene("instances");
    loadSceneFile(scene, "instances.json");
    scene.start();
    SceneObject* tmpl = at(scene, "Spawner").get<TestGadget>()->tmpl.get();
    ASSERT_NE(tmpl, nullptr);
    EXPECT_TRUE(tmpl->isTemplate());
    // The template refers to its own child. A copy that took these handles over unchanged would
    // therefore point back into the template, which is what the checks below rule out.
    EXPECT_EQ(tmpl->get<TestGadget>()->target.get(), tmpl->child(0));

    SceneObject& copy = scene.copy(*tmpl, Vec3(5, 0, 0), Quat::identity());
    auto* g = copy.get<TestGadget>();
    ASSERT_EQ(copy.childCount(), 1);
    EXPECT_FALSE(copy.isTemplate());
    EXPECT_EQ(g->target.get(), copy.child(0));
    EXPECT_EQ(g->mark.get(), copy.child(0)->get<TestMarker>());
    // References to the root itself must be moved over to the copy too, not only those to its
    // children.
    EXPECT_EQ(g->spots[0].get(), &copy);
    EXPECT_EQ(g->spots[1].get(), copy.child(0));
    EXPECT_EQ(copy.child(0)->get<TestMarker>()->id, 3);
}

TEST_F(LoaderTest, BadFilesAreRefusedWithTheirLocation) {
    // Wraps the given fields into a document with the gadget on the second object, which is why
    // the expected places start with /objects/1/components/0/fields. The first object, Level, is
    // there to be referred to, and it has no marker.
    auto gadget = [](const std::string& fields) {
        return R"({"objects": [{"name": "Level"}, {"name": "G", "components": [{"type": "TestGadget", "fields": )" + fields +
               "}]}]}";
    };
    // Only a part of the message is expected, so a case may leave out the file name and the start
    // of the place.
    struct Case {
        const char* what;
        std::string text;
        std::string expected;  // part of the message
    };
    // Places are written as JSON pointers, in which a slash inside a key becomes ~1: the override
    // key "Lid/Knob" is reported as Lid~1Knob. In an override such as "Visual.color" the component
    // stands before the dot and the field after it. The integer 3000000000 is whole but larger
    // than 2147483647, the most a 32-bit int holds, so it is refused for its range and not for its
    // type.
    const std::vector<Case> cases = {
        {"unknown component", R"({"objects": [{"components": [{"type": "Nope"}]}]})",
         "bad.json: /objects/0/components/0/type: unknown component \"Nope\""},
        {"unknown field", gadget(R"({"cuont": 1})"), "bad.json: /objects/1/components/0/fields/cuont: unknown field \"cuont\""},
        {"wrong type", gadget(R"({"count": "five"})"),
         "bad.json: /objects/1/components/0/fields/count: expected an integer, found string"},
        {"integer out of range", gadget(R"({"count": 3000000000})"), "/fields/count: integer 3000000000 is out of range"},
        {"fraction for an integer", gadget(R"({"count": 2.5})"), "/fields/count: expected an integer, found 2.5"},
        {"enumeration number without a name", gadget(R"({"mood": 7})"), "/fields/mood: no value 7"},
        {"wrong type in a list", gadget(R"({"levels": [1, true]})"),
         "/objects/1/components/0/fields/levels/1: expected an integer"},
        {"unknown enum name", gadget(R"({"mood": "ANGRY"})"), "/fields/mood: unknown value \"ANGRY\""},
        {"dangling reference", gadget(R"({"target": "Level/Nowhere"})"), "/fields/target: no object \"Level/Nowhere\""},
        {"dangling reference in a record", gadget(R"({"lines": [{"spot": "Gone"}]})"), "/fields/lines/0/spot: no object \"Gone\""},
        {"object without the component", gadget(R"({"mark": "Level"})"), "/fields/mark: \"Level\" has no component"},
        {"above the scene", gadget(R"({"target": "../.."})"), "/fields/target: path \"../..\" climbs above the scene"},
        {"not a reference", gadget(R"({"target": 3})"), "/fields/target: expected a reference"},
        {"missing prefab", R"({"objects": [{"prefab": "Ghost"}]})", "bad.json: /objects/0/prefab: no prefab \"Ghost\""},
        {"missing prefab template", gadget(R"({"tmpl": {"prefab": "Ghost"}})"), "/fields/tmpl/prefab: no prefab \"Ghost\""},
        {"prefab outside the assets", R"({"objects": [{"prefab": "../kinds"}]})",
         "/objects/0/prefab: prefab name \"../kinds\" leaves the assets folder"},
        {"cyclic prefab", R"({"objects": [{"prefab": "LoopA"}]})",
         "LoopB.json: /children/0/prefab: prefab \"LoopA\" contains itself (LoopA > LoopB > LoopA)"},
        {"prefab path leaving the prefab", R"({"objects": [{"name": "Outside"}, {"prefab": "Escape"}]})",
         "Escape.json: /components/0/fields/target: path \"../Outside\" leaves the prefab"},
        {"dangling reference in a prefab", R"({"objects": [{"prefab": "Dangling"}]})",
         "Dangling.json: /children/0/components/0/fields/target: no object \"Hand\""},
        {"override of a missing object", R"({"objects": [{"prefab": "Crate", "overrides": {"Lid/Knob": {"active": false}}}]})",
         "bad.json: /objects/0/overrides/Lid~1Knob: no object \"Lid/Knob\" in prefab \"Crate\""},
        {"override of a missing component",
         R"({"objects": [{"prefab": "Crate", "overrides": {"Lid": {"Visual.color": "#ffffff"}}}]})",
         "/objects/0/overrides/Lid/Visual.color: object \"Lid\" has no component \"Visual\""},
        {"override of a wrong type", R"({"objects": [{"prefab": "Crate", "overrides": {"Lid": {"TestMarker.id": [1]}}}]})",
         "/objects/0/overrides/Lid/TestMarker.id: expected an integer, found array"},
        {"unknown object key", R"({"objects": [{"nmae": "x"}]})", "bad.json: /objects/0/nmae: unknown key \"nmae\""},
        {"layer out of range", R"({"objects": [{"layer": 32}]})", "/objects/0/layer: layer 32 is outside 0..31"},
        {"bad layer pair", R"({"physicsLayers": {"ignore": [[6, -1]]}, "objects": []})",
         "/physicsLayers/ignore/0/1: layer -1 is outside"},
        {"no objects", R"({"objects": {}})", "bad.json: /objects: expected an array"},
    };
    for (const auto& c : cases) {
        // A document that loads by mistake gives an empty message. No expected text can be found
        // in that, so the case fails as it should.
        std::string message = refusal(c.text);
        EXPECT_NE(message.find(c.expected), std::string::npos)
            << c.what << "\n  got:      " << message << "\n  expected: " << c.expected;
    }
}

TEST_F(LoaderTest, FilesThatCannotBeReadNameTheFile) {
    EXPECT_NE(checkSceneFile(engine, "broken.json").find("broken.json: /: not valid JSON: parse error at line 2"), std::string::npos)
        << checkSceneFile(engine, "broken.json");
    EXPECT_NE(checkSceneFile(engine, "absent.json").find("absent.json: /: cannot be read"), std::string::npos);
    // The fixtures folder is the assets folder, so a path that climbs out of it is refused for its
    // name, unlike absent.json, which is refused because it cannot be read.
    EXPECT_NE(checkSceneFile(engine, "../kinds.json").find("not a name inside the assets folder"), std::string::npos);
    EXPECT_EQ(checkSceneFile(engine, "kinds.json"), "");
}

TEST_F(LoaderTest, TheEngineLoadsSceneListEntriesAndRunsNothingOfARefusedFile) {
    // Must come before loadSceneNow, since this is what connects the engine's scene list to the
    // JSON loader.
    installSceneLoader(engine);
    // The last entry names the good file again but by way of the parent folder, so its refusal
    // below is about the path and not the content.
    engine.setSceneList({"kinds.json", "bad_type.json", "../fixtures/kinds.json"});
    engine.loadSceneNow(0);
    Scene* good = engine.scene();
    ASSERT_NE(good, nullptr);
    ASSERT_NE(good->findByName("Gadget"), nullptr);
    // The test sets neither navigation nor physics on this scene; both have to come with loading
    // through the engine.
    EXPECT_NE(good->nav(), nullptr);
    ASSERT_NE(good->physics(), nullptr);
    EXPECT_FALSE(good->physics()->layersCollide(6, 10));
    EXPECT_TRUE(good->physics()->layersCollide(6, 9));
    engine.step(1.0 / 60);

    // Read after the good scene has loaded, so that its own markers are not counted against the
    // bad one.
    const int created = g_markersCreated;
    try {
        engine.loadSceneNow(1);
        ADD_FAILURE() << "a bad scene loaded";
    } catch (const LoadError& e) {
        EXPECT_NE(
            std::string(e.what()).find("bad_type.json: /objects/1/components/0/fields/count: expected an integer, found string"),
            std::string::npos)
            << e.what();
    }
    EXPECT_EQ(g_markersCreated, created);  // the object before the bad one never woke
    // A refused load must leave the running scene in place, so the same pointer is still current.
    EXPECT_EQ(engine.scene(), good);

    EXPECT_THROW(engine.loadSceneNow(2), LoadError);
    EXPECT_EQ(engine.scene(), good);
}

TEST_F(LoaderTest, CheckingAllDataReportsEachBadFileOnce) {
    std::vector<std::string> problems = checkAllScenes(engine);
    std::set<std::string> files;
    // The file is the part of a message before its first colon. Its folder is dropped, so scenes
    // and prefabs can be compared by name alone.
    for (const auto& p : problems) files.insert(std::filesystem::path(p.substr(0, p.find(':'))).filename().string());
    EXPECT_EQ(files, (std::set<std::string>{"bad_type.json", "Dangling.json", "Escape.json", "LoopA.json", "LoopB.json"}));
    // The set hides repeats; equal sizes show that no file was reported twice. LoopA and LoopB
    // contain each other, and each counts as a bad file of its own.
    EXPECT_EQ(problems.size(), files.size());
    // Names are listed in alphabetical order and include prefabs that fail to load, such as
    // Dangling and Escape.
    EXPECT_EQ(prefabNames(engine),
              (std::vector<std::string>{"BigCrate", "Crate", "Dangling", "Escape", "LoopA", "LoopB", "Stack"}));
}

}  // namespace
}  // namespace fp
