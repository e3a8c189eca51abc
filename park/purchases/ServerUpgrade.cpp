#include "purchases/ServerUpgrade.h"

#include "core/SaveKeys.h"
#include "platform/numbers.h"
#include "player/PlayerInventory.h"
#include "purchases/Purchase.h"
#include "workers/ServerStats.h"

namespace fp {

void ServerUpgrade::describe(FieldList<ServerUpgrade>& f) {
    f.add("moneyImage", &ServerUpgrade::moneyImage);
    f.add("maxText", &ServerUpgrade::maxText);
    f.add("levelText", &ServerUpgrade::levelText);
    f.add("type", &ServerUpgrade::type);
    f.add("maxLevel", &ServerUpgrade::maxLevel);
    f.add("buyServerArea", &ServerUpgrade::buyServerArea);
    f.add("statsText", &ServerUpgrade::statsText);
    f.add("bubbleText", &ServerUpgrade::bubbleText);
}

// The cashier kind has no key of its own and shares the pumpers' one.
static const SaveKeys::TextKey& levelKeyOf(ServerUpgrade::ServerType type) {
    return type == ServerUpgrade::ServerType::carrier ? SaveKeys::ServerCarrier : SaveKeys::ServerPumper;
}

std::string ServerUpgrade::LevelKey() const { return std::string(levelKeyOf(type).name); }

std::string ServerUpgrade::JustBoughtKey() const {
    return std::string(type == ServerType::carrier ? SaveKeys::CarrierJustBought.name : SaveKeys::PumperJustBought.name);
}

std::string ServerUpgrade::EventName() const {
    switch (type) {
        case ServerType::carrier: return "CarrierUpgrade";
        case ServerType::pumper: return "UnloaderUpgrade";
        default: return "";
    }
}

int ServerUpgrade::Restore() {
    level = SaveKeys::readLevel(engine(), LevelKey(), SaveKeys::WorkerAbsent);
    return level;
}

void ServerUpgrade::Result() {
    const int saved = SaveKeys::readLevel(engine(), LevelKey(), SaveKeys::WorkerAbsent);
    store().setInt(JustBoughtKey(), 0);
    isUpgraded = true;
    level = saved + 1;
    LevelUp(level, false);
}

void ServerUpgrade::Apply(int L, bool top) {
    (void)top;
    // Read before the level is saved: whether a worker was hired since the last purchase.
    justBoughtBeforeSave_ = store().getInt(JustBoughtKey(), 0);
    stats.clear();
    for (ServerStats* s : scene().findAll<ServerStats>()) stats.push_back(s);
    for (auto& s : stats) {
        if (!s || static_cast<int>(s->type) != static_cast<int>(type)) continue;
        if (s->inventory) s->inventory->maxItem = static_cast<int>(Rung(capacity, L));
        if (s->agent) s->agent->speed = Rung(speed, L) * 0.1f;
        s->level = L;
        tempStat = s;
    }
}

void ServerUpgrade::Save() {
    SaveKeys::WorkerValue v{level, Rung(speed, level) * 0.1f, static_cast<int>(Rung(capacity, level))};
    if (tempStat) {
        v.level = tempStat->level;
        if (tempStat->agent) v.speed = tempStat->agent->speed;
        if (tempStat->inventory) v.maxItem = tempStat->inventory->maxItem;
    }
    SaveKeys::writeWorker(engine(), levelKeyOf(type), v);
}

void ServerUpgrade::AfterLevel(int L, bool top) {
    if (top && statsText) statsText->setActive(false);
    if (bubbleText) {
        const bool speedNext = level == 1 || level == 3 || level == 5 || level == 7 || level == 9;
        bubbleText->text = speedNext ? "速  " : "容量  ";
        bubbleText->fontSize = speedNext ? 6 : 4.5f;
    }
    // After levels 2, 5 and 8 the next purchase is a new worker, unless one was hired already.
    if ((L == 2 || L == 5 || L == 8) && justBoughtBeforeSave_ == 0 && buyServerArea) {
        buyServerArea->price = 250;
        buyServerArea->isFinish = false;
        // Bought just now by the player standing here: a hire zone under the player waits for a
        // new visit; one elsewhere takes coins at the player's first visit.
        buyServerArea->onCoolDown = false;
        if (isUpgraded) buyServerArea->HoldUntilStepOut();
        buyServerArea->object().setActive(true);
        object().setActive(false);
    }
}

}  // namespace fp
