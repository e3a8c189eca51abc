/*
 * Ties a purchase zone to its slide, the slide's controller and the pool that is reshaped to make
 * room, with sale and restore sharing one routine.
 */
#pragma once
// Unlocks one slide.
#include "platform/engine.h"
#include "purchases/IAction.h"

namespace fp {

class SceneCheck;
class SlideController;
class SlideManager;
class GameManager;
class Purchase;

class BuySlide : public IAction {
public:
    Handle<SceneObject> slideObj;
    Handle<SlideController> slideController;
    Handle<SlideManager> slideManager;
    Handle<SceneObject> pool;
    // Only a target: its position and local scale are read, and the pool moves to them.
    Handle<SceneObject> newPoolTransform;
    Handle<GameManager> gm;
    Handle<Purchase> purchase;
    int id = 0;

    static void describe(FieldList<BuySlide>& f);
    static void check(const BuySlide& self, SceneCheck& c);
    void onFirstActive() override;
    void Result() override;
    void Check() override;

    // The slide's bought flag: its id followed by "SlideisSold".
    std::string SoldKey() const;

private:
    Routine UnlockRoutine(bool restoring);
};

}  // namespace fp
