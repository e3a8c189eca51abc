// A kind's own setup check: found through the registry, run once per component in scene order,
// inherited by the kinds made from it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/registry.h"
#include "platform/scenecheck.h"

namespace fp {
namespace {

std::vector<std::string> g_checked;

struct CheckedPump : Component {
    int id = 0;
    static void check(const CheckedPump& self, SceneCheck& c) {
        g_checked.push_back(self.object().name);
        if (int n = c.sharedFirst(self, [](const CheckedPump& p) { return p.id; }))
            c.problem(SceneCheck::pathOf(self.object()), std::to_string(n) + " share id " + std::to_string(self.id));
    }
};
struct LoudPump : CheckedPump {};  // checked as a pump
struct Unchecked : Component {};

TEST(SceneCheck, EachComponentChecksItselfOnceAndSharedKeysAreReportedOnce) {
    ComponentRegistry::global().add<CheckedPump>("CheckedPump");
    ComponentRegistry::global().add<LoudPump>("LoudPump");
    ComponentRegistry::global().add<Unchecked>("Unchecked");
    Engine engine;
    Scene& scene = engine.newScene("t");
    SceneObject& park = scene.create("park");
    scene.create("first", &park).add<CheckedPump>().id = 1;
    scene.create("plain", &park).add<Unchecked>();
    scene.create("loud", &park).add<LoudPump>().id = 1;
    scene.create("other").add<CheckedPump>().id = 2;
    SceneObject& both = scene.create("both");
    both.add<Unchecked>();
    both.add<LoudPump>().id = 1;

    g_checked.clear();
    SceneCheck c(scene, "f.json");
    c.checkComponents();
    EXPECT_EQ(g_checked, (std::vector<std::string>{"first", "loud", "other", "both"}));
    EXPECT_EQ(c.problems(), std::vector<std::string>{"f.json: park/first: 3 share id 1"});

    EXPECT_TRUE(SceneCheck::holds(both, "CheckedPump")) << "a kind made from it";
    EXPECT_TRUE(SceneCheck::holds(both, "LoudPump"));
    EXPECT_FALSE(SceneCheck::holds(*scene.findByName("plain"), "CheckedPump"));
    EXPECT_FALSE(SceneCheck::holds(both, "NoSuchKind"));
}

}  // namespace
}  // namespace fp
