/*
 * Lists the level purchase's designer fields, covering its lock, gates, canvases and slide
 * positions; onCreated and Result change nothing.
 */
#include "purchases/BuyLevel.h"

#include "purchases/Purchase.h"

namespace fp {

// Each string is the name a field is known by outside the class, so renaming a member does not
// require changing its string.
void BuyLevel::describe(FieldList<BuyLevel>& f) {
    f.add("levelLoader", &BuyLevel::levelLoader);
    f.add("lockBody", &BuyLevel::lockBody);
    f.add("lockTorus", &BuyLevel::lockTorus);
    f.add("leftGate", &BuyLevel::leftGate);
    f.add("rightGate", &BuyLevel::rightGate);
    f.add("confettis", &BuyLevel::confettis);
    f.add("ringObject", &BuyLevel::ringObject);
    f.add("sliderTop", &BuyLevel::sliderTop);
    f.add("ingameCanvas", &BuyLevel::ingameCanvas);
    f.add("winCanvas", &BuyLevel::winCanvas);
    f.add("tutorialCanvas", &BuyLevel::tutorialCanvas);
    f.add("arrow", &BuyLevel::arrow);
    f.add("baloons", &BuyLevel::baloons);
    f.add("slidePos", &BuyLevel::slidePos);
}
void BuyLevel::onCreated() {}
void BuyLevel::Result() {}

}  // namespace fp
