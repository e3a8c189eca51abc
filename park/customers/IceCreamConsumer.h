#pragma once
// A walk-in customer of the ice-cream stand: walks to the counter, buys, pays notes onto the
// stand's stack and walks out, back into the pool.
#include <vector>

#include "platform/engine.h"
#include "platform/nav.h"
#include "platform/visuals.h"

namespace fp {

class IceCreamStand;

class IceCreamConsumer : public Component {
public:
    enum class state {
        IDLE = 0,
        GOINGTOSTAND = 1,
        BUYINGICECREAM = 2,
        GOINGOUTSIDE = 3,
    };

    state ConsumerState = state::IDLE;
    std::vector<Handle<SceneObject>> bodys;
    Handle<WalkAgent> agent;
    Handle<Animator> anim;
    Handle<IceCreamStand> standScript;
    Vec3 standPos{};
    Vec3 exitPos{};
    int iceCreamBuyDuration = 1;
    int moneyAmount = 1;
    bool isBuyingNow = false;

    static void describe(FieldList<IceCreamConsumer>& f);
    void onCreated() override;
    void onFrame() override;

    void SetupConsumer(Vec3 standPos, Vec3 exitPos, IceCreamStand& standScript);

private:
    Routine BuyingRoutine();
};

}  // namespace fp
