#pragma once
// The pointer machinery every tutorial shares: the bobbing arrow over the next thing to do, the
// direction indicator near the player, the title, the saved step, the once-per-step entry idiom
// and the trash hint.
//
// A tutorial is a state table: one row per step with its entry, its advance condition and what
// happens on advancing. Each frame the rows run in the tutorial's block order; a row runs when
// the state equals its number at that moment, so a transition into a row later in the order runs
// that row in the same frame.
#include <functional>
#include <string>
#include <vector>

#include "core/ItemStack.h"
#include "core/Types.h"
#include "platform/engine.h"
#include "platform/visuals.h"

namespace fp {

class PlayerManager;
class CheckBuying;
class ConsumerManager;
class SceneCheck;

// An object near the player that turns to point at the arrow.
class TargetIndicator : public Component {
public:
    static void describe(FieldList<TargetIndicator>& f) { (void)f; }
    void SetPos(SceneObject& target);
};

// A scene arrow that bobs on its own.
class ArrowAnim : public Component {
public:
    static void describe(FieldList<ArrowAnim>& f) { (void)f; }
    void onFirstActive() override;
};

class TutorialBase : public Component {
public:
    std::vector<Handle<SceneObject>> pos;
    Handle<SceneObject> arrow;
    Handle<Label> titleText;
    Handle<PlayerManager> player;

    void MoveArrow(int i);
    // A milestone for the analytics service, with the level prefix.
    void send(const char* name) const;
    static bool CheckType(Types::Type kind, const ItemStack& list);
    // Whether the player's full stack holds nothing any waiting group can use.
    bool CheckItem() const;
    int stepState() const { return currentState(); }

protected:
    // The problems of a tutorial of kind `kind` that reads `used` points: a count of pos other
    // than that, or a point that is none.
    static void checkPoints(const TutorialBase& t, SceneCheck& c, const char* kind, size_t used);

    // How a row's entry runs: while the arrow is not placed for the step (`isMove` false), once
    // for a waiting step (`isCheck` false; then set), every frame, or by the row itself.
    enum class Entry { Arrow, Once, EveryFrame, Custom };
    struct Step {
        int state;
        Entry entry;
        std::function<void()> enter;
        std::function<bool()> advances;
        std::function<void()> onAdvance;
    };

    // The concrete tutorial supplies its rows, the order they run in and where its step is saved.
    virtual std::vector<Step> makeSteps() = 0;
    virtual std::vector<int> blockOrder() const = 0;
    virtual const char* saveKey() const = 0;
    // Each tutorial keeps its `state` in its own enumeration.
    virtual int currentState() const = 0;
    virtual void setState(int s) = 0;

    // Shared frame: the indicator, the trash-hint trigger, then the rows.
    void runFrame();
    void indicatorStep();
    void placeArrow(int i);  // as MoveArrow, without marking the step
    void setTitle(const std::string& text);
    void showObject(SceneObject* o, bool shown);
    void showObject(const Handle<SceneObject>& o, bool shown) { showObject(o.get(), shown); }
    // Moves to `next` and stores it under the tutorial's key.
    void go(int next);
    void goUnsaved(int next) { setState(next); }
    void store(int value);
    int savedStep() const;

    PlayerManager* playerManager() const;
    int money() const;
    void setMoney(int value);
    CheckBuying* checker() const;
    ConsumerManager* spawner() const;
    void setSpawner(bool enabled);

    // The opening every tutorial shares: collect the start money (`threshold` coins), buy the
    // first slide, buy the first pump. `prepare` does the tutorial's own showing and hiding.
    Step moneyStep(int threshold, std::function<void()> prepare);
    Step buySlideStep(std::function<void()> prepare, std::function<bool()> bought);
    Step buyPumpStep(std::function<void()> prepare, std::function<bool()> bought, std::function<void()> after = {});

    // The trash hint (levels 3 to 5): `garbageState` is the tutorial's own GARBAGE number.
    void enableTrashHint(int garbageState, int trashPoint, bool clearCheckOnLeave);
    void trashTrigger();
    Step garbageStep(const std::function<void()>& showPanel);
    Routine CheckRoutine();

    int oldState_ = 0;
    bool isMove = false;
    bool isCheck = false;
    bool checkItem = false;
    Handle<TargetIndicator> indicator;
    Handle<SceneObject> arrowBase;

private:
    std::vector<Step> steps_;
    int garbageState_ = -1;
    int trashPoint_ = 0;
    bool clearCheckOnLeave_ = false;
};

}  // namespace fp
