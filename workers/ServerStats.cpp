/*
 * Hands level, maxLevel and type to the field list, each as a name with its member pointer.
 */
#include "workers/ServerStats.h"

namespace fp {

void ServerStats::describe(FieldList<ServerStats>& f) {
    f.add("level", &ServerStats::level);
    f.add("maxLevel", &ServerStats::maxLevel);
    f.add("type", &ServerStats::type);
}
void ServerStats::onEnabled() {}
void ServerStats::onFirstActive() {}
void ServerStats::CheckStats() {}

}  // namespace fp
