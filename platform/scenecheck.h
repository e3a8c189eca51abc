#pragma once
// What a component kind says is wrong with its own setup in a loaded scene (nothing started).
// A kind declares it beside its designer fields:
//
//     static void describe(FieldList<Producer>& f);
//     static void check(const Producer& p, SceneCheck& c);
//
// and the checker calls it once for every such component of the scene, in scene order. A check
// reads the component's fields, looks around the scene when its rule needs it, and reports each
// problem as "file: where: what".
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/scene.h"

namespace fp {

class SceneCheck {
public:
    SceneCheck(Scene& scene, std::string file) : scene_(scene), file_(std::move(file)) {}

    // Runs every kind's check on every component of the scene, in scene order.
    void checkComponents();

    Scene& scene() const { return scene_; }
    void problem(const std::string& where, const std::string& what);
    const std::vector<std::string>& problems() const { return problems_; }

    // The object's names from the root down, joined by "/".
    static std::string pathOf(const SceneObject& o);
    // True when the object carries a component of the registered kind `kind` (or one made from it).
    static bool holds(const SceneObject& o, std::string_view kind);

    // Every component that is a T, on every object of the scene, in scene order.
    template <class T>
    std::vector<T*> all() const {
        std::vector<T*> out;
        for (SceneObject* o : scene_.objects())
            for (T* c : o->getAll<T>()) out.push_back(c);
        return out;
    }

    // How many components that are a T share `self`'s key (`key(const T&)`) when `self` is the
    // first of two or more in scene order; else 0. A rule about shared keys says it once.
    template <class T, class Key>
    int sharedFirst(const T& self, Key key) const {
        int n = 0;
        bool first = false;
        for (T* o : all<T>())
            if (key(*o) == key(self)) first |= (++n == 1 && o == &self);
        return first && n > 1 ? n : 0;
    }

    // Reports `what` at the object when it (moved by `offset`) is off the scene's walking
    // surface; nothing when the object is none or the scene walks nowhere.
    void onWalkingSurface(const SceneObject* o, const std::string& what, Vec3 offset = {});

private:
    Scene& scene_;
    std::string file_;
    std::vector<std::string> problems_;
    bool navBuilt_ = false;
};

}  // namespace fp
