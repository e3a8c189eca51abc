#pragma once
// Raises the walking speed and carrying limit of every worker of one kind, and hands the zone
// back to the kind's hire zone at levels 2, 5 and 8.
#include "purchases/LevelUp.h"

namespace fp {

class ServerStats;

class ServerUpgrade : public LevelUpAction {
public:
    enum class ServerType { carrier = 0, pumper = 1, cashier = 2 };

    ServerType type = ServerType::carrier;
    std::vector<Handle<ServerStats>> stats;
    Handle<ServerStats> tempStat;
    int maxLevel = 0;
    std::string capacity = "1,2,2,3,3,4,4,5,5,6,6";
    std::string speed = "20,20,24,24,28,28,32,32,36,36,40";
    bool isUpgraded = false;
    Handle<Purchase> buyServerArea;
    int level = 0;
    Handle<SceneObject> statsText;
    Handle<Label> bubbleText;

    ServerUpgrade() { cost = "100,100,150,150,150,150,150,150,150,150"; }
    static void describe(FieldList<ServerUpgrade>& f);
    void Result() override;

    // "ServerCarrier" for carriers, "ServerPumper" for any other kind.
    std::string LevelKey() const;
    std::string JustBoughtKey() const;

protected:
    int ObjectLevel() const override { return level; }
    void SetObjectLevel(int l) override { level = l; }
    int ObjectMaxLevel() const override { return maxLevel; }
    void Apply(int L, bool top) override;
    void Save() override;
    int Restore() override;
    std::string EventName() const override;
    int LabelLevel(int L) const override { return L + 1; }
    void AfterLevel(int L, bool top) override;
    bool JoinsPurchaseList() const override { return false; }

private:
    int justBoughtBeforeSave_ = 0;
};

}  // namespace fp
