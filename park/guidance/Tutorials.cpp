/*
 * Holds the tutorials of the second to fifth levels and a short hint for the final door, each as
 * start-up code and a table of rows. Start-up finds the shared objects, loads the saved step and
 * opens or closes the purchase zones to suit it, since the zones' visibility is not part of the
 * saved step. The first three rows of the level tutorials come from the shared opening; the later
 * ones mostly alternate between waiting for coins with the panel hidden and pointing at what those
 * coins buy. Levels 3 to 5 add a trash row that can interrupt another step and return to it.
 */
#include "guidance/Tutorials.h"

#include "core/GameManager.h"
#include "core/SaveKeys.h"
#include "core/SceneKeys.h"
#include "customers/ConsumerGroup.h"
#include "customers/ConsumerManager.h"
#include "customers/Mission.h"
#include "customers/SlideController.h"
#include "customers/SlideManager.h"
#include "events/CustomEventManager.h"
#include "money/CashRegister.h"
#include "platform/physics.h"
#include "player/PlayerInventory.h"
#include "player/PlayerManager.h"
#include "production/Producer.h"
#include "purchases/BuyCarrierServer.h"
#include "purchases/BuyLevel.h"
#include "purchases/BuyMultiplePump.h"
#include "purchases/BuyPumperServer.h"
#include "purchases/BuySinglePump.h"
#include "purchases/BuySlide.h"
#include "purchases/CheckBuying.h"
#include "purchases/PlayerUpgrade.h"
#include "purchases/ProducerUpgrade.h"
#include "purchases/Purchase.h"
#include "workers/CarrierServer.h"
#include "workers/PumperServer.h"

