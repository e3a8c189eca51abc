/*
 * Leads the player through the first level: start money, slide, pump, one full round of boxes and
 * rings, a second group, then the upgrades and the final door. Start-up restores the saved step
 * and sets the zones, the spawner and the coins to suit it; after that the rows from makeSteps do
 * the work, run by the shared frame. Rows hand values to later rows through oldMoney, oldGroup and
 * oldMissionCount, which are not saved. Waiting rows hide the panel until the player has enough
 * coins, and the row after them shows what to buy.
 */
#include "guidance/Tutorial.h"

#include "core/SceneKeys.h"
#include "customers/ConsumerGroup.h"
#include "player/PlayerInventory.h"
#include "player/PlayerManager.h"
#include "customers/ConsumerManager.h"
#include "customers/Mission.h"
#include "customers/SlideController.h"
#include "money/Money.h"
#include "platform/physics.h"
#include "production/BoxzoneManager.h"
#include "production/Producer.h"
#include "purchases/BoxesAreaUpgrade.h"
#include "purchases/BuyLevel.h"
#include "purchases/CheckBuying.h"
#include "purchases/ProducerUpgrade.h"
#include "events/CustomEventManager.h"

namespace fp {

// The private values that rows pass to each other are left out, as they are filled while the steps
// run.
void Tutorial::describe(FieldList<Tutorial>& f) {
    f.add("pos", &Tutorial::pos);
    f.add("arrow", &Tutorial::arrow);
    f.add("player", &Tutorial::player);
    f.add("titleText", &Tutorial::titleText);
    f.add("consumerManager", &Tutorial::consumerManager);
    f.add("slide", &Tutorial::slide);
    f.add("slide2", &Tutorial::slide2);
    f.add("slideBuyArea", &Tutorial::slideBuyArea);
    f.add("slideBuyArea2", &Tutorial::slideBuyArea2);
    f.add("pumpBuyArea", &Tutorial::pumpBuyArea);
    f.add("state", &Tutorial::state);
    f.add("ringType", &Tutorial::ringType);
    f.add("prodUpgrade", &Tutorial::prodUpgrade);
    f.add("producer", &Tutorial::producer);
    f.add("moneys", &Tutorial::moneys);
    f.add("checkBuy", &Tutorial::checkBuy);
    f.add("buyLevel", &Tutorial::buyLevel);
    f.add("boxUpgrade", &Tutorial::boxUpgrade);
    f.add("boxzoneManager", &Tutorial::boxzoneManager);
    f.add("slideInputArea", &Tutorial::slideInputArea);
    f.add("producerInputArea", &Tutorial::producerInputArea);
    f.add("moneySpawner", &Tutorial::moneySpawner);
}

void Tutorial::onCreated() {
    if (CheckBuying* c = scene().findFirst<CheckBuying>()) c->dontCheck = true;
    indicator = scene().findFirst<TargetIndicator>();
    // placeArrow bobs this child and not the arrow itself, so the arrow's own position stays on
    // the point.
    if (arrow) arrowBase = arrow->child(Child::ArrowBase);
    if (state != State::MONEY) showObject(moneys, false);
}

// Runs before the rows: purchases are closed first, then the saved step decides what is opened
// again.
void Tutorial::onFirstActive() {
    oldMoney = money();
    // Both costs match the 50 coins that rows 10 and 14 wait for before pointing at these
    // upgrades.
    if (ProducerUpgrade* u = prodUpgrade.get()) u->SetCost("50");
    if (BoxesAreaUpgrade* u = boxUpgrade.get()) u->SetCost(" 50");
    // Places the arrow without setting isMove, so the first Arrow row still runs its entry.
    placeArrow(0);
    if (CheckBuying* c = checkBuy ? checkBuy.get() : checker()) c->CloseAll();
    int saved = savedStep();
    // Carried objects are not saved: a restart between the drop and the pay-out goes back to
    // collecting boxes.
    if (saved >= 4 && saved <= 7) {
        saved = 3;
        store(3);
    }
    setState(saved);
    if (saved >= 9) showFinalDoor();
    if (ConsumerManager* c = consumerManager ? consumerManager.get() : spawner()) {
        // Row 2 switches the spawner on as it moves to 3, so a restart at 3 or later has to switch
        // it on here.
        c->setEnabled(saved > 2);
        if (state == State::WAITBIGGROUP) c->consumerSpawnCount = 1;
    }
    // Coins left from before would satisfy the money row at once; it has to see 75 collected from
    // zero.
    if (state == State::MONEY) setMoney(0);
}

// The title's parent is switched, not the label alone, so whatever else sits under that parent
// goes with it.
void Tutorial::showPanel(bool shown) {
    if (arrow) arrow->setActive(shown);
    if (titleText && titleText->object().parent()) titleText->object().parent()->setActive(shown);
}

void Tutorial::showFinalDoor() {
    if (buyLevel) buyLevel->object().setActive(true);
}

// Looks at the first task only. -1 stands for no slide, mission or task and is kept apart from 0,
// which the rows read as everything delivered.
int Tutorial::firstTaskTotal(SlideController* s) const {
    if (!s || !s->mission || s->mission->tasks.empty()) return -1;
    return s->mission->tasks[0].total;
}

// The rows outlive this call, so they capture the local helpers by value; captured by reference
// these would dangle. The rows refer to each other by number, and their running order comes from
// blockOrder, not from their place in this list.
std::vector<TutorialBase::Step> Tutorial::makeSteps() {
    auto spawnerOf = [this] { return consumerManager ? consumerManager.get() : spawner(); };
    auto enableSpawner = [this, spawnerOf](bool on) {
        if (ConsumerManager* c = spawnerOf()) c->setEnabled(on);
    };
    auto activeObj = [](auto& h) { return h && h->object().activeInHierarchy(); };
    auto setVolume = [](Handle<Volume>& v, bool on) {
        if (v) v->setEnabled(on);
    };
    // Null means there is no inventory, which differs from an empty stack: row 4 advances on an
    // empty one and must not do so without a player.
    auto carried = [this]() -> const ItemStack* {
        PlayerManager* p = playerManager();
        return (p && p->inventory) ? &p->inventory->items : nullptr;
    };
    return {
        moneyStep(75,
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
            [=, this] { return activeObj(slide); }),
        buyPumpStep(
            [=, this] {
                // Set on entry, before the row's advance switches the spawner on, so the first
                // visitors already come under these limits.
                if (ConsumerManager* c = spawnerOf()) {
                    c->consMin = 2;
                    c->consMax = 2;
                }
                showObject(pumpBuyArea, true);
            },
            [=, this] { return activeObj(producer); }),
        {3, Entry::Arrow,
         [=, this] {
             setTitle("收集泳圈 ");
             MoveArrow(3);
             // Both drop areas are off while the player collects; row 4 opens the pump's and row 6
             // the slide's, which keeps the deliveries in order.
             setVolume(producerInputArea, false);
             setVolume(slideInputArea, false);
         },
         [=] {
             auto* c = carried();
             return c && !c->empty();
         },
         [this] {
             send("CollectedBoxes");
             go(4);
             isMove = false;
         }},
        {4, Entry::Arrow,
         [=, this] {
             setVolume(producerInputArea, true);
             setVolume(slideInputArea, false);
             setTitle(" 盒子放到这  ");
             MoveArrow(4);
         },
         [=] {
             // An empty stack means the boxes were put down, because row 3 lets the player through
             // only with something in hand.
             auto* c = carried();
             return c && c->empty();
         },
         [this] {
             send("PuttedBoxesOnPump");
             go(5);
             isMove = false;
         }},
        {5, Entry::Arrow,
         [this] {
             setTitle("捡泳圈     ");
             MoveArrow(5);
         },
         [=, this] {
             auto* c = carried();
             return c && CheckType(ringType, *c);
         },
         [this] {
             send("PickedUpFloats");
             go(6);
             isMove = false;
         }},
        {6, Entry::Arrow,
         [=, this] {
             setVolume(slideInputArea, true);
             setTitle(" 提供泳圈 ");
             // Remembers the group being served, so that row 8 can tell the next one from it.
             oldGroup = slide ? slide->group : Handle<ConsumerGroup>();
             MoveArrow(6);
         },
         [this] { return firstTaskTotal(slide.get()) == 0; },
         [this] {
             send("FloatsDeliveredToSlide");
             // Taken at the moment of delivery, as the base for row 7: with 10 coins now, that row
             // advances at 11.
             oldMoney = money();
             go(7);
             isMove = false;
         }},
        {7, Entry::Arrow,
         [this] {
             setTitle("去收集钱 ");
             MoveArrow(7);
         },
         [this] { return money() > oldMoney; },
         [this] {
             send("PickupRewardedMoney");
             // isMove stays true here, and row 8 clears it itself in either branch.
             go(8);
         }},
        {8, Entry::Custom,
         [this] {
             // Runs on every frame and moves on from inside the entry, which is why the row has no
             // advance condition. After a restart oldGroup is empty, so whichever group stands at
             // the slide counts as new.
             SlideController* s = slide.get();
             ConsumerGroup* g = s ? s->group.get() : nullptr;
             if (g && g != oldGroup.get()) {
                 showFinalDoor();
                 if (!isCheck) {
                     showPanel(false);
                     isMove = false;
                     // The first sight of a group records its total and keeps the panel hidden. If
                     // 5 is recorded and one ring is delivered, 4 differs from 5 and the panel
                     // appears with the count.
                     oldMissionCount = firstTaskTotal(s);
                     isCheck = true;
                 }
                 int remaining = firstTaskTotal(s);
                 if (remaining != oldMissionCount) {
                     setTitle(" 提供 " + std::to_string(remaining) + "个游泳圈");
                     // The title follows the count on each frame, but the arrow is placed once,
                     // since placing it restarts its bob.
                     if (!isMove) {
                         showPanel(true);
                         MoveArrow(6);
                     }
                 }
                 if (remaining == 0) {
                     send("DeliveredFloatToBigGroup");
                     go(12);
                     // Row 12 is a Once row and would skip its entry if this stayed set.
                     isCheck = false;
                     isMove = false;
                     showFinalDoor();
                 }
             } else {
                 // With no group, or still the old one, the marks are cleared so that the next
                 // group's total is recorded afresh.
                 isCheck = false;
                 showPanel(false);
                 isMove = false;
             }
         },
         nullptr, nullptr},
        {12, Entry::Once,
         [this] {
             showPanel(false);
             showFinalDoor();
         },
         [this] { return money() >= 50; },
         [this] {
             go(13);
             isMove = false;
             isCheck = false;
         }},
        {13, Entry::Arrow,
         [this] {
             showObject(slideBuyArea2, true);
             showPanel(true);
             setTitle("解锁滑梯    ");
             MoveArrow(9);
         },
         [=, this] { return activeObj(slide2); },
         [this] {
             // The numbers do not rise steadily: 8 leads to 12, 13, 10, 11 and then 14.
             go(10);
             isCheck = false;
         }},
        {10, Entry::Once, [this] { showPanel(false); }, [this] { return money() >= 50; },
         [this] {
             go(11);
             isMove = false;
             isCheck = false;
         }},
        {11, Entry::Arrow,
         [this] {
             // The upgrade is shown only after row 10 has seen 50 coins, so the player can pay as
             // soon as the arrow points there.
             if (prodUpgrade) prodUpgrade->object().setActive(true);
             showPanel(true);
             setTitle(" 加充气速度 ");
             MoveArrow(8);
         },
         [this] { return producer && producer->level >= 1; },
         [this] {
             go(14);
             isCheck = false;
         }},
        {14, Entry::Once, [this] { showPanel(false); }, [this] { return money() >= 50; },
         [this] {
             go(15);
             isMove = false;
         }},
        {15, Entry::Arrow,
         [this] {
             if (boxUpgrade) boxUpgrade->object().setActive(true);
             showPanel(true);
             setTitle("加提供速度");
             MoveArrow(11);
         },
         [this] { return boxzoneManager && boxzoneManager->level >= 1; },
         [this] {
             go(16);
             isCheck = false;
         }},
        {16, Entry::Once, [this] { showPanel(false); }, [this] { return money() >= 250; },
         [this] {
             go(17);
             isMove = false;
         }},
        {17, Entry::Arrow,
         [this] {
             // The last row has no advance condition, so its title and arrow stay.
             showFinalDoor();
             setTitle("你可以解锁下一关     ");
             showPanel(true);
             MoveArrow(10);
         },
         nullptr, nullptr},
    };
}

}  // namespace fp
