#pragma once
// Shows the level number on a board in the level.
#include "platform/engine.h"
#include "platform/visuals.h"

namespace fp {

class LevelSignboard : public Component {
public:
    Handle<Label> text;

    static void describe(FieldList<LevelSignboard>& f);
    void onFirstActive() override;
};

}  // namespace fp
