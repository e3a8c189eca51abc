#pragma once
// The final door of a level: paying it plays the ending ride and brings in the level loader.
#include <optional>
#include <vector>

#include "platform/engine.h"
#include "platform/physics.h"
#include "purchases/IAction.h"

namespace fp {

class Purchase;
class PlayerManager;

// "name (Kind)" of a component, or "null" when there is none.
std::string describeComponent(const Component* c);

class BuyLevel : public IAction {
public:
    Handle<SceneObject> levelLoader;
    Handle<SceneObject> lockBody;
    Handle<SceneObject> lockTorus;
    Handle<SceneObject> leftGate;
    Handle<SceneObject> rightGate;
    Handle<SceneObject> confettis;
    Handle<SceneObject> ringObject;
    Handle<SceneObject> sliderTop;
    Handle<Purchase> purchase;
    Handle<Volume> coll;
    Handle<PlayerManager> player;
    Handle<SceneObject> ingameCanvas;
    Handle<SceneObject> winCanvas;
    Handle<SceneObject> tutorialCanvas;
    Handle<SceneObject> arrow;
    std::vector<Handle<SceneObject>> baloons;
    std::vector<Handle<SceneObject>> slidePos;

    static void describe(FieldList<BuyLevel>& f);
    void onCreated() override;
    void Result() override;
    void Check() override {}

    // How long the win screen stands before the next level loads, and what is left of it now
    // (nothing before the win screen shows or once the loader is made).
    static constexpr double kWinScreenSeconds = 4;
    std::optional<double> SecondsToNextLevel() const;
    // A person's press on the win screen: the next level loads now instead of after the wait.
    // Only ever shortens the wait; does nothing before the win screen shows or a second time.
    void NextLevelNow();

private:
    Routine Ending();
    // The contact and body steps of the ending.
    void FindDoorVolume();
    std::string DescribeDoorVolume() const;
    void DisableDoorVolume();
    std::string DescribePlayerBody() const;
    void StopPlayerBody();
    // Gives the lock parts contact volumes and the torus a body, so the lock drops.
    void DropLock();
    void MakeLoader();

    double winShownAt_ = -1;
    bool loaderMade_ = false;
};

}  // namespace fp
