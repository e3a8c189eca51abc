/*
 * Names the fields a scene sets on a carriable object; the Animator is instead looked up at
 * creation.
 */
#include "core/ObjectType.h"

namespace fp {

void ObjectType::describe(FieldList<ObjectType>& f) {
    f.add("type", &ObjectType::type);
    f.add("objectHeight", &ObjectType::objectHeight);
    f.add("isObjectMoving", &ObjectType::isObjectMoving);
}

void ObjectType::onCreated() { anim = object().getInChildren<Animator>(true); }

}  // namespace fp
