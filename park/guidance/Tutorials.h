/*
 * Declares tutorials that supply states, scene handles and step tables, while the inherited
 * runFrame, called from onFrame, does the work of each frame. The current step crosses into the
 * base as a plain int: currentState casts the enum to it and setState casts it back. The enum
 * numbers, the entries of blockOrder and the table from makeSteps therefore have to stay in
 * agreement. CanvasTutorial adds what the level classes share, a separate title panel and a
 * spawner lookup. Each check asks for one point more than the highest pos index its tutorial
 * reads.
 */
#pragma once
// The tutorials of levels 2 to 5 and the final-door hint of the later levels: each one state
// table on the shared pointer machinery.
#include "guidance/Pointer.h"

namespace fp {

// Declarations are enough here because the classes below only hold handles to these types; code
// that uses the object behind a handle needs the full definition.
class Producer;
class PlayerUpgrade;
class ProducerUpgrade;
class Purchase;
class CashRegister;
class Volume;
class BuyLevel;
class BuyCarrierServer;
class BuyPumperServer;
class BuyMultiplePump;
class BuySinglePump;
class BuySlide;
class SlideController;
class SlideManager;

// Shared by the tutorials whose title panel is a separate `canvas` object.
class CanvasTutorial : public TutorialBase {
public:
    Handle<SceneObject> canvas;

protected:
    // Arrow and title canvas get the same flag, so a call here cannot leave one showing without
    // the other.
    void showPanel(bool shown) {
        showObject(arrow, shown);
        showObject(canvas, shown);
    }
    void findCommon();  // arrow base, player (tagged "Player"), indicator, spawner
    // A set consumerManager_ wins; otherwise the call falls back to spawner(). The fallback result
    // is not stored, so while the handle is empty each call asks again.
    ConsumerManager* spawnerNow() const { return consumerManager_ ? consumerManager_.get() : spawner(); }
    void enableSpawner(bool on);
    Handle<ConsumerManager> consumerManager_;
};

class Level2Tut : public CanvasTutorial {
public:
    // The numbers are state numbers, not indices into pos: FINAL is 14, while the highest point
    // index is 8. From 3 on, each WAIT value sits directly before its partner, such as 9 before
    // 10. Leaving out the six WAIT values gives nine states, the same count as the points that
    // check asks for.
    enum class State {
        MONEY = 0,
        BUYSLIDE = 1,
        BUYPUMP = 2,
        WAITPLAYERSLIDE = 3,
        PLAYERSLIDE = 4,
        WAITUPGRADEPLAYER = 5,
        UPGRADEPLAYER = 6,
        WAITTHIRDSLIDE = 7,
        THIRDSLIDE = 8,
        WAITSERVER = 9,
        BUYSERVER = 10,
        WAITICECREAM = 11,
        ICECREAM = 12,
        WAITFINAL = 13,
        FINAL = 14
    };
    State state = State::MONEY;
    Handle<Producer> producer;
    Handle<SceneObject> stackText;
    Handle<PlayerUpgrade> playerUpgrade;
    Handle<Purchase> buyCashier;
    Handle<Purchase> buyIceCream;
    Handle<SceneObject> slide1BuyArea, slide2BuyArea, slide3BuyArea, pumpBuyArea;
    Handle<SceneObject> slide1, slide2, slide3;
    Handle<SceneObject> iceCreamMachine;
    Handle<SceneObject> buyLevelObject;
    // Not the inherited consumerManager_, which is the handle spawnerNow tests first; assigning
    // this one leaves that one unchanged.
    Handle<ConsumerManager> consumerManager;
    Handle<CashRegister> cashRegister;
    Handle<Volume> playerSlideCollider;
    Handle<ProducerUpgrade> producerUpgrade;
    Handle<BuyLevel> buyLevel;

    static void describe(FieldList<Level2Tut>& f);
    // Reads pos up to index 8.
    static void check(const Level2Tut& t, SceneCheck& c) { checkPoints(t, c, "Level2Tut", 9); }
    void onFirstActive() override;
    void onFrame() override { runFrame(); }

protected:
    std::vector<Step> makeSteps() override;
    // Lists each State value once, from MONEY 0 to FINAL 14. The numbers are literals, so a state
    // added to the enum does not appear here by itself.
    std::vector<int> blockOrder() const override { return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}; }
    // Each tutorial class returns a different key, so no two of them share one.
    const char* saveKey() const override { return "Level2"; }
    int currentState() const override { return static_cast<int>(state); }
    // The cast does no range check, so s must be one of the State numbers, here 0 to 14.
    void setState(int s) override { state = static_cast<State>(s); }
};

class Level3Tut : public CanvasTutorial {
public:
    // BUYSECONDPUMP follows BUYPUMP with no WAIT value between them. FINAL is 9 but not the last
    // value: GARBAGE, 10, comes after it and must be in blockOrder too.
    enum class State {
        MONEY = 0,
        BUYSLIDE = 1,
        BUYPUMP = 2,
        BUYSECONDPUMP = 3,
        WAITSERVER = 4,
        BUYSERVER = 5,
        WAITCARRIERSERVER = 6,
        BUYCARRIERSERVER = 7,
        WAITFINAL = 8,
        FINAL = 9,
        GARBAGE = 10
    };
    State state = State::MONEY;
    Handle<CheckBuying> checkBuy;
    Handle<BuyCarrierServer> buyCarrierServer;
    Handle<BuyPumperServer> buyPumperServer;
    std::vector<Handle<Purchase>> openPurchase;
    Handle<Purchase> buyPumpServerPurchase;
    Handle<Purchase> buyCarrierServerPurchase;
    Handle<ProducerUpgrade> producerUpgrade;
    Handle<SlideManager> slideManager;
    Handle<SceneObject> slideBuyArea, pumpBuyArea, secondPumpBuyArea;
    Handle<SceneObject> slide;
    Handle<SceneObject> nextLevelDoor;
    Handle<Producer> producer, secondProducer;
    Handle<BuyLevel> buyLevel;
    Handle<Purchase> buyLevelPurchase;

