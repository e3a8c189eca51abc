#pragma once
// Ready-made copies of the scene's frequently used objects, by template index (the indexes are
// named in core/SceneKeys.h: Pool::Customer and so on).
// A copy is free while inactive; users return it by deactivating it.
#include <vector>

#include "core/SceneKeys.h"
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
