/*
 * Shows the saved level number below a fixed caption, and does nothing when no text is set.
 */
#include "levels/LevelSignboard.h"

#include "core/SaveKeys.h"
#include "platform/numbers.h"

namespace fp {

void LevelSignboard::describe(FieldList<LevelSignboard>& f) { f.add("text", &LevelSignboard::text); }

void LevelSignboard::onFirstActive() {
    if (text) text->text = "关卡\n" + formatInt(SaveKeys::PlayerLevel.read(engine()));
}

}  // namespace fp