    static void describe(FieldList<Level3Tut>& f);
    // Reads pos up to index 7.
    static void check(const Level3Tut& t, SceneCheck& c) { checkPoints(t, c, "Level3Tut", 8); }
    void onFirstActive() override;
    void onFrame() override { runFrame(); }

protected:
    std::vector<Step> makeSteps() override;
    std::vector<int> blockOrder() const override { return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}; }
    const char* saveKey() const override { return "Level3"; }
    int currentState() const override { return static_cast<int>(state); }
    void setState(int s) override { state = static_cast<State>(s); }
};

class Level4Tut : public CanvasTutorial {
public:
    // Nine states but seven points: the two WAIT values, 3 and 6, make the difference, so a state
    // number cannot serve as a pos index.
    enum class State {
        MONEY = 0,
        BUYSLIDE = 1,
        BUYPUMP = 2,
        WAITVIP = 3,
        VIP = 4,
        PUMPUNICORN = 5,
        WAITFINAL = 6,
        FINAL = 7,
        GARBAGE = 8
    };
    State state = State::MONEY;
    Handle<CheckBuying> checkBuy;
    Handle<BuyMultiplePump> buyMultiplePump;
    Handle<BuySinglePump> buySinglePump;
    std::vector<Handle<Purchase>> openPurchase;
    Handle<BuyLevel> buyLevel;
    int finaldoorCost = 0;
    Handle<SceneObject> finaldoor;
    Handle<BuySlide> slideBuyArea;
    Handle<SlideController> slide;
    Handle<SceneObject> pumpBuyArea;
    Handle<Producer> producer;
    Handle<SceneObject> vip;
    Handle<SlideController> vipSlide;
    Handle<Purchase> buyLevelPurchase;

    static void describe(FieldList<Level4Tut>& f);
    // Reads pos up to index 6.
    static void check(const Level4Tut& t, SceneCheck& c) { checkPoints(t, c, "Level4Tut", 7); }
    void onFirstActive() override;
    void onFrame() override { runFrame(); }
    bool ChekVip();
    bool CheckPlayerItems() const;

protected:
    std::vector<Step> makeSteps() override;
    std::vector<int> blockOrder() const override { return {0, 1, 2, 3, 4, 5, 6, 7, 8}; }
    const char* saveKey() const override { return "Level4"; }
    int currentState() const override { return static_cast<int>(state); }
    void setState(int s) override { state = static_cast<State>(s); }

private:
    // setState writes only state, so changing the step through it leaves this flag as it was. It
    // starts false in each new object.
    bool isSpawnVip = false;
};

class Level5Tut : public CanvasTutorial {
public:
    // Six states, five points: GARBAGE is 5, already past the highest pos index of 4.
    enum class State { MONEY = 0, BUYSLIDE = 1, BUYPUMP = 2, WAITFINAL = 3, FINAL = 4, GARBAGE = 5 };
    State state = State::MONEY;
    Handle<CheckBuying> checkBuy;
    Handle<BuySlide> slideBuyArea;
    Handle<SlideController> slide;
    Handle<SceneObject> pumpBuyArea;
    Handle<Producer> producer;
    // Holds a Purchase, although the field of this name in the other tutorials here holds a
    // BuyLevel; Level3Tut and Level4Tut keep their Purchase in buyLevelPurchase.
    Handle<Purchase> buyLevel;

    static void describe(FieldList<Level5Tut>& f);
    // Reads pos up to index 4.
    static void check(const Level5Tut& t, SceneCheck& c) { checkPoints(t, c, "Level5Tut", 5); }
    void onFirstActive() override;
    void onFrame() override { runFrame(); }

protected:
    std::vector<Step> makeSteps() override;
    std::vector<int> blockOrder() const override { return {0, 1, 2, 3, 4, 5}; }
    const char* saveKey() const override { return "Level5"; }
    int currentState() const override { return static_cast<int>(state); }
    void setState(int s) override { state = static_cast<State>(s); }
};

class EndLevelTut : public CanvasTutorial {
public:
    // Value 0 is also the initial state, and one point, index 0, covers all three states.
    enum class State { WAITFINALDOOR = 0, BUYFINALDOOR = 1, FINISH = 2 };
    State state = State::WAITFINALDOOR;
    Handle<CheckBuying> checkBuy;
    Handle<BuyLevel> buyLevel;
    int finaldoorCost = 0;

    static void describe(FieldList<EndLevelTut>& f);
    // Reads pos up to index 0.
    static void check(const EndLevelTut& t, SceneCheck& c) { checkPoints(t, c, "EndLevelTut", 1); }
    void onFirstActive() override;
    void onFrame() override { runFrame(); }

protected:
    std::vector<Step> makeSteps() override;
    std::vector<int> blockOrder() const override { return {0, 1, 2}; }
    // Nothing writes it: the hint always starts waiting.
    const char* saveKey() const override { return "Levelx"; }
    int currentState() const override { return static_cast<int>(state); }
    void setState(int s) override { state = static_cast<State>(s); }
};

}  // namespace fp
