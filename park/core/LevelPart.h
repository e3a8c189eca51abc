#pragma once
// A part of the level the level's registry (GameManager) lists: a slide manager, a pump, a purchase
// zone. The registry gathers the parts active at its start through this, so core never includes
// the folders above it that the parts belong to.
namespace fp {

class GameManager;

class LevelPart {
public:
    virtual ~LevelPart() = default;
    // Puts itself on the registry's lists.
    virtual void joinLevel(GameManager& gm) = 0;
    // Once every part has joined: restores what was bought before.
    virtual void restoreLevel() {}
};

}  // namespace fp
