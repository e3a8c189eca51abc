/*
 * Places notes on a till's stack, fetches them from the pool for payment, and throws them to the
 * player when collected.
 */
#include "money/NoteStack.h"

#include "core/ObjectPool.h"

namespace fp {

// Fills the two columns first, then the three rows, then a new layer: k = 9 gives column 1, row 1,
// layer 1, so 0.85 back, 0.45 left and 0.17 up.
Vec3 NoteStack::Slot(int k, Vec3 origin, const SceneObject& axes) {
    const int column = k % 2, row = (k / 2) % 3, layer = k / 6;
    return origin - axes.forward() * (0.85f * static_cast<float>(column)) - axes.right() * (0.45f * static_cast<float>(row)) +
           axes.up() * (0.17f * static_cast<float>(layer));
}

MoneyMover* NoteStack::NoteToPay(Scene& scene, Vec3 at) {
    ObjectPool* pool = scene.single<ObjectPool>();
    SceneObject* note = pool ? pool->GetPooledObject(Pool::RegisterNote) : nullptr;
    MoneyMover* mover = note ? note->get<MoneyMover>() : nullptr;
    if (!mover) return nullptr;
    note->setPosition(at);
    note->setActive(true);
    return mover;
}

void NoteStack::PopIn(SceneObject& note) {
    const Vec3 full = note.localScale();
    note.setLocalScale(full * 0.5f);
    tween::scale(note, full, 0.15f);
}

Routine FlyToPlayer(Component& till, Handle<MoneyMover> note, Handle<SceneObject> target) {
    SceneObject& obj = note->object();
    obj.setParent(nullptr);
    // The note may still be on its way to its slot, and that tween would compete with the throw.
    tween::cancel(obj);
    Random& r = till.random();
    const Vec3 offset{r.range(-1, 1), r.range(2, 2.5f), r.range(-1, 1)};
    tween::move(obj, obj.position() + offset, 0.5f);
    tween::rotate(obj, r.rotation().eulerAngles(), 0.5f);
    co_await wait(0.45);
    // The note can vanish during the wait, so its handle is tested before use.
    if (!note) co_return;
    // The throw lasts 0.5 seconds but only 0.45 were waited; its rest must not pull against the
    // homing.
    tween::cancel(note->object());
    if (target) note->SetTarget(*target);
}

}  // namespace fp
