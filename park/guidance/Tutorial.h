/*
 * Declares the first level's step table and the scene objects its rows show, hide or watch. The
 * inherited frame code reaches the step only through currentState and setState, so the enumeration
 * stays this class's own, while the number is what gets saved.
 */
#pragma once
// The first level's tutorial: eighteen steps from the start money to the final door.
#include "guidance/Pointer.h"

namespace fp {

class SlideController;
class ProducerUpgrade;
class Producer;
class BuyLevel;
class BoxesAreaUpgrade;
class BoxzoneManager;
class Volume;
class ConsumerGroup;
class Money;

class Tutorial : public TutorialBase {
public:
    // These numbers are stored as the saved step and repeated in the rows and in blockOrder, so
    // renumbering would send existing saves to a different step.
    enum class State {
        MONEY = 0,
        BUYSLIDE = 1,
        BUYPUMP = 2,
        DEFRING = 3,
        RING = 4,
        COLLECTRING = 5,
        SLIDE = 6,
        COLLECTMONEY = 7,
        WAITBIGGROUP = 8,
        UNLOCKSLIDE = 9,
        WAITPUMP = 10,
        PUMPUPGRADE = 11,
        WAITSLIDE = 12,
        SECONDSLIDE = 13,
        WAITBOXAREA = 14,
        BOXAREAUPGRADE = 15,
        WAITFINAL = 16,
        FINAL = 17
    };

    Handle<ConsumerManager> consumerManager;
    Handle<SlideController> slide;
    Handle<SlideController> slide2;
    Handle<SceneObject> slideBuyArea;
    Handle<SceneObject> slideBuyArea2;
    Handle<SceneObject> pumpBuyArea;
    State state = State::MONEY;
    Types::Type ringType = Types::Type::SINGLERING;
    Handle<ProducerUpgrade> prodUpgrade;
    Handle<Producer> producer;
    Handle<SceneObject> moneys;
    Handle<CheckBuying> checkBuy;
    Handle<BuyLevel> buyLevel;
    Handle<BoxesAreaUpgrade> boxUpgrade;
    Handle<BoxzoneManager> boxzoneManager;
    Handle<Volume> slideInputArea;
    Handle<Volume> producerInputArea;
    Handle<Money> moneySpawner;

    static void describe(FieldList<Tutorial>& f);
    // Reads pos up to index 11.
    static void check(const Tutorial& t, SceneCheck& c) { checkPoints(t, c, "Tutorial", 12); }
    void onCreated() override;
    void onFirstActive() override;
    void onFrame() override { runFrame(); }

protected:
    std::vector<Step> makeSteps() override;
    // Follows the path the rows take, with 12 and 13 ahead of 10. In plain number order, the move
    // from 13 to 10 would have to wait for the next frame.
    std::vector<int> blockOrder() const override { return {0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 13, 10, 11, 14, 15, 16, 17}; }
    const char* saveKey() const override { return "Tutorial"; }
    int currentState() const override { return static_cast<int>(state); }
    void setState(int s) override { state = static_cast<State>(s); }

private:
    void showPanel(bool shown);
    void showFinalDoor();
    int firstTaskTotal(SlideController* s) const;
    // Coins at the moment of delivery; row 7 waits for more than this.
    int oldMoney = 0;
    int oldMissionCount = 0;
    Handle<ConsumerGroup> oldGroup;
};

}  // namespace fp
