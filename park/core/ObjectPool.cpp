/*
 * Keeps one list of copies per template, filled at creation and handed out by index. A copy counts
 * as free while it is inactive in the hierarchy, so the lists hold no separate record of use and
 * callers return a copy by switching it off. The getters differ in what they do when nothing
 * suits: some grow the list through makeCopy, one recycles a copy in use, and one removes copies
 * from the lists altogether. The scene check tests beforehand that the templates at the named
 * indexes are of the kinds their users expect.
 */
#include "core/ObjectPool.h"

#include "core/ObjectType.h"
#include "platform/scenecheck.h"

namespace fp {

// Each index holds the kind of object its users take from it (the kinds by their registered names:
// they live in the folders above).
void ObjectPool::check(const ObjectPool& self, SceneCheck& c) {
    const std::string where = SceneCheck::pathOf(self.object()) + "/ObjectPool";
    if (self.amountPool.size() < self.objects.size()) c.problem(where + ".amountPool", "fewer counts than templates");
    // Gives null both for an index past the end and for an empty slot, so the checks below can ask
    // about any named index of a short list.
    auto at = [&](int i) -> SceneObject* { return i < static_cast<int>(self.objects.size()) ? self.objects[i].get() : nullptr; };
    auto slot = [&](int i) { return where + ".objects[" + std::to_string(i) + "]"; };
    // Reports at most one problem per call: a missing template hides the question of its kind.
    auto need = [&](int i, bool ok, const std::string& what) {
        if (!at(i)) c.problem(slot(i), "no template (" + what + ")");
        else if (!ok) c.problem(slot(i), "\"" + at(i)->name + "\" is not " + what);
    };
    auto holds = [&](int i, std::string_view kind) { return at(i) && SceneCheck::holds(*at(i), kind); };
    auto figure = [&](int i) {
        need(i, holds(i, "Consumer"), "a customer figure");
        if (at(i) && at(i)->childCount() > 0)
            c.problem(slot(i), "a figure template has children; the figure's body must be its first child");
    };
    figure(Pool::Customer);
    figure(Pool::VipCustomer);
    need(Pool::IceCreamCustomer, holds(Pool::IceCreamCustomer, "IceCreamConsumer"), "an ice-cream customer");
    for (int i : {Pool::ThrownNote, Pool::PurchaseNote, Pool::RegisterNote}) need(i, holds(i, "MoneyMover"), "a money note");
    need(Pool::RingEffect, at(Pool::RingEffect) != nullptr, "the ring effect");
    need(Pool::LandingEffect, at(Pool::LandingEffect) != nullptr, "the landing effect");
    need(Pool::SoldEffect, at(Pool::SoldEffect) != nullptr, "the sold effect");
    SceneObject* box = at(Pool::Box);
    const ObjectType* kind = box ? box->get<ObjectType>() : nullptr;
    need(Pool::Box, kind && kind->type == Types::Type::BOX, "a box");
    // The order of the tests matters: the lid is fetched only once the box is known to have that
    // child. A lid with two children has only places 0 and 1, so it is reported. A missing box was
    // already reported by the check above.
    if (box && (box->childCount() <= Child::BoxLid || box->child(Child::BoxLid)->childCount() <= Child::BoxFlapB))
        c.problem(slot(Pool::Box), "a box opens the flaps that are children 1 and 2 of its child 0; none");
}

void ObjectPool::describe(FieldList<ObjectPool>& f) {
    f.add("objects", &ObjectPool::objects);
    f.add("amountPool", &ObjectPool::amountPool);
    f.add("maxVisibleMoney", &ObjectPool::maxVisibleMoney);
}

void ObjectPool::onCreated() {
    isNotEnough = true;
    // The lists must exist before the first makeCopy, which appends to the list at its index.
    lists.assign(objects.size(), {});
    for (size_t j = 0; j < objects.size(); ++j) {
        // A template without a count of its own starts with no copies; its list can still grow on
        // demand.
        int amount = j < amountPool.size() ? amountPool[j] : 0;
        for (int n = 0; n < amount; ++n) {
            SceneObject* copy = makeCopy(static_cast<int>(j));
            // A missing template fails the same way on each try, so the rest of its count is
            // skipped.
            if (!copy) break;
            copy->setActive(false);
        }
    }
    // Switching the thrown-note copies off above counted the counter down.
    activeMoneyCount = 0;
}

// Both sizes are tested because the lists are sized only in onCreated: before that, or for a
// template added later, the index has no list and the getters return null.
bool ObjectPool::validIndex(int index) const {
    return index >= 0 && static_cast<size_t>(index) < objects.size() && static_cast<size_t>(index) < lists.size();
}

// The copy becomes a child of the pool's object and joins the list at once; setting its active
// state is left to the caller.
SceneObject* ObjectPool::makeCopy(int index) {
    SceneObject* tmpl = objects[static_cast<size_t>(index)].get();
    if (!tmpl) return nullptr;
    SceneObject& copy = scene().copy(*tmpl, &object());
    lists[static_cast<size_t>(index)].push_back(copy);
    return &copy;
}

SceneObject* ObjectPool::GetPooledObject(int _index) {
    if (!validIndex(_index)) return nullptr;
    // Handles whose object was destroyed are passed over, not removed.
    for (const Handle<SceneObject>& h : lists[static_cast<size_t>(_index)]) {
        SceneObject* o = h.get();
        if (o && !o->activeInHierarchy()) {
            o->setPosition(Vec3{100, 100, 100});
            return o;
        }
    }
    // isNotEnough permits growth: while it is false, a list with no free copy yields null.
    if (!isNotEnough) return nullptr;
    SceneObject* grown = makeCopy(_index);
    if (grown) grown->setActive(true);
    return grown;
}

SceneObject* ObjectPool::GetPooledActiveObject(int _index) {
    if (!validIndex(_index)) return nullptr;
    auto& list = lists[static_cast<size_t>(_index)];
    for (size_t k = 0; k < list.size(); ++k) {
        // The handle is copied, not referenced, because the erase below shifts the list's entries.
        // With A free and B and C in use, [A, B, C] becomes [A, C, B] and B is returned, so the
        // next call recycles C first.
        Handle<SceneObject> h = list[k];
        if (h && h->activeInHierarchy()) {
            h->setActive(false);
            list.erase(list.begin() + static_cast<long>(k));
            list.push_back(h);
            return h.get();
        }
    }
    return nullptr;
}

SceneObject* ObjectPool::GetPooledEffect(int _index, float _delay) {
    if (!validIndex(_index)) return nullptr;
    for (const Handle<SceneObject>& h : lists[static_cast<size_t>(_index)]) {
        if (h && !h->activeInHierarchy()) {
            ShowRoutine(h, _delay);
            return h.get();
        }
    }
    // Indexes 0 and 13 do not grow here even when growth is allowed; the caller gets null once
    // their copies are all showing.
    if (!isNotEnough || _index == 0 || _index == 13) return nullptr;
    Handle<SceneObject> grown = makeCopy(_index);
    if (grown) ShowRoutine(grown, _delay);
    return grown.get();
}

Routine ObjectPool::ShowRoutine(Handle<SceneObject> obj, float delay) {
    obj->setActive(true);
    co_await wait(delay);
    // The object may have been destroyed during the wait, so the handle is tested again before
    // use.
    if (obj) obj->setActive(false);
}

SceneObject* ObjectPool::GetPooledObject2(int _index) {
    if (!validIndex(_index)) return nullptr;
    auto& list = lists[static_cast<size_t>(_index)];
    if (list.empty()) {
        if (!isNotEnough) return nullptr;
        SceneObject* tmpl = objects[static_cast<size_t>(_index)].get();
        if (!tmpl) return nullptr;
        // This copy bypasses makeCopy and so stays out of the lists: no other getter can hand it
        // out again. It matches a copy taken off the front, which also leaves its list.
        SceneObject& copy = scene().copy(*tmpl, &object());
        copy.setActive(false);
        return &copy;
    }
    Handle<SceneObject> first = list.front();
    list.erase(list.begin());
    return first.get();
}

}  // namespace fp
