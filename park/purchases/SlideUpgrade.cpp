/*
 * Sells levels for one slide, raising its input capacity and recolouring a part of it at each
 * level. The level and the capacity live on the SlideController, so the hooks here read and write
 * that object and do nothing, or return 0, when no slide is set. Saved values are keyed by the
 * name of the slide's object, so two slides with one name would share a record.
 */
#include "purchases/SlideUpgrade.h"

#include <algorithm>

#include "core/SaveKeys.h"
#include "core/SceneKeys.h"
#include "customers/SlideController.h"
#include "platform/scenecheck.h"

namespace fp {

void SlideUpgrade::check(const SlideUpgrade& self, SceneCheck& c) {
    const SceneObject* parent = self.object().parent();
    // Tests the child count before asking for the child, and follows the same path as FindParts,
    // so the two must change together.
    const SceneObject* third = parent && parent->childCount() > Child::SlidePart ? parent->child(Child::SlidePart) : nullptr;
    if (!third || third->childCount() <= Child::TintedPart || !third->child(Child::TintedPart)->get<Visual>())
        c.problem(SceneCheck::pathOf(self.object()),
                  "the slide upgrade tints the first child of its parent's third child; no visual there");
}

void SlideUpgrade::describe(FieldList<SlideUpgrade>& f) {
    f.add("moneyImage", &SlideUpgrade::moneyImage);
    f.add("maxText", &SlideUpgrade::maxText);
    f.add("levelText", &SlideUpgrade::levelText);
    f.add("cost", &SlideUpgrade::cost);
    f.add("slide", &SlideUpgrade::slide);
    f.add("colors", &SlideUpgrade::colors);
}

// The slide's coloured part: the first child of the third child of the zone's parent.
void SlideUpgrade::FindParts() {
    SceneObject* parent = object().parent();
    SceneObject* third = parent ? parent->child(Child::SlidePart) : nullptr;
    SceneObject* first = third ? third->child(Child::TintedPart) : nullptr;
    if (first) myRenderer = first->get<Visual>();
}

int SlideUpgrade::ObjectLevel() const { return slide ? slide->level : 0; }
void SlideUpgrade::SetObjectLevel(int level) {
    if (slide) slide->level = level;
}
int SlideUpgrade::ObjectMaxLevel() const { return slide ? slide->maxLevel : 0; }

void SlideUpgrade::Apply(int L, bool top) {
    // The top level leaves the capacity as the level before it set it.
    if (slide && !top) slide->inputCapacity = static_cast<int>(Rung(capacity, L));
}

void SlideUpgrade::Save() {
    if (slide) SaveKeys::writeSlide(engine(), slide->object().name, {slide->level, slide->inputCapacity});
}

int SlideUpgrade::Restore() {
    if (!slide) return 0;
    // SlideUpgradeAbsent is handed to the read as the value for a slide with no record.
    const SaveKeys::SlideValue v = SaveKeys::readSlide(engine(), slide->object().name, SaveKeys::SlideUpgradeAbsent);
    slide->level = v.level;
    slide->inputCapacity = v.inputCapacity;
    return v.level;
}

void SlideUpgrade::AfterLevel(int L, bool top) {
    (void)top;
    if (!myRenderer) return;
    // Levels above 9 share colour 9, so level 12 gives index 9. If the list holds only 8 colours,
    // that index is skipped and the tint stays, but the stretch below still plays.
    const int index = std::min(L, 9);
    if (index >= 0 && index < static_cast<int>(colors.size())) tween::color(myRenderer->object(), colors[index], 0.5f);
    tween::scaleY(myRenderer->object(), 1.1f, 0.2f).pingPong(1);
}

}  // namespace fp
