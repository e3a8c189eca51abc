/*
 * Reads numbers out of comma-separated ladders and lists the fields of four upgrade components by
 * name. Each describe first passes its list to describeCommon for the three fields the four have
 * in common, then adds its own. Rung and RungCount work on the ladder text alone and split it
 * afresh on each call, so they keep no state between calls.
 */
#include "purchases/LevelUp.h"

#include "platform/numbers.h"
#include "purchases/BoxesAreaUpgrade.h"
#include "purchases/PlayerUpgrade.h"
#include "purchases/ProducerUpgrade.h"
#include "purchases/Purchase.h"
#include "purchases/ServerUpgrade.h"
#include "purchases/SlideUpgrade.h"

namespace fp {

void LevelUpAction::onFirstActive() {}
void LevelUpAction::Result() {}
void LevelUpAction::Check() {}
void LevelUpAction::LevelUp(int _level, bool isStarting) { (void)_level; (void)isStarting; }

// Picks one step of the ladder, counting from 0: for "10,20,30" index 1 gives 20. An index outside
// the ladder gives 0, and so does a piece that is not a number, so a caller cannot tell these
// cases from a step that is really 0.
float LevelUpAction::Rung(const std::string& ladder, int index) {
    auto parts = split(ladder, ',');
    // This test must come before parts[index], which does no bounds check. The cast keeps the
    // comparison between signed numbers.
    if (index < 0 || index >= static_cast<int>(parts.size())) return 0;
    return parseFloat(parts[index]).value_or(0);
}
// Counts the pieces between commas, whether or not they are numbers: "10,20,30" gives 3, and a
// trailing comma adds an empty piece. Valid indexes for Rung run from 0 to this count less one.
int LevelUpAction::RungCount(const std::string& ladder) { return static_cast<int>(split(ladder, ',').size()); }

// T is the concrete component, so the member pointers are taken through it. A class lacking one of
// the three members fails to compile instead of quietly losing a field.
template <class T>
static void describeCommon(FieldList<T>& f) {
    f.add("moneyImage", &T::moneyImage);
    f.add("maxText", &T::maxText);
    f.add("levelText", &T::levelText);
}

void PlayerUpgrade::describe(FieldList<PlayerUpgrade>& f) {
    describeCommon(f);
    f.add("cost", &PlayerUpgrade::cost);
    f.add("bubbleText", &PlayerUpgrade::bubbleText);
}
int PlayerUpgrade::ObjectLevel() const { return 0; }
void PlayerUpgrade::SetObjectLevel(int level) { (void)level; }
int PlayerUpgrade::ObjectMaxLevel() const { return 0; }
void PlayerUpgrade::Apply(int L, bool top) { (void)L; (void)top; }
std::string PlayerUpgrade::SavedValue() const { return ""; }
int PlayerUpgrade::Restore(const std::vector<std::string>& fields) { (void)fields; return 0; }
void PlayerUpgrade::AfterLevel(int L, bool top) { (void)L; (void)top; }
void PlayerUpgrade::FindParts() {}

void ProducerUpgrade::describe(FieldList<ProducerUpgrade>& f) {
    describeCommon(f);
    f.add("cost", &ProducerUpgrade::cost);
    f.add("renderers", &ProducerUpgrade::renderers);
    f.add("id", &ProducerUpgrade::id);
}
void ProducerUpgrade::Result() {}
int ProducerUpgrade::ObjectLevel() const { return 0; }
void ProducerUpgrade::SetObjectLevel(int level) { (void)level; }
int ProducerUpgrade::ObjectMaxLevel() const { return 0; }
void ProducerUpgrade::Apply(int L, bool top) { (void)L; (void)top; }
std::string ProducerUpgrade::SaveKey() const { return ""; }
std::string ProducerUpgrade::SavedValue() const { return ""; }
int ProducerUpgrade::Restore(const std::vector<std::string>& fields) { (void)fields; return 0; }
// The id makes the event name differ between producers: id 3 gives "PumpUpgrade3".
std::string ProducerUpgrade::EventName() const { return "PumpUpgrade" + std::to_string(id); }
void ProducerUpgrade::AfterLevel(int L, bool top) { (void)L; (void)top; }
void ProducerUpgrade::FindParts() {}

void SlideUpgrade::describe(FieldList<SlideUpgrade>& f) {
    describeCommon(f);
    f.add("cost", &SlideUpgrade::cost);
    f.add("colors", &SlideUpgrade::colors);
}
int SlideUpgrade::ObjectLevel() const { return 0; }
void SlideUpgrade::SetObjectLevel(int level) { (void)level; }
int SlideUpgrade::ObjectMaxLevel() const { return 0; }
void SlideUpgrade::Apply(int L, bool top) { (void)L; (void)top; }
std::string SlideUpgrade::SaveKey() const { return ""; }
std::string SlideUpgrade::SavedValue() const { return ""; }
int SlideUpgrade::Restore(const std::vector<std::string>& fields) { (void)fields; return 0; }
void SlideUpgrade::AfterLevel(int L, bool top) { (void)L; (void)top; }
void SlideUpgrade::FindParts() {}

void BoxesAreaUpgrade::describe(FieldList<BoxesAreaUpgrade>& f) {
    describeCommon(f);
    f.add("cost", &BoxesAreaUpgrade::cost);
}
int BoxesAreaUpgrade::ObjectLevel() const { return 0; }
void BoxesAreaUpgrade::SetObjectLevel(int level) { (void)level; }
int BoxesAreaUpgrade::ObjectMaxLevel() const { return 0; }
void BoxesAreaUpgrade::Apply(int L, bool top) { (void)L; (void)top; }
std::string BoxesAreaUpgrade::SavedValue() const { return ""; }
int BoxesAreaUpgrade::Restore(const std::vector<std::string>& fields) { (void)fields; return 0; }

}  // namespace fp
