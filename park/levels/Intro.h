#pragma once
// The first scene of the game: opens the scene of the saved level.
#include "platform/engine.h"

namespace fp {

class Intro : public Component {
public:
    int level = 1;

    static void describe(FieldList<Intro>& f);
    void onCreated() override;
};

// Build index of a level: index N is level N; levels past the last scene repeat it.
int SceneIndexFor(int level, int sceneCount);
// The scenes of the build by index, each as its file name without folder and extension.
std::vector<std::string> SceneNames(const Engine& engine);

}  // namespace fp
