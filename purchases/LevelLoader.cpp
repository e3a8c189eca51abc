/*
 * Gives LevelLoader an empty field list, as describe adds nothing.
 */
#include "purchases/LevelLoader.h"

namespace fp {

void LevelLoader::describe(FieldList<LevelLoader>& f) { (void)f; }
void LevelLoader::onFirstActive() {}

}  // namespace fp
