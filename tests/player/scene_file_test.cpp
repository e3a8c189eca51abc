// The player read from a scene file: kinds spelt by name, and the registry's switches seen from a
// player listed before it.
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "core/ObjectType.h"
#include "platform/engine.h"
#include "platform/loader.h"
#include "player/PlayerInventory.h"
#include "player/PlayerManager.h"

namespace fp {
namespace {

// Both tests load this one scene text through loadSceneJson, the first as it stands and the second
// with one field changed. The player is listed before the GameManager on purpose: isAdScene has to
// be seen by the player's start although its object comes later in the file.
const char* kScene = R"({
  "objects": [
    {"name": "Player", "tag": "Player", "components": [
      {"type": "PlayerInventory", "fields": {"isPlayer": true, "maxItem": 9, "item": "Player/Anchor"}},
      {"type": "PlayerManager"}],
     "children": [{"name": "Anchor", "children": [
       {"name": "Box", "components": [{"type": "ObjectType", "fields": {"type": "BOX", "objectHeight": 0.4}}]}]}]},
    {"name": "World", "components": [{"type": "GameManager", "fields": {"isAdScene": true}}]}
  ]
})";

TEST(PlayerScene, AnAdvertisementSceneKeepsTheScenesCarryingLimitWhateverTheFileOrder) {
    Engine engine;
    // Outside an advertisement scene this would mean level 1 and a limit of 4. Here the file's 9
    // and level 0 must remain.
    engine.store().setString("Player", "1_4");
    Scene& s = engine.newScene();
    loadSceneJson(s, Json::parse(kScene), "player.json");
    s.start();
    PlayerManager* pm = s.findFirst<PlayerManager>();
    ASSERT_NE(pm, nullptr);
    EXPECT_EQ(pm->inventory->maxItem, 9);
    EXPECT_EQ(pm->level, 0);
    ObjectType* box = s.findFirst<ObjectType>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->type, Types::Type::BOX);
}

TEST(PlayerScene, AnUnknownKindNameIsRefusedWithItsPlace) {
    Engine engine;
    Scene& s = engine.newScene();
    Json doc = Json::parse(kScene);
    // The path leads from Player through Anchor to Box and its ObjectType; doc is a separate
    // parse, so kScene stays unchanged.
    doc["objects"][0]["children"][0]["children"][0]["components"][0]["fields"]["type"] = "BALLOON";
    try {
        loadSceneJson(s, doc, "player.json");
        // FAIL() records the failure and leaves the test, so a load that throws nothing cannot
        // pass.
        FAIL() << "accepted an unknown kind";
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("BALLOON"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace fp
