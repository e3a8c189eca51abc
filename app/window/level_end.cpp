/*
 * Walks the doors that sell the next level and hangs one labelled button under each win canvas
 * that is showing, whose press goes back to that same door.
 */
#include "app/window/level_end.h"

#include "app/window/view/layout.h"
#include "platform/scene.h"
#include "platform/visuals.h"
#include "purchases/BuyLevel.h"

namespace fp::levelend {

void frame(Scene& scene) {
    for (BuyLevel* door : scene.findAll<BuyLevel>()) {
        SceneObject* win = door->winCanvas.get();
        // The search for the button by name makes this per-frame call add it once.
        if (!win || !win->activeInHierarchy() || win->findChild(ui::kNextLevelButton)) continue;
        SceneObject& next = scene.create(ui::kNextLevelButton, win);
        Button& b = next.add<Button>();
        b.action = "next";
        b.size = {0.34f, 0.09f};
        // A door gone by the time of the press makes it do nothing.
        b.onPress = [door = Handle<BuyLevel>(door)] {
            if (BuyLevel* d = door.get()) d->NextLevelNow();
        };
        Image& face = next.add<Image>();  // the button's own colour
        face.sprite = "button";
        face.color = {0.2f, 0.66f, 0.32f, 0.95f};
        SceneObject& text = scene.create("Label", &next);
        Label& l = text.add<Label>();
        l.text = "下一关";
        l.fontSize = 44;
        l.color = Color::white();
    }
}

}  // namespace fp::levelend
