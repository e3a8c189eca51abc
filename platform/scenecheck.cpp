/*
 * Runs each registered kind's own setup check over a scene and gathers the reports as text, with
 * helpers the checks call back into.
 */
#include "platform/scenecheck.h"

#include <typeinfo>

#include "platform/nav.h"
#include "platform/registry.h"

namespace fp {

void SceneCheck::checkComponents() {
    const ComponentRegistry& registry = ComponentRegistry::global();
    for (SceneObject* o : scene_.objects())
        for (const auto& c : o->components()) {
            // Looked up by the object's dynamic type; a kind that is unregistered or declares no
            // check is passed over.
            const ComponentType* type = registry.find(std::type_index(typeid(*c)));
            if (type && type->check) type->check(*c, *this);
        }
}

void SceneCheck::problem(const std::string& where, const std::string& what) {
    problems_.push_back(file_ + ": " + where + ": " + what);
}

std::string SceneCheck::pathOf(const SceneObject& o) {
    std::string path = o.name;
    for (const SceneObject* p = o.parent(); p; p = p->parent()) path = p->name + "/" + path;
    return path;
}

bool SceneCheck::holds(const SceneObject& o, std::string_view kind) {
    const ComponentType* type = ComponentRegistry::global().find(kind);
    // An unknown kind name gives false, the same as a kind the object lacks.
    if (!type || !type->isA) return false;
    for (const auto& c : o.components())
        if (type->isA(*c)) return true;
    return false;
}

void SceneCheck::onWalkingSurface(const SceneObject* o, const std::string& what, Vec3 offset) {
    NavWorld* nav = scene_.nav();
    if (!o || !nav) return;
    // Built at the first question and kept for this checker, so objects moved afterwards are not
    // taken into account.
    if (!navBuilt_) nav->build(scene_);
    navBuilt_ = true;
    if (!nav->isOnMesh(o->position() + offset, 0.5f)) problem(pathOf(*o), what + " is off the walking surface");
}

}  // namespace fp
