#pragma once
// One line of a customer demand: so many objects of one kind, with the money attached to it.
#include "core/Types.h"
#include "platform/fields.h"

namespace fp {

struct BotTask {
    Types::Type type = Types::Type::SINGLERING;
    int total = 0;
    int reward = 0;

    static void describe(FieldList<BotTask>& f) {
        f.add("type", &BotTask::type);
        f.add("total", &BotTask::total);
        f.add("reward", &BotTask::reward);
    }
    bool operator==(const BotTask&) const = default;
};

}  // namespace fp
