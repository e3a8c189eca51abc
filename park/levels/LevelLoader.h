#pragma once
// Instantiated at the end of a level: reports the completion, clears the saved progress but the
// level number and the sound setting, and loads the next level's scene.
#include "platform/engine.h"

namespace fp {

class LevelLoader : public Component {
public:
    int level = 1;

    static void describe(FieldList<LevelLoader>& f);
    void onFirstActive() override;
};

}  // namespace fp