namespace fp {

namespace {
// Serves handles to components, which reach their scene object through object(). An empty handle
// counts as not active, so a row waiting on it does not advance.
template <class H>
bool activeObj(const H& h) {
    return h && h->object().activeInHierarchy();
}
// A scene object has no object() of its own; this overload is preferred over the template for such
// handles.
bool activeObj(const Handle<SceneObject>& h) { return h && h->activeInHierarchy(); }
template <class T>
void showZone(const Handle<T>& h, bool shown) {
    if (h) h->object().setActive(shown);
}
// Counts the slides listed by the game manager, 0 without one.
int slideCount(const Scene& scene) {
    const GameManager* gm = scene.single<GameManager>();
    return gm ? static_cast<int>(gm->list<SlideController>().size()) : 0;
}
}  // namespace

// Overwrites consumerManager_ with the first one in the scene, so a tutorial with its own handle
// must apply it afterwards. The player handle is left alone when no object carries the tag.
void CanvasTutorial::findCommon() {
    if (arrow) arrowBase = arrow->child(Child::ArrowBase);
    consumerManager_ = scene().findFirst<ConsumerManager>();
    if (SceneObject* p = scene().findByTag(Tag::Player)) player = p->get<PlayerManager>();
    indicator = scene().findFirst<TargetIndicator>();
}

// ---------------- the second level ----------------

void Level2Tut::describe(FieldList<Level2Tut>& f) {
    f.add("pos", &Level2Tut::pos);
    f.add("state", &Level2Tut::state);
    f.add("producer", &Level2Tut::producer);
    f.add("titleText", &Level2Tut::titleText);
    f.add("arrow", &Level2Tut::arrow);
    f.add("canvas", &Level2Tut::canvas);
    f.add("stackText", &Level2Tut::stackText);
    f.add("playerUpgrade", &Level2Tut::playerUpgrade);
    f.add("buyCashier", &Level2Tut::buyCashier);
    f.add("buyIceCream", &Level2Tut::buyIceCream);
    f.add("slide1BuyArea", &Level2Tut::slide1BuyArea);
    f.add("slide2BuyArea", &Level2Tut::slide2BuyArea);
    f.add("slide3BuyArea", &Level2Tut::slide3BuyArea);
    f.add("pumpBuyArea", &Level2Tut::pumpBuyArea);
    f.add("slide1", &Level2Tut::slide1);
    f.add("slide2", &Level2Tut::slide2);
    f.add("slide3", &Level2Tut::slide3);
    f.add("iceCreamMachine", &Level2Tut::iceCreamMachine);
    f.add("buyLevelObject", &Level2Tut::buyLevelObject);
    f.add("consumerManager", &Level2Tut::consumerManager);
    f.add("cashRegister", &Level2Tut::cashRegister);
    f.add("playerSlideCollider", &Level2Tut::playerSlideCollider);
    f.add("producerUpgrade", &Level2Tut::producerUpgrade);
    f.add("buyLevel", &Level2Tut::buyLevel);
}

// The step is loaded first because nearly everything after it depends on the number.
void Level2Tut::onFirstActive() {
    setState(savedStep());
    findCommon();
    // Has to follow findCommon, which would otherwise replace it with the scene's first manager.
    if (consumerManager) consumerManager_ = consumerManager;
    // Row 4 switches this collider off for good, so a restart at 4 or later repeats that, and a
    // restart before it makes sure the collider is on.
    if (currentState() > 3) {
        if (playerSlideCollider) playerSlideCollider->setEnabled(false);
        showZone(buyLevel, true);
    } else if (playerSlideCollider) {
        playerSlideCollider->setEnabled(true);
    }
    if (currentState() <= 10) showZone(buyIceCream, false);
    // Row 13 shows this zone, but a restart at 14 does not pass through that row.
    if (currentState() >= 13) showZone(producerUpgrade, true);
    showZone(playerUpgrade, false);
    // Repeats what row 6 does on leaving, for a player who already has the upgrade.
    if (PlayerManager* p = playerManager(); p && p->level >= 1) showObject(stackText, false);
    if (state == State::MONEY) setMoney(0);
    if (CheckBuying* c = checker()) {
        // Purchases stay held back through the guided steps; row 13 releases them.
        c->dontCheck = true;
        c->CloseAll();
    }
}

void CanvasTutorial::enableSpawner(bool on) {
    if (ConsumerManager* c = spawnerNow()) c->setEnabled(on);
}

// From row 3 on the entries are of the Once kind, so each row that moves on must clear isCheck, or
// the next title and arrow would not appear. isMove matters only to the three opening rows.
std::vector<TutorialBase::Step> Level2Tut::makeSteps() {
    auto reset = [this] {
        isMove = false;
        isCheck = false;
    };
    return {
        moneyStep(75,
                  [=, this] {
                      showObject(slide1BuyArea, false);
                      showObject(pumpBuyArea, false);
                      enableSpawner(false);
                  }),
        buySlideStep(
            [=, this] {
                enableSpawner(false);
                showObject(pumpBuyArea, false);
                showObject(slide1BuyArea, true);
            },
            [this] { return activeObj(slide1); }),
        buyPumpStep([this] { showObject(pumpBuyArea, true); }, [this] { return activeObj(producer); }),
        {3, Entry::Once, [this] { showPanel(false); }, [this] { return cashRegister && !cashRegister->consumerList.empty(); },
         [=, this] {
             // Reached when someone is listed at the cash register; an empty register handle keeps
             // the row waiting.
             go(4);
             reset();
         }},
        {4, Entry::Once,
         [this] {
             if (playerSlideCollider) playerSlideCollider->setEnabled(false);
             setTitle("解锁技能    ");
             showPanel(true);
             MoveArrow(3);
         },
         [this] {
             // The row only watches for the player's movement component being switched off.
             // Without a player or such a component it keeps waiting.
             PlayerManager* p = playerManager();
             return p && p->characterMovement && !p->characterMovement->enabled();
         },
         [=, this] {
             send("UnlockEmployeeSlide");
             go(5);
             reset();
         }},
        {5, Entry::Once,
         [this] {
             // Opens the second slide's area and lets the player earn unguided. Leaving takes more
             // than 100 coins, so exactly 100 is not enough, as well as two listed slides and an
             // active pump.
             showObject(slide2BuyArea, true);
             showPanel(false);
             showZone(buyLevel, true);
         },
         [this] { return money() > 100 && slideCount(scene()) >= 2 && activeObj(producer); },
         [=, this] {
             go(6);
             reset();
         }},
        {6, Entry::Once,
         [this] {
             // The zone was hidden at start-up and appears together with the arrow that points at
             // it.
             showZone(playerUpgrade, true);
             showPanel(true);
             setTitle("升级你的能力   ");
             MoveArrow(4);
         },
         [this] {
             PlayerManager* p = playerManager();
             return p && p->level >= 1;
         },
         [this] {
             showObject(stackText, false);
             go(7);
             // isMove can stay set, because Once rows look only at isCheck.
             isCheck = false;
         }},
        {7, Entry::Once, [this] { showPanel(false); }, [this] { return money() >= 75 && activeObj(slide2); },
         [=, this] {
             go(8);
             reset();
         }},
        {8, Entry::Once,
         [this] {
             // Shown once the player holds 75 coins and the second slide is active; the row ends
             // when three slides are listed, whichever they are.
             showObject(slide3BuyArea, true);
             showPanel(true);
             setTitle("解锁滑梯    ");
             MoveArrow(5);
         },
         [this] { return slideCount(scene()) >= 3; },
         [this] {
             go(9);
             isCheck = false;
         }},
        {9, Entry::Once, [this] { showPanel(false); }, [this] { return money() >= 100; },
         [=, this] {
             go(10);
             reset();
         }},
        {10, Entry::Once,
         [this] {
             showZone(buyCashier, true);
             showPanel(true);
             setTitle("收银员     ");
             MoveArrow(6);
         },
         [this] { return buyCashier && buyCashier->isFinish; },
         [this] {
             // The purchase's own isFinish flag ends the row, not the presence of a cashier in the
             // scene.
             go(11);
             isCheck = false;
         }},
        {11, Entry::Once, [this] { showPanel(false); }, [this] { return money() >= 150; },
         [=, this] {
             go(12);
             reset();
         }},
        {12, Entry::Once,
         [this] {
             // Start-up hides this zone up to step 10, so this is where it first appears in a run
             // from the beginning.
             showZone(buyIceCream, true);
             showPanel(true);
             setTitle("解锁冰淇淋店   ");
             MoveArrow(7);
         },
         [this] { return activeObj(iceCreamMachine); },
         [=, this] {
             go(13);
             reset();
         }},
        {13, Entry::Once,
         [this] {
             showPanel(false);
             if (CheckBuying* c = checker()) {
                 // Undoes the hold from start-up: the flag is cleared before CheckBuy is called,
                 // so the check already runs with it off.
                 c->dontCheck = false;
                 c->CheckBuy();
             }
             showZone(producerUpgrade, true);
         },
         [this] { return money() >= 450; },
         [=, this] {
             go(14);
             reset();
         }},
        {14, Entry::Once,
         [this] {
             // Last step: there is no advance condition, and a restart at 14 shows the same panel
             // again.
             showPanel(true);
             showObject(buyLevelObject, true);
             setTitle("你可以解锁下一关     ");
             MoveArrow(8);
         },
         nullptr, nullptr},
    };
}

// ---------------- the third level ----------------

void Level3Tut::describe(FieldList<Level3Tut>& f) {
    f.add("pos", &Level3Tut::pos);
    f.add("state", &Level3Tut::state);
    f.add("titleText", &Level3Tut::titleText);
    f.add("arrow", &Level3Tut::arrow);
    f.add("canvas", &Level3Tut::canvas);
    f.add("checkBuy", &Level3Tut::checkBuy);
    f.add("buyCarrierServer", &Level3Tut::buyCarrierServer);
    f.add("buyPumperServer", &Level3Tut::buyPumperServer);
    f.add("openPurchase", &Level3Tut::openPurchase);
    f.add("buyPumpServerPurchase", &Level3Tut::buyPumpServerPurchase);
    f.add("buyCarrierServerPurchase", &Level3Tut::buyCarrierServerPurchase);
    f.add("producerUpgrade", &Level3Tut::producerUpgrade);
    f.add("slideManager", &Level3Tut::slideManager);
    f.add("slideBuyArea", &Level3Tut::slideBuyArea);
    f.add("pumpBuyArea", &Level3Tut::pumpBuyArea);
    f.add("secondPumpBuyArea", &Level3Tut::secondPumpBuyArea);
    f.add("slide", &Level3Tut::slide);
    f.add("nextLevelDoor", &Level3Tut::nextLevelDoor);
    f.add("producer", &Level3Tut::producer);
    f.add("secondProducer", &Level3Tut::secondProducer);
    f.add("buyLevel", &Level3Tut::buyLevel);
    f.add("buyLevelPurchase", &Level3Tut::buyLevelPurchase);
}

// Must finish before the first frame builds the rows, because garbageStep copies the trash state's
// number at that point.
void Level3Tut::onFirstActive() {
    findCommon();
    setState(savedStep());
    // The last argument is true because this table has Once rows: returning from the trash hint
    // clears isCheck, and rows 5 and 7 then show their title and arrow again.
    enableTrashHint(static_cast<int>(State::GARBAGE), 7, true);
    CheckBuying* c = checkBuy ? checkBuy.get() : checker();
    // Up to step 3 the player is still buying the slide and the two pumps, so the other zones stay
    // closed. Later steps start with them open, as row 4 would have left them.
    if (currentState() > 3) {
        if (c) {
            c->dontCheck = false;
            c->OpenAll();
        }
        showZone(buyLevel, true);
    } else if (c) {
        c->CloseAll();
        c->dontCheck = true;
    }
    if (state == State::MONEY) setMoney(0);
}

std::vector<TutorialBase::Step> Level3Tut::makeSteps() {
    auto reset = [this] {
        isMove = false;
        isCheck = false;
    };
    // Looks the checker up at each call, so the rows can keep a copy of this helper.
    auto closeAll = [this] {
        if (CheckBuying* c = checkBuy ? checkBuy.get() : checker()) c->CloseAll();
    };
    // Reads the price at the time of the call, so a changed price counts. Holding exactly the
    // price is enough, and an empty handle is not reached at any sum.
    auto reaches = [this](const Handle<Purchase>& zone) { return zone && money() >= zone->price; };
    return {
        moneyStep(190,
                  [=, this] {
                      showObject(slideBuyArea, false);
                      showObject(pumpBuyArea, false);
                      enableSpawner(false);
                  }),
        buySlideStep(
            [=, this] {
                enableSpawner(false);
                showObject(pumpBuyArea, false);
                showObject(slideBuyArea, true);
            },
            [this] { return activeObj(slide); }),
        buyPumpStep([this] { showObject(pumpBuyArea, true); }, [this] { return activeObj(producer); }, closeAll),
        {3, Entry::Arrow,
         [this] {
             // The second pump's area is shown explicitly, since leaving the previous row closed
             // the zones.
             showObject(secondPumpBuyArea, true);
             setTitle("解锁充气装置 ");
             MoveArrow(3);
         },
         [this] { return activeObj(secondProducer); },
         [=, this] {
             go(4);
             isMove = false;
             // Row 4 opens the zones again as it starts.
             closeAll();
         }},
        {4, Entry::EveryFrame,
         [this] {
             // Repeated on every frame, so the panel is hidden again by itself after a trash hint,
             // with no flag to clear.
             showPanel(false);
             if (CheckBuying* c = checkBuy ? checkBuy.get() : checker()) {
                 c->dontCheck = false;
                 c->OpenAll();
             }
             showZone(buyLevel, true);
         },
         [=, this] { return reaches(buyPumpServerPurchase); },
         [=, this] {
             go(5);
             reset();
         }},
        {5, Entry::Once,
         [this] {
             showPanel(true);
             setTitle("招工     ");
             MoveArrow(4);
         },
         [this] {
             // Hiring is recognised by the game manager's list: one pumper is enough, and one
             // hired earlier ends the row at once.
             const GameManager* gm = scene().single<GameManager>();
             return gm && !gm->list<PumperServer>().empty();
         },
         [this] {
             go(6);
             // Row 6 runs on every frame and needs no flag; this one is cleared for row 7, whose
             // entry runs once.
             isCheck = false;
         }},
        {6, Entry::EveryFrame, [this] { showPanel(false); }, [=, this] { return reaches(buyCarrierServerPurchase); },
         [=, this] {
             go(7);
             reset();
         }},
        {7, Entry::Once,
         [this] {
             showPanel(true);
             setTitle("招工     ");
             MoveArrow(5);
         },
         [this] {
             // The same test as in row 5, on the list of carriers.
             const GameManager* gm = scene().single<GameManager>();
             return gm && !gm->list<CarrierServer>().empty();
         },
         [this] {
             go(8);
             isCheck = false;
         }},
        {8, Entry::Once,
         [this] {
             // As a Once row it hides the panel a single time; after a trash hint the cleared
             // isCheck lets it do so again.
             showZone(producerUpgrade, true);
             showPanel(false);
         },
         [=, this] { return reaches(buyLevelPurchase); },
         [=, this] {
             go(9);
             reset();
         }},
        {9, Entry::Arrow,
         [this] {
             // The door is shown on entry, so a restart at 9 brings it back without going through
             // the earlier rows.
             showObject(nextLevelDoor, true);
             setTitle("你可以解锁下一关     ");
             showPanel(true);
             MoveArrow(6);
         },
         nullptr, nullptr},
        garbageStep([this] { showPanel(true); }),
    };
}

// ---------------- the fourth level ----------------

void Level4Tut::describe(FieldList<Level4Tut>& f) {
    f.add("pos", &Level4Tut::pos);
    f.add("state", &Level4Tut::state);
    f.add("titleText", &Level4Tut::titleText);
    f.add("arrow", &Level4Tut::arrow);
    f.add("canvas", &Level4Tut::canvas);
    f.add("checkBuy", &Level4Tut::checkBuy);
    f.add("buyMultiplePump", &Level4Tut::buyMultiplePump);
    f.add("buySinglePump", &Level4Tut::buySinglePump);
    f.add("openPurchase", &Level4Tut::openPurchase);
    f.add("buyLevel", &Level4Tut::buyLevel);
    f.add("finaldoorCost", &Level4Tut::finaldoorCost);
    f.add("finaldoor", &Level4Tut::finaldoor);
    f.add("slideBuyArea", &Level4Tut::slideBuyArea);
    f.add("slide", &Level4Tut::slide);
    f.add("pumpBuyArea", &Level4Tut::pumpBuyArea);
    f.add("producer", &Level4Tut::producer);
    f.add("buyLevelPurchase", &Level4Tut::buyLevelPurchase);
}

// Below step 3 the zones are closed for the guided purchases; from 3 on they are open and the
// level door is shown.
void Level4Tut::onFirstActive() {
    findCommon();
    setState(savedStep());
    // No row in this table is a Once row, so returning from the trash hint needs only isMove
    // cleared and the last argument is false.
    enableTrashHint(static_cast<int>(State::GARBAGE), 6, false);
    CheckBuying* c = checkBuy ? checkBuy.get() : checker();
    if (currentState() < 3) {
        if (c) {
            c->dontCheck = true;
            c->CloseAll();
        }
    } else {
        if (c) {
            c->dontCheck = false;
            c->OpenAll();
        }
        showZone(buyLevel, true);
    }
    // Done at any step and after the CloseAll above, so closing cannot undo it.
    for (auto& z : openPurchase) showZone(z, true);
    if (state == State::MONEY) setMoney(0);
}

// Searches the slides for a unicorn task and keeps the first match in vip and vipSlide for row 4.
// vip becomes null if that slide has no group at the moment. Without a match both keep their
// earlier values.
bool Level4Tut::ChekVip() {
    GameManager* gm = scene().single<GameManager>();
    if (!gm) return false;
    for (const auto& s : gm->list<SlideController>()) {
        SlideController* slideCtl = s.get();
        // A slide with no mission or an empty task list has nothing to match and is passed over.
        if (!slideCtl || !slideCtl->mission || slideCtl->mission->tasks.empty()) continue;
        for (const auto& task : slideCtl->mission->tasks) {
            if (task.type != Types::Type::UNICORN) continue;
            ConsumerGroup* g = slideCtl->group.get();
            vip = g ? g->object().child(Child::GroupLeader) : nullptr;
            vipSlide = slideCtl;
            return true;
        }
    }
    return false;
}

// One unicorn anywhere in the stack is enough.
bool Level4Tut::CheckPlayerItems() const {
    PlayerManager* p = playerManager();
    return p && p->inventory && CheckType(Types::Type::UNICORN, p->inventory->items);
}

std::vector<TutorialBase::Step> Level4Tut::makeSteps() {
    auto openAll = [this] {
        if (CheckBuying* c = checkBuy ? checkBuy.get() : checker()) c->OpenAll();
    };
    auto setVip = [this](int chance) {
        if (ConsumerManager* c = spawnerNow()) c->vipChance = chance;
    };
    return {
        moneyStep(100,
                  [=, this] {
                      showZone(slideBuyArea, false);
                      showObject(pumpBuyArea, false);
                      enableSpawner(false);
                  }),
        buySlideStep(
            [this] {
                showObject(pumpBuyArea, false);
                showZone(slideBuyArea, true);
            },
            [this] { return activeObj(slide); }),
        buyPumpStep(
            [this] {
                // Closing comes first, so that it cannot hide the pump area shown on the next
                // line.
                if (CheckBuying* c = checkBuy ? checkBuy.get() : checker()) c->CloseAll();
                showObject(pumpBuyArea, true);
            },
            [this] { return activeObj(producer); }),
        {3, Entry::EveryFrame,
         [=, this] {
             // The first VIP visitor comes as the spawner's eighth group.
             if (ConsumerManager* c = spawnerNow()) c->vipChance = c->consumerSpawnCount == 7 ? 100 : 0;
             // The chance above is rewritten on every frame: at a count of 7 it is 100, at 6 or 8
             // it is 0. That keeps other groups from bringing the visitor while this row runs.
             showPanel(false);
             if (CheckBuying* c = checkBuy ? checkBuy.get() : checker()) c->dontCheck = false;
             openAll();
             showZone(buyLevel, true);
         },
         [this] { return ChekVip(); },
         [this] {
             // The state moves to 4 but 3 is saved, because vip and vipSlide exist only in memory.
             // A restart goes back to looking for a unicorn task.
             setState(4);
             showZone(buyMultiplePump, true);
             store(3);
             isMove = false;
         }},
        {4, Entry::Arrow,
         [this] {
             // Moves the scene point itself level with the tower of the visitor's slide, along z
             // only; x and y stay as placed. It has to happen before MoveArrow, which reads the
             // point's position once.
             if (pos.size() > 3 && pos[3] && vipSlide && vipSlide->object().child(Child::SlideTower)) {
                 Vec3 p = pos[3]->position();
                 p.z = vipSlide->object().child(Child::SlideTower)->position().z;
                 pos[3]->setPosition(p);
             }
             setTitle("You have a special visitor");
             showPanel(true);
             MoveArrow(3);
         },
         [this] {
             // Ends when the player comes within 7 units of the group's leader; the null test
             // covers a group that had none.
             PlayerManager* p = playerManager();
             return p && vip && distance(p->object().position(), vip->position()) < 7;
         },
         [this] {
             setState(5);
             // Still 3, for the same reason: the visitor would not be there after a restart.
             store(3);
             isMove = false;
         }},
        {5, Entry::Arrow,
         [this] {
             setTitle("VIP独角兽        ");
             showPanel(true);
             MoveArrow(4);
         },
         [this] { return CheckPlayerItems(); },
         [this] {
             setState(6);
             send("UnicornPumpedForVip");
             // The saved step catches up from 3 to 6 only here, once the unicorn is in the
             // player's hands.
             store(6);
             isMove = false;
         }},
        {6, Entry::EveryFrame,
         [=, this] {
             // Replaces the 0 or 100 set by row 3 with a standing chance for the rest of the
             // level.
             setVip(10);
             showPanel(false);
             openAll();
         },
         [this] { return buyLevelPurchase && money() >= buyLevelPurchase->price; },
         [this] {
             go(7);
             isMove = false;
         }},
        {7, Entry::Arrow,
         [=, this] {
             // Repeated here because a restart at 7 does not run row 6.
             setVip(10);
             showObject(finaldoor, true);
             setTitle("你可以解锁下一关     ");
             showPanel(true);
             MoveArrow(5);
         },
         nullptr, nullptr},
        garbageStep([this] { showPanel(true); }),
    };
}

// ---------------- the fifth level ----------------

void Level5Tut::describe(FieldList<Level5Tut>& f) {
    f.add("pos", &Level5Tut::pos);
    f.add("state", &Level5Tut::state);
    f.add("titleText", &Level5Tut::titleText);
    f.add("arrow", &Level5Tut::arrow);
    f.add("canvas", &Level5Tut::canvas);
    f.add("checkBuy", &Level5Tut::checkBuy);
    f.add("slideBuyArea", &Level5Tut::slideBuyArea);
    f.add("slide", &Level5Tut::slide);
    f.add("pumpBuyArea", &Level5Tut::pumpBuyArea);
    f.add("producer", &Level5Tut::producer);
    f.add("buyLevel", &Level5Tut::buyLevel);
}

// Only opens or closes the zones; the dontCheck flag is left to the rows, where holdZones sets it
// and row 3 clears it.
void Level5Tut::onFirstActive() {
    findCommon();
    setState(savedStep());
    enableTrashHint(static_cast<int>(State::GARBAGE), 4, false);
    if (CheckBuying* c = checkBuy ? checkBuy.get() : checker()) {
        if (currentState() < 3) c->CloseAll();
        else c->OpenAll();
    }
    // The door costs more with every level played.
    int price = SaveKeys::PlayerLevel.read(engine()) * 500 - 500;  // the level's range keeps this inside an int
    // At level 2 the formula gives 500, which is below 501, so the price already on the door
    // stays. At level 3 it gives 1000 and replaces it.
    if (price >= 501 && buyLevel) {
        buyLevel->price = price;
        // The label is changed along with the number, so the player sees the same price that row 3
        // compares the coins with.
        if (buyLevel->priceText) buyLevel->priceText->text = std::to_string(price);
    }
    if (state == State::MONEY) setMoney(0);
}

std::vector<TutorialBase::Step> Level5Tut::makeSteps() {
    // Called first in each of the three opening entries, so the area a row shows afterwards is not
    // closed again.
    auto holdZones = [this] {
        if (CheckBuying* c = checkBuy ? checkBuy.get() : checker()) {
            c->dontCheck = true;
            c->CloseAll();
        }
    };
    return {
        moneyStep(100,
                  [=, this] {
                      holdZones();
                      showZone(slideBuyArea, false);
                      showObject(pumpBuyArea, false);
                      enableSpawner(false);
                  }),
        buySlideStep(
            [=, this] {
                holdZones();
                showObject(pumpBuyArea, false);
                showZone(slideBuyArea, true);
            },
            [this] { return activeObj(slide); }),
        buyPumpStep(
            [=, this] {
                holdZones();
                showObject(pumpBuyArea, true);
            },
            [this] { return activeObj(producer); }),
        {3, Entry::EveryFrame,
         [this] {
             // Runs on every frame, so the zones are released and the panel is hidden again after
             // a trash hint too.
             showPanel(false);
             if (CheckBuying* c = checkBuy ? checkBuy.get() : checker()) {
                 c->dontCheck = false;
                 c->OpenAll();
             }
         },
         [this] { return buyLevel && money() >= buyLevel->price; },
         [this] {
             go(4);
             // Row 4 is an Arrow row and places its arrow only while this is false.
             isMove = false;
         }},
        {4, Entry::Arrow,
         [this] {
             // Opening again on entry does not rely on row 3, which a restart at 4 skips.
             if (CheckBuying* c = checkBuy ? checkBuy.get() : checker()) c->OpenAll();
             setTitle("你可以解锁下一关     ");
             showPanel(true);
             MoveArrow(3);
         },
         nullptr, nullptr},
        garbageStep([this] { showPanel(true); }),
    };
}

// ---------------- the final-door hint ----------------

void EndLevelTut::describe(FieldList<EndLevelTut>& f) {
    f.add("pos", &EndLevelTut::pos);
    f.add("state", &EndLevelTut::state);
    f.add("titleText", &EndLevelTut::titleText);
    f.add("arrow", &EndLevelTut::arrow);
    f.add("canvas", &EndLevelTut::canvas);
    f.add("checkBuy", &EndLevelTut::checkBuy);
    f.add("buyLevel", &EndLevelTut::buyLevel);
    f.add("finaldoorCost", &EndLevelTut::finaldoorCost);
}

// Finds the objects itself instead of through findCommon, as these rows need no spawner. The trash
// hint is not enabled, so the shared trigger returns at once.
void EndLevelTut::onFirstActive() {
    if (arrow) arrowBase = arrow->child(Child::ArrowBase);
    if (SceneObject* p = scene().findByTag(Tag::Player)) player = p->get<PlayerManager>();
    indicator = scene().findFirst<TargetIndicator>();
    setState(savedStep());
    if (state == State::FINISH)
        if (CheckBuying* c = checkBuy ? checkBuy.get() : checker()) c->OpenAll();
    // Nothing is shown until the coins suffice; with the arrow hidden, the shared frame hides the
    // direction indicator as well.
    showObject(arrow, false);
}

// The rows have no entries; their work sits in the advance part, which runs once because it also
// changes the state. No row saves its step, so a restart begins again from whatever was stored and
// judges the coins afresh.
std::vector<TutorialBase::Step> EndLevelTut::makeSteps() {
    return {
        {0, Entry::EveryFrame, nullptr, [this] { return money() >= finaldoorCost; },
         [this] {
             showPanel(true);
             setTitle("你可以解锁下一关     ");
             MoveArrow(0);
             goUnsaved(1);
         }},
        {1, Entry::EveryFrame, nullptr, [this] { return !buyLevel || !buyLevel->isActiveAndEnabled(); },
         [this] {
             // A door that is gone or disabled counts as dealt with, so the panel is taken down
             // and the last row idles.
             showPanel(false);
             goUnsaved(2);
         }},
        {2, Entry::EveryFrame, nullptr, nullptr, nullptr},
    };
}

}  // namespace fp
