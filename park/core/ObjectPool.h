#pragma once
// Ready-made copies of the scene's frequently used objects, by template index.
//   0 customer, 1 ring effect, 2 landing effect, 3 thrown note, 5 purchase note, 6 sold effect,
//   7 ice-cream customer, 8 register and stand note, 9 box, 10 VIP customer.
// A copy is free while inactive; users return it by deactivating it.
#include <vector>

#include "platform/engine.h"

namespace fp {

class SceneCheck;

class ObjectPool : public Component {
public:
    std::vector<Handle<SceneObject>> objects;
    std::vector<std::vector<Handle<SceneObject>>> lists;
    std::vector<int> amountPool;
    bool isNotEnough = true;
    int activeMoneyCount = 0;
    int maxVisibleMoney = 150;

    static constexpr int kCustomer = 0;
    static constexpr int kRingEffect = 1;
    static constexpr int kLandingEffect = 2;
    static constexpr int kThrownNote = 3;
    static constexpr int kPurchaseNote = 5;
    static constexpr int kSoldEffect = 6;
    static constexpr int kIceCreamCustomer = 7;
    static constexpr int kRegisterNote = 8;
    static constexpr int kBox = 9;
    static constexpr int kVipCustomer = 10;

    static void describe(FieldList<ObjectPool>& f);
    static void check(const ObjectPool& self, SceneCheck& c);
    void onCreated() override;

    // A free copy parked at (100, 100, 100), still inactive; or a new, active copy when all
    // are in use.
    SceneObject* GetPooledObject(int _index);
    // Recycles the oldest copy in use: deactivated and moved to the back of its list.
    SceneObject* GetPooledActiveObject(int _index);
    // A copy shown for `_delay` seconds.
    SceneObject* GetPooledEffect(int _index, float _delay);
    // Takes a copy out of the pool for good.
    SceneObject* GetPooledObject2(int _index);

private:
    SceneObject* makeCopy(int index);
    Routine ShowRoutine(Handle<SceneObject> obj, float delay);
    bool validIndex(int index) const;
};

}  // namespace fp
