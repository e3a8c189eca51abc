#pragma once
// Gives a new worker the walking speed and carrying limit of its kind's bought level.
#include "platform/engine.h"
#include "platform/nav.h"

namespace fp {

class PlayerInventory;

class ServerStats : public Component {
public:
    enum class ServerType { carrier = 0, pumper = 1, cashier = 2 };

    Handle<WalkAgent> agent;
    Handle<PlayerInventory> inventory;
    int level = 0;
    int maxLevel = 0;
    ServerType type = ServerType::carrier;

    static void describe(FieldList<ServerStats>& f);
    void onEnabled() override;
    void onFirstActive() override;

    void CheckStats();
};

}  // namespace fp
