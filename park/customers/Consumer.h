#pragma once
// One customer figure: looks at the slide while waiting, rides when it has claimed a ring,
// queues at the register, pays for its group and lets the waiting members close up.
#include <string>
#include <vector>

#include "core/ObjectType.h"
#include "customers/Figure.h"
#include "platform/engine.h"
#include "platform/nav.h"
#include "platform/visuals.h"

namespace fp {

class ConsumerGroup;
class Mission;
class SlideController;

class Consumer : public Component {
public:
    Handle<ConsumerGroup> myGroup;
    Handle<Mission> mission;
    Handle<SlideController> slide;
    Handle<ObjectType> ring;
    Handle<WalkAgent> agent;
    Handle<Animator> anim;
    std::vector<Handle<SceneObject>> bodys;
    Handle<SceneObject> empty;
    float stoppingDistance = 0;
    int moneyValuePerObject = 0;
    Handle<SoundSource> source;
    std::string slideSound = "slide";

    static void describe(FieldList<Consumer>& f);
    void onCreated() override;
    void onFirstActive() override;
    void onEnabled() override;
    void onFrame() override;

    void LookTarget(SceneObject& lookTarget, SceneObject& who, float speed, bool withY);
    void LookTarget(Vec3 lookTarget, SceneObject& who, float speed, bool withY);
    void GetCashLine();
    Routine TryToPayRegister();
    void DecreaseStoppingDistance();
    Routine SlideDelay();

    // Number of notes a group worth `value` pays with notes of `perNote` (0 when perNote is 0).
    static int NotesFor(int value, int perNote);

private:
    void SetRunning();
    [[gnu::noinline]] void UpdateRunning();

    TurnMemo turn_;
    // What the running flag was last worked out from, and the value given to the animator
    // (-1: none yet). The flag is only handed over when it flips.
    unsigned runningVersion_ = 0;
    Vec3 runningDestination_{};
    float runningStop_ = 0;
    int runningShown_ = -1;
};

}  // namespace fp
