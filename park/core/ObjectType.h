#pragma once
// Makes a scene object carriable: its kind and the height it adds to a stack.
#include "core/Types.h"
#include "platform/engine.h"
#include "platform/visuals.h"

namespace fp {

class ObjectType : public Component {
public:
    Types::Type type = Types::Type::DEFLATED_pink;
    float objectHeight = 0;
    // Claimed by a slide's mission while the object is still on its way.
    bool isObjectMoving = false;
    // Found among the children at creation; may be none.
    Handle<Animator> anim;

    static void describe(FieldList<ObjectType>& f);
    void onCreated() override;
};

}  // namespace fp
