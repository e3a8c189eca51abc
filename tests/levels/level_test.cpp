// The end of a level: the door's ending ride, the loader's report and store reset, the scene
// chosen for the next level, the intro and the signboard.
#include <gtest/gtest.h>

#include <limits>

#include "core/SaveKeys.h"
#include "levels/Intro.h"
#include "levels/LevelLoader.h"
#include "levels/LevelSignboard.h"
#include "purchases/BuyLevel.h"
#include "purchases/fixture.h"

namespace fp::test {
namespace {

// Six scenes: the intro and five levels. Loading one only records its build index.
void installScenes(Engine& e, std::vector<int>& loaded) {
    // A scene's build index is its place in this list, so index 1 is level1.json and index 5 the
    // last level. The indices the tests expect depend on this order.
    e.setSceneList({"scenes/intro.json", "scenes/level1.json", "scenes/level2.json", "scenes/level3.json", "scenes/level4.json",
                    "scenes/level5.json"});
    // The builder does nothing, so a loaded scene stays empty and only its index matters.
    e.setSceneBuilder([](Scene&, const std::string&) {});
    // The callback keeps a reference to the caller's vector, so that vector must live for as long
    // as the engine can still load scenes.
    e.onSceneLoaded = [&loaded](int index) { loaded.push_back(index); };
}

// The final door of a small park: its ending, the loader it brings in, the ride's points.
struct Door {
    // Points 1 to 3 lie 10 units apart, (0,0,10) to (0,0,20) to (10,0,20), which makes each leg
    // last one second at 10 units a second. Point 0 is set far off so that a visit to it would be
    // noticed.
    const std::vector<Vec3> path{{50, 0, 50}, {0, 0, 10}, {0, 0, 20}, {10, 0, 20}};
    Purchase& door;
    BuyLevel& ending;
    // The door is declared before the ending because the ending is added to the door's own object.
    // Both tests build this before l.start(), so the references below are in place when the
    // components start.
    explicit Door(Level& l) : door(l.zone("door", 10)), ending(door.object().add<BuyLevel>()) {
        SceneObject& hero = l.player->object();
        SceneObject& stack = l.s.create("stack", &hero);
        l.inventory->item = &stack;
        // The loader is a template, not a live object of the level, so it does no work until the
        // ending brings it in.
        SceneObject& loader = l.s.createTemplate("loader");
        loader.add<LevelLoader>();
        ending.levelLoader = &loader;
        auto place = [&](const char* name, Vec3 at) {
            SceneObject& o = l.s.create(name);
            o.setPosition(at);
            return &o;
        };
        ending.lockTorus = place("lockTorus", {0, 2, 0});
        ending.lockBody = place("lockBody", {0, 2, 0});
        ending.leftGate = place("leftGate", {-1, 0, 0});
        ending.rightGate = place("rightGate", {1, 0, 0});
        ending.confettis = place("confettis", {0, 3, 0});
        // Hidden at first, so that finding it active later proves the ending switched it on.
        ending.confettis->setActive(false);
        ending.ingameCanvas = place("ingame", {});
        ending.winCanvas = place("win", {});
        // The tests time the win screen by the moment this becomes active, so it has to start
        // inactive.
        ending.winCanvas->setActive(false);
        ending.ringObject = place("ring", {0, 0, 5});
        ending.sliderTop = place("sliderTop", {0, 3, 4});
        ending.baloons = {place("balloon", {2, 1, 0})};
        // One object for each path point, in the same order, so an index into the path also names
        // the ride's point.
        for (Vec3 p : path) ending.slidePos.push_back(place("point", p));
        l.driver->zones = {&door};
    }
};

// Buys the door, checks what is switched off for the ride, then steps frame by frame and notes the
// time of each event. The store, the reports and the log are read only after the next scene has
// taken over.
TEST(LevelCompletion, TheDoorRidesToTheEndAndTheLoaderOpensTheNextLevel) {
    auto store = makeMemoryStore();
    store->setInt("PlayerLevel", 1);
    // SoundOn is 0 here because the reset must keep it, while Tutorial, SinglePumpisSold and
    // Player are put in to be erased.
    store->setInt("SoundOn", 0);
    store->setInt("Tutorial", 7);
    store->setInt("SinglePumpisSold", 1);
    store->setString("Player", "1_4");
    Level l(store.get());
    std::vector<int> loaded;
    installScenes(l.engine, loaded);
    Door d(l);
    Purchase& door = d.door;
    BuyLevel& ending = d.ending;
    const std::vector<Vec3>& path = d.path;
    SceneObject& hero = l.player->object();

    l.start(10);
    Body& heroBody = *hero.get<Body>();
    // The body starts non-kinematic so that the later isKinematic check shows a real change. With
    // gravity off it does not fall in the meantime.
    heroBody.setKinematic(false);
    heroBody.useGravity = false;
    l.driver->enter();
    ASSERT_TRUE(l.runUntil(3, [&] { return door.isFinish; }));
    // What the four diagnostic lines stand for: the door's volume and zone, the joystick and the
    // character's body are out of play for the ride.
    EXPECT_FALSE(door.get<Volume>()->enabled());
    EXPECT_FALSE(door.enabled());
    ASSERT_TRUE(l.player->characterMovement);
    EXPECT_FALSE(l.player->characterMovement->enabled());
    EXPECT_TRUE(heroBody.isKinematic);
    EXPECT_TRUE(l.player->characterController->gameEnded);
    EXPECT_FALSE(ending.ingameCanvas->activeSelf());
    l.driver->leave();
    l.run(0.05);
    EXPECT_TRUE(ending.confettis->activeSelf());
    // BuyLevel sits on this same object, so the door is put far out of the way while its ending
    // carries on.
    EXPECT_EQ(door.object().position(), (Vec3{100, -100, 100}));

    // Follow the ride frame by frame until the next scene takes over.
    std::vector<double> reached(path.size(), -1);
    // Starts at the largest double so that the first measured distance replaces it.
    double nearest0 = std::numeric_limits<double>::max();
    // Here and in the reached list, -1 means not seen yet, and only the first sighting is stored.
    double victoryAt = -1, winAt = -1;
    // This address is only compared with the current scene, to tell when the level has been
    // replaced.
    Scene* level = &l.s;
    // The limit is 1800 frames, 30 s at 60 frames a second, so a ride that never ends fails the
    // checks below instead of hanging.
    for (int frame = 0; frame < 60 * 30 && l.engine.scene() == level; ++frame) {
        l.engine.step(kFrame);
        // A step can replace the scene. The hero and the canvases belong to the old one, so the
        // loop must leave before reading them.
        if (l.engine.scene() != level) break;
        const double now = l.engine.time();
        for (size_t i = 1; i < path.size(); ++i)
            if (reached[i] < 0 && distance(hero.position(), path[i]) < 0.05f) reached[i] = now;
        nearest0 = std::min<double>(nearest0, distance(hero.position(), path[0]));
        if (victoryAt < 0 && l.player->anim->triggerCount("Victory") > 0) victoryAt = now;
        if (winAt < 0 && ending.winCanvas->activeSelf()) winAt = now;
    }
    // The clock belongs to the engine, not to the scene, so it can still be read after the change.
    const double loadedAt = l.engine.time();
    // This has to stop the test before the subtractions below, since a leftover -1 would give
    // meaningless times.
    for (size_t i = 1; i < path.size(); ++i) ASSERT_GT(reached[i], 0) << "point " << i << " was never reached";
    // Of the ride's later points, (10,0,20) is the closest to (50,0,50), at 50 units, so the bound
    // of 5 leaves plenty of room.
    EXPECT_GT(nearest0, 5) << "the first path point is never a target";
    EXPECT_NEAR(reached[2] - reached[1], 1.0, 0.05) << "10 units a second";
    EXPECT_NEAR(reached[3] - reached[2], 1.0, 0.05);
    EXPECT_NEAR(winAt - victoryAt, 2.0, 0.05);
    // With the win screen 2 s after the victory and the load at 6 s, the win screen stays up for 4
    // s.
    EXPECT_NEAR(loadedAt - victoryAt, 6.0, 0.05) << "the loader comes 6 s after the victory";
    // Level 1 becomes level 2, and index 2 is level2.json. Comparing the whole vector also fails
    // on a second load.
    EXPECT_EQ(loaded, std::vector<int>{2});

    EXPECT_EQ(store->getInt("PlayerLevel", 0), 2);
    // The default of 1 differs from the expected 0, so a lost key would fail here.
    EXPECT_EQ(store->getInt("SoundOn", 1), 0);
    // The key itself must be gone, so one merely reset to zero would fail.
    for (const char* gone : {"Tutorial", "SinglePumpisSold", "Player", "playerMoney"}) EXPECT_FALSE(store->has(gone)) << gone;

    const auto& reports = l.reports().reports;
    int finished = -1, completed = -1;
    for (size_t i = 0; i < reports.size(); ++i) {
        if (reports[i].kind == AnalyticsReport::Kind::GameFinished && reports[i].completed && reports[i].level == "1")
            finished = static_cast<int>(i);
        if (reports[i].kind == AnalyticsReport::Kind::Custom && reports[i].name == "level1-Completed")
            completed = static_cast<int>(i);
    }
    // Needed before the next check: with finished still at -1, any completed report would pass as
    // the later one. Once finished is at least 0, a larger index also proves that the completed
    // report was found.
    ASSERT_GE(finished, 0);
    EXPECT_GT(completed, finished) << "the completed report comes before \"Completed\"";

    std::vector<std::string> errors;
    for (const auto& e : l.engine.log().entries())
        if (e.level == LogLevel::Error && e.text.find("Dummy Error") != std::string::npos) errors.push_back(e.text);
    // The count is asserted first because the loop below indexes four entries.
    ASSERT_EQ(errors.size(), 4u);
    const char* tails[] = {"collider", "purchase", "charactermovement", "playerRigid"};
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(errors[i].ends_with(std::string("Dummy Error---------") + tails[i])) << errors[i];
}

// The win screen says how long until the next level and a press brings it at once; a press
// before the win screen, or a second one, changes nothing, and without one the wait is whole.
TEST(LevelCompletion, APressOnTheWinScreenBringsTheNextLevelSoonerNeverLater) {
    for (const double pressAfter : {-1.0, 0.0, 1.5}) {  // seconds after the win screen; -1: no press
        auto store = makeMemoryStore();
        store->setInt("PlayerLevel", 1);
        Level l(store.get());
        std::vector<int> loaded;
        installScenes(l.engine, loaded);
        Door d(l);
        l.start(10);
        // If this early call had any effect, the load and report counts at the end would show it.
        d.ending.NextLevelNow();  // before the door is bought: nothing
        l.driver->enter();
        ASSERT_TRUE(l.runUntil(3, [&] { return d.door.isFinish; }));
        l.driver->leave();
        EXPECT_FALSE(d.ending.SecondsToNextLevel());
        ASSERT_TRUE(l.runUntil(20, [&] { return d.ending.winCanvas->activeSelf(); }));
        const double winAt = l.engine.time();
        // The value must be present before it is dereferenced on the next line.
        ASSERT_TRUE(d.ending.SecondsToNextLevel());
        EXPECT_NEAR(*d.ending.SecondsToNextLevel(), BuyLevel::kWinScreenSeconds, 0.05);
        Scene* level = &l.s;
        bool pressed = false;
        for (int frame = 0; frame < 60 * 10 && l.engine.scene() == level; ++frame) {
            const double since = l.engine.time() - winAt;
            // Frame times add up with rounding, so the tiny slack keeps a sum just short of 1.5
            // from delaying the press by a frame.
            if (!pressed && pressAfter >= 0 && since >= pressAfter - 1e-9) {
                // Pressed twice in the same frame: a second load or a second finish report would
                // break the exact checks below.
                d.ending.NextLevelNow();
                d.ending.NextLevelNow();
                pressed = true;
            } else if (const auto left = d.ending.SecondsToNextLevel()) {
                EXPECT_NEAR(*left, BuyLevel::kWinScreenSeconds - since, 0.02) << pressAfter;
            }
            l.engine.step(kFrame);
        }
        const double shown = l.engine.time() - winAt;
        EXPECT_NEAR(shown, pressAfter >= 0 ? pressAfter : BuyLevel::kWinScreenSeconds, 0.05) << pressAfter;
        EXPECT_EQ(loaded, std::vector<int>{2}) << pressAfter;
        EXPECT_EQ(store->getInt("PlayerLevel", 0), 2) << pressAfter;
        int finished = 0;
        // Each matching report adds 1, because the bool converts to an int.
        for (const auto& r : l.reports().reports) finished += r.kind == AnalyticsReport::Kind::GameFinished && r.completed;
        EXPECT_EQ(finished, 1) << pressAfter;
    }
}

// The list ends at index 5. Finishing level 5 stores 6, which has no scene, so scene 5 opens
// again, and finishing level 6 stores 7 and does the same. The saved number keeps growing while
// the scene repeats.
TEST(LevelLoader, NextSceneRepeatsTheLastOnePastTheEnd) {
    struct Case {
        int level;
        int stored;
        int scene;
    } cases[] = {{1, 2, 2}, {5, 6, 5}, {6, 7, 5}};
    for (const Case& c : cases) {
        Engine engine;
        std::vector<int> loaded;
        installScenes(engine, loaded);
        engine.store().setInt("PlayerLevel", c.level);
        Scene& s = engine.newScene();
        s.create("events").add<CustomEventManager>();
        s.create("loader").add<LevelLoader>();
        s.start();
        engine.step(kFrame);
        EXPECT_EQ(engine.store().getInt("PlayerLevel", 0), c.stored) << "level " << c.level;
        // The fallback of 0 differs from the expected 1, so the loader must have written the key.
        EXPECT_EQ(engine.store().getInt("SoundOn", 0), 1) << "sound stays on when it was never set";
        EXPECT_EQ(loaded, std::vector<int>{c.scene}) << "level " << c.level;
        // The report names the level just finished, not the one stored: for level 5 it is
        // "level5-Completed" although 6 is saved. The cast is unchecked and relies on the engine
        // using MemoryAnalytics by default.
        EXPECT_EQ(static_cast<MemoryAnalytics&>(engine.analytics()).customNames(),
                  std::vector<std::string>{"level" + std::to_string(c.level) + "-Completed"});
    }
}

// With nothing saved the first level opens, and a saved 9 is past the end of the list and gives
// the last index, 5.
TEST(Intro, OpensTheSceneOfTheSavedLevel) {
    struct Case {
        int saved;  // 0: nothing saved
        int scene;
    } cases[] = {{0, 1}, {3, 3}, {9, 5}};
    for (const Case& c : cases) {
        Engine engine;
        std::vector<int> loaded;
        installScenes(engine, loaded);
        // For 0 the key is left out altogether, so this case covers a missing key and not a stored
        // zero.
        if (c.saved) engine.store().setInt("PlayerLevel", c.saved);
        Scene& s = engine.newScene();
        s.create("intro").add<Intro>();
        s.start();
        engine.step(kFrame);
        EXPECT_EQ(loaded, std::vector<int>{c.scene}) << "saved level " << c.saved;
        EXPECT_EQ(engine.targetFrameRate, 60);
    }
}

// The level is stored and the label attached before the scene starts, so one frame is enough for
// the text. The number goes on a second line, under the word for "level".
TEST(LevelSignboard, ShowsTheLevelNumber) {
    Engine engine;
    engine.store().setInt("PlayerLevel", 3);
    Scene& s = engine.newScene();
    SceneObject& board = s.create("board");
    LevelSignboard& sign = board.add<LevelSignboard>();
    sign.text = &s.create("text", &board).add<Label>();
    s.start();
    engine.step(kFrame);
    EXPECT_EQ(sign.text->text, "关卡\n3");
}

}  // namespace
}  // namespace fp::test
