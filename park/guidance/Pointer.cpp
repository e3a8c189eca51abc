/*
 * Runs a tutorial as a table of steps and supplies the parts that concrete tutorials build their
 * rows from. runFrame updates the direction indicator, looks for a full stack worth trashing, then
 * walks the block order and runs the row whose number equals the current state. A row's entry
 * usually sets the title and places the arrow, and its advance condition decides when to move on.
 * isMove and isCheck record that an entry has run, so a row has to clear the one the next row
 * looks at, or that row's entry is skipped.
 */
#include "guidance/Pointer.h"

#include <cmath>

#include "core/GameManager.h"
#include "customers/ConsumerGroup.h"
#include "customers/ConsumerManager.h"
#include "customers/Mission.h"
#include "customers/SlideController.h"
#include "events/CustomEventManager.h"
#include "player/PlayerInventory.h"
#include "player/PlayerManager.h"
#include "purchases/CheckBuying.h"
#include "platform/scenecheck.h"

namespace fp {

// Turns the indicator about the vertical axis by a share of the remaining angle: a frame of 0.01 s
// gives t = 0.5, half the way. A target straight above or below gives no horizontal direction to
// look along, so the rotation then stays as it is.
void TargetIndicator::SetPos(SceneObject& target) {
    Vec3 d = target.position() - object().position();
    d.y = 0;
    if (d.lengthSquared() < 1e-12f) return;
    float t = static_cast<float>(deltaTime()) * 50.0f;
    object().setRotation(slerp(object().rotation(), Quat::lookRotation(d), t));
}

void ArrowAnim::onFirstActive() {
    // Bobs from its own height down by 1.5 units and back, for ever.
    tween::moveLocalY(object(), object().position().y - 1.5f, 1.0f).pingPong();
}

// The two checks are independent: a wrong count does not stop the search for empty points.
void TutorialBase::checkPoints(const TutorialBase& t, SceneCheck& c, const char* kind, size_t used) {
    const std::string where = SceneCheck::pathOf(t.object()) + "/" + kind + ".pos";
    if (t.pos.size() != used)
        c.problem(where, std::to_string(t.pos.size()) + " points, the tutorial uses " + std::to_string(used));
    for (size_t i = 0; i < t.pos.size(); ++i)
        if (!t.pos[i]) c.problem(where + "[" + std::to_string(i) + "]", "no point");
}

// An index out of range or an empty point leaves the arrow, and its running bob, as they are.
void TutorialBase::placeArrow(int i) {
    SceneObject* a = arrow.get();
    if (!a || i < 0 || i >= static_cast<int>(pos.size()) || !pos[static_cast<size_t>(i)]) return;
    a->setPosition(pos[static_cast<size_t>(i)]->position());
    if (SceneObject* base = arrowBase.get()) {
        // The bob loops for ever, so the old one is cancelled before a new one starts on the same
        // base. Zeroing the position makes the new bob run from 0 to -1.5; a base caught at -1
        // would otherwise sink to -2.5.
        tween::cancel(*base);
        base->setLocalPosition({});
        tween::moveLocalY(*base, base->localPosition().y - 1.5f, 1.0f).pingPong();
    }
}

void TutorialBase::send(const char* name) const {
    if (CustomEventManager* e = scene().single<CustomEventManager>()) e->SendCustomEvent(name);
}

// isMove is set even when placeArrow rejects the index, so an Arrow row's entry is not repeated on
// the following frames.
void TutorialBase::MoveArrow(int i) {
    placeArrow(i);
    isMove = true;
}

bool TutorialBase::CheckType(Types::Type kind, const ItemStack& list) {
    for (const auto& o : list)
        if (o && o->type == kind) return true;
    return false;
}

// Shows the indicator only while the arrow is visible and more than 5 units away on the ground; at
// offsets of 3 and 4 the distance is exactly 5 and it stays hidden.
void TutorialBase::indicatorStep() {
    TargetIndicator* ind = indicator.get();
    SceneObject* a = arrow.get();
    if (!ind) return;
    if (a && a->activeInHierarchy()) {
        Vec3 d = a->position() - ind->object().position();
        if (std::sqrt(d.x * d.x + d.z * d.z) > 5) {
            ind->object().setActive(true);
            ind->SetPos(*a);
            return;
        }
    }
    ind->object().setActive(false);
}

void TutorialBase::setTitle(const std::string& text) {
    if (Label* l = titleText.get()) l->text = text;
}

void TutorialBase::showObject(SceneObject* o, bool shown) {
    if (o) o->setActive(shown);
}

// The qualified name is needed because this overload hides the component's own store().
void TutorialBase::store(int value) { Component::store().setInt(saveKey(), value); }

void TutorialBase::go(int next) {
    setState(next);
    store(next);
}

// With nothing saved the answer is 0, the number of the money row.
int TutorialBase::savedStep() const { return Component::store().getInt(saveKey(), 0); }

PlayerManager* TutorialBase::playerManager() const {
    if (PlayerManager* p = player.get()) return p;
    return scene().findFirst<PlayerManager>();
}

// A missing player or inventory counts as 0 coins, so a row waiting for a positive sum simply
// keeps waiting.
int TutorialBase::money() const {
    PlayerManager* p = playerManager();
    return (p && p->inventory) ? p->inventory->GetCoin() : 0;
}

void TutorialBase::setMoney(int value) {
    PlayerManager* p = playerManager();
    if (p && p->inventory) p->inventory->SetCoin(value);
}

CheckBuying* TutorialBase::checker() const {
    if (CheckBuying* c = scene().single<CheckBuying>()) return c;
    return scene().findFirst<CheckBuying>();
}

ConsumerManager* TutorialBase::spawner() const {
    if (ConsumerManager* c = scene().single<ConsumerManager>()) return c;
    return scene().findFirst<ConsumerManager>();
}

void TutorialBase::setSpawner(bool enabled) {
    if (ConsumerManager* c = spawner()) c->setEnabled(enabled);
}

// Also true when there is no player or the stack is not full, so a caller that cares about
// fullness must test it as well. A single box, or one item whose type matches a task of a slide
// with a group, makes the stack useful.
bool TutorialBase::CheckItem() const {
    PlayerManager* p = playerManager();
    if (!p || !p->inventory) return true;
    const PlayerInventory& inv = *p->inventory;
    if (static_cast<int>(inv.items.size()) != inv.maxItem) return true;
    for (const auto& o : inv.items)
        if (o && o->type == Types::Type::BOX) return false;
    GameManager* gm = scene().single<GameManager>();
    if (!gm || gm->list<SlideController>().empty()) return true;
    for (const auto& s : gm->list<SlideController>()) {
        SlideController* slide = s.get();
        if (!slide || !slide->group || !slide->mission || slide->mission->tasks.empty()) continue;
        for (const auto& task : slide->mission->tasks)
            for (const auto& o : inv.items)
                if (o && o->type == task.type) return false;
    }
    return true;
}

void TutorialBase::enableTrashHint(int garbageState, int trashPoint, bool clearCheckOnLeave) {
    garbageState_ = garbageState;
    trashPoint_ = trashPoint;
    clearCheckOnLeave_ = clearCheckOnLeave;
}

// A negative garbageState_ means the hint is off. checkItem keeps a second routine from starting
// while one is polling, and the state test keeps the trash step from being recorded as the step to
// return to.
void TutorialBase::trashTrigger() {
    if (garbageState_ < 0) return;
    PlayerManager* p = playerManager();
    if (!p || !p->inventory) return;
    if (static_cast<int>(p->inventory->items.size()) == p->inventory->maxItem && !checkItem && currentState() != garbageState_)
        CheckRoutine();
}

// Looks again after each 0.2 s wait while the stack is full but still useful, because a group may
// leave and make it useless. It ends when the stack has room, the player is gone or the trash step
// takes over.
Routine TutorialBase::CheckRoutine() {
    checkItem = true;
    for (;;) {
        PlayerManager* p = playerManager();
        if (!p || !p->inventory) break;
        const PlayerInventory& inv = *p->inventory;
        bool full = static_cast<int>(inv.items.size()) == inv.maxItem;
        if (!full) break;
        bool useless = CheckItem();
        if (useless) {
            // The step is read here and not at the start, since rows may advance during the waits.
            // The switch is not saved, so a restart resumes the real step.
            oldState_ = currentState();
            goUnsaved(garbageState_);
            isMove = false;
            break;
        }
        co_await wait(0.2);
    }
    checkItem = false;
}

// Copies garbageState_ into the row, so enableTrashHint has to be called before the rows are
// built.
TutorialBase::Step TutorialBase::garbageStep(const std::function<void()>& showPanel) {
    return Step{garbageState_, Entry::Arrow,
                [this, showPanel] {
                    setTitle("在此处理不必要的      ");
                    showPanel();
                    MoveArrow(trashPoint_);
                },
                [this] {
                    // CheckItem is true for a stack with room too, hence the separate fullness
                    // test: the hint ends once one item is gone or something carried becomes
                    // useful.
                    PlayerManager* p = playerManager();
                    bool stillFull = p && p->inventory && static_cast<int>(p->inventory->items.size()) >= p->inventory->maxItem;
                    return !(CheckItem() && stillFull);
                },
                [this] {
                    goUnsaved(oldState_);
                    isMove = false;
                    // Makes an interrupted Once row run its entry again, restoring its title and
                    // arrow.
                    if (clearCheckOnLeave_) isCheck = false;
                }};
}

TutorialBase::Step TutorialBase::moneyStep(int threshold, std::function<void()> prepare) {
    return Step{0, Entry::Arrow,
                [this, prepare] {
                    setTitle("捡钱       ");
                    prepare();
                    MoveArrow(0);
                },
                [this, threshold] { return money() >= threshold; },
                [this] {
                    send("CollectedStartMoney");
                    Component::store().setInt("willMoneySpawn", 1);
                    go(1);
                    isMove = false;
                }};
}

TutorialBase::Step TutorialBase::buySlideStep(std::function<void()> prepare, std::function<bool()> bought) {
    return Step{1, Entry::Arrow,
                [this, prepare] {
                    setTitle("解锁滑梯");
                    prepare();
                    MoveArrow(1);
                },
                std::move(bought),
                [this] {
                    go(2);
                    isMove = false;
                }};
}

TutorialBase::Step TutorialBase::buyPumpStep(std::function<void()> prepare, std::function<bool()> bought,
                                             std::function<void()> after) {
    return Step{2, Entry::Arrow,
                [this, prepare] {
                    prepare();
                    setTitle("充气     ");
                    MoveArrow(2);
                },
                std::move(bought),
                [this, after] {
                    // Visitors start coming only now, when there is a pump to serve them from.
                    setSpawner(true);
                    go(3);
                    isMove = false;
                    if (after) after();
                }};
}

// The state is read afresh for each block, so a move from 3 to 4 runs row 4 in the same frame if 4
// comes later in the order, and on the next frame otherwise.
void TutorialBase::runFrame() {
    if (steps_.empty()) steps_ = makeSteps();
    indicatorStep();
    trashTrigger();
    for (int block : blockOrder()) {
        if (currentState() != block) continue;
        for (Step& s : steps_) {
            if (s.state != block) continue;
            switch (s.entry) {
                case Entry::Arrow:
                    // isMove is not set here: the entry must do it through MoveArrow, or it would
                    // run again on the next frame.
                    if (!isMove && s.enter) s.enter();
                    break;
                case Entry::Once:
                    if (!isCheck) {
                        if (s.enter) s.enter();
                        isCheck = true;
                    }
                    break;
                case Entry::EveryFrame:
                case Entry::Custom:
                    if (s.enter) s.enter();
                    break;
            }
            // An entry may itself change the state; the old row's condition must not be asked
            // after that.
            if (currentState() == block && s.advances && s.advances()) {
                if (s.onAdvance) s.onAdvance();
            }
            break;
        }
    }
}

}  // namespace fp
