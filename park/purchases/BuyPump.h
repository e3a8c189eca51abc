#pragma once
// The work shared by the four pump unlock actions; each kind differs only in its saved key and
// the ring kind it lets customers want.
#include "core/SaveKeys.h"
#include "platform/engine.h"
#include "purchases/IAction.h"

namespace fp {

class GameManager;
class Purchase;
class ProducerUpgrade;

class BuyPump : public IAction {
public:
    enum class RingFlag { Single, Multi, Watermelon, Banana };
    struct Kind {
        const SaveKeys::IntKey* key;
        RingFlag flag;
    };

    Handle<SceneObject> body;
    Handle<GameManager> gm;
    Handle<Purchase> purchase;
    int id = 0;
    Handle<ProducerUpgrade> upgradeScript;

    void Result() override;
    void Check() override;
    void onFirstActive() override;

    const Kind& kind() const { return kind_; }

protected:
    explicit BuyPump(Kind kind) : kind_(kind) {}
    // The pump machine, inactive until bought.
    virtual SceneObject* machine() const = 0;
    // Hands the pump number to the upgrade actions of this pump.
    virtual void CopyId();

private:
    void Unlock(bool restoring);
    Kind kind_;
};

}  // namespace fp
