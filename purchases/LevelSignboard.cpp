/*
 * Lists LevelSignboard's one field, text, under its own name.
 */
#include "purchases/LevelSignboard.h"

namespace fp {

void LevelSignboard::describe(FieldList<LevelSignboard>& f) { f.add("text", &LevelSignboard::text); }
void LevelSignboard::onFirstActive() {}

}  // namespace fp
