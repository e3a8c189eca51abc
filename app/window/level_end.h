#pragma once
// The level end for a person at the screen: the win screen gets a "下一关" button that brings the
// next level in at once instead of after the win screen's wait. The button only ever shortens
// that wait; the built-in player and headless runs never press it, so their timing is the game's.
//
// The button is a child of the win canvas (named ui::kNextLevelButton), added when the win screen
// shows, so the HUD's layout places it in the win panel and it is pressed like any other button.
namespace fp {

class Scene;

namespace levelend {
// Once per frame after the game's step: gives each win screen that shows its button.
void frame(Scene& scene);
}  // namespace levelend

}  // namespace fp
