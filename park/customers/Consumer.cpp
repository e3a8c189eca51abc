/*
 * Drives one customer figure from the state of its mission, checked each frame: it faces the slide
 * while it waits in a READY group, starts its ride once when the mission is COMPLETE, and walks to
 * its group's place at the register while GOINGTOREGISTER. The ride and the payment are routines
 * that run over many frames, so they hold their own handles and test most of them again after a
 * wait. Two shared flags keep figures out of each other's way: the slide's isProducing admits one
 * boarding rider at a time, and the group's isPayingMoney ends the queue step for its members.
 */
#include "customers/Consumer.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "core/FigureNames.h"
#include "core/GameManager.h"
#include "customers/ConsumerGroup.h"
#include "customers/Mission.h"
#include "customers/SlideController.h"
#include "customers/Figure.h"
#include "money/CashRegister.h"
#include "money/MoneyMover.h"
#include "money/NoteStack.h"
#include "core/ObjectPool.h"

namespace fp {

using Type = Types::Type;
using MState = Mission::State;

void Consumer::describe(FieldList<Consumer>& f) {
    f.add("bodys", &Consumer::bodys);
    f.add("slideSound", &Consumer::slideSound);
}

// Fills the handles the rest of the class works through. A figure that comes without a Mission
// gets one here, while agent and anim are whatever dressFigure found, so later code tests them
// before use.
void Consumer::onCreated() {
    source = get<SoundSource>();
    mission = get<Mission>();
    if (!mission) mission = &object().add<Mission>();
    const FigureParts parts = dressFigure(object(), bodys);
    // The marker that works out facing directions during the ride.
    SceneObject& marker = scene().create("child", &object());
    // As a child the marker travels with the figure, so turning it toward a path point gives the
    // angles the figure itself needs there.
    marker.setPosition(object().position());
    empty = &marker;
    agent = parts.agent;
    anim = parts.anim;
}

// Without a GameManager the value stays 0; NotesFor then answers 0 and the group leaves the
// register without laying down a note.
void Consumer::onFirstActive() {
    if (const GameManager* gm = scene().single<GameManager>()) moneyValuePerObject = gm->moneyValueperObject;
}

// The ride switches the walker off and moves the mission through its states, so a figure that is
// enabled again must start with a working walker and an EMPTY mission, whatever it was left in.
void Consumer::onEnabled() {
    if (agent) agent->setEnabled(true);
    if (mission) mission->state = MState::EMPTY;
}

namespace {
// Bit for bit (a sign of zero counts), as the work skipped would have read them.
bool sameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
bool sameBits(Vec3 a, Vec3 b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }
}  // namespace

// Runs at the end of each frame's step and skips the distance and animator work while nothing it
// depends on has changed. The transform version stands in for the position, and runningShown_ at
// -1 forces the first pass.
inline void Consumer::SetRunning() {
    const WalkAgent* w = agent.get();
    if (!w) return;
    // Same place, same destination, same stopping distance: the flag as it was handed over
    // (to an animator there was then; without one nothing is to be done either way).
    if (runningShown_ >= 0 && object().transformVersion() == runningVersion_ && sameBits(w->stoppingDistance, runningStop_) &&
        sameBits(w->destination(), runningDestination_))
        return;
    // Leaving before the memo is written keeps runningShown_ at -1 on a figure that never had an
    // animator, so the first one it gets is handed the flag.
    if (!anim) return;
    UpdateRunning();
}

void Consumer::onFrame() {
    // The mission sits on this figure: it lives as long as the figure does.
    Mission* m = mission.get();
    if (!m) return;
    const ConsumerGroup* group = myGroup.get();
    if (group && group->state == ConsumerGroup::State::READY && (m->state == MState::EMPTY || m->state == MState::WAIT))
        if (const SlideController* s = slide.get(); s && s->slidePos.size() > 1)
            if (const SceneObject* point = s->slidePos[1].get()) turnToward(object(), point->position(), 5, false, turn_);
    if (m->state == MState::COMPLETE) {
        // The state moves on before the routine starts, so the next frame no longer finds COMPLETE
        // and the ride is not started a second time.
        m->state = MState::LAST;
        SlideDelay();
    }
    if (m->state == MState::GOINGTOREGISTER) GetCashLine();
    SetRunning();
}

void Consumer::UpdateRunning() {
    const WalkAgent& w = *agent;
    const Vec3 to = w.destination();
    const float stop = w.stoppingDistance;
    const bool running = distance(object().position(), to) > stop + 0.2f;
    runningVersion_ = object().transformVersion();
    runningDestination_ = to;
    runningStop_ = stop;
    if (runningShown_ == static_cast<int>(running)) return;
    anim->setBool(FigureValue::kRunning, running);
    runningShown_ = static_cast<int>(running);
}

void Consumer::LookTarget(SceneObject& lookTarget, SceneObject& who, float speed, bool withY) {
    LookTarget(lookTarget.position(), who, speed, withY);
}

// The memo turn_ belongs to this figure's own turning, so it is passed only when the figure turns
// itself; a partner or the marker goes through the overload without it.
void Consumer::LookTarget(Vec3 lookTarget, SceneObject& who, float speed, bool withY) {
    if (&who == &object()) turnToward(who, lookTarget, speed, withY, turn_);
    else turnToward(object(), who, lookTarget, speed, withY);
}

// Repeated every frame while the figure is bound for the register, so the destination follows as
// groups ahead leave the list. Once the group pays, the step stops and the last destination
// stands.
void Consumer::GetCashLine() {
    ConsumerGroup* group = myGroup.get();
    if (!group || group->isPayingMoney) return;
    CashRegister* reg = group->cashRegister.get();
    if (!reg || !reg->queueLoc || !agent) return;
    const Vec3 here = object().position();
    const Vec3 queue = reg->queueLoc->position();
    const float stop = agent->stoppingDistance;
    const bool first = !reg->consumerList.empty() && reg->consumerList.front().get() == group;
    // The queue point is taken at the figure's own height, so only the horizontal distance counts.
    // With a stopping distance of 0.5, payment can start within 1.5 units, provided the group is
    // first and somebody serves the register.
    if (distance(here, Vec3{queue.x, here.y, queue.z}) <= stop + 1 && first && (reg->isPlayerNearby || reg->hasCashier))
        TryToPayRegister();
    if (distance(here, agent->destination()) <= stop + 0.5f) LookTarget(reg->object(), object(), 50, false);
    int k = -1;
    for (size_t i = 0; i < reg->consumerList.size(); ++i)
        if (reg->consumerList[i].get() == group) k = static_cast<int>(i);
    // Each place further back stands 4 units behind the one before it: place 0 is the queue point
    // itself, place 2 is 8 units behind it.
    agent->setDestination(queue - reg->queueLoc->forward() * (4.0f * static_cast<float>(k)));
}

// Whole notes only, the remainder is dropped: a value of 25 with notes of 10 gives 2 notes.
int Consumer::NotesFor(int value, int perNote) { return perNote == 0 ? 0 : value / perNote; }

// Pays one note per frame after a one-second gesture, then sends the group outside. If the
// register disappears on the way, the loop still runs out without notes, so the group leaves all
// the same.
Routine Consumer::TryToPayRegister() {
    Handle<ConsumerGroup> group = myGroup;
    if (!group || !group->cashRegister) co_return;
    Handle<CashRegister> reg = group->cashRegister;
    // Taking the figure's own height keeps lookAt level; otherwise a register standing higher or
    // lower would tilt the figure.
    Vec3 at = reg->object().position();
    at.y = object().position().y;
    object().lookAt(at);
    // Set before the first wait: every other member's queue step sees it this frame.
    group->isPayingMoney = true;
    if (anim) anim->setTrigger(FigureValue::kBuyingIceCream);
    co_await wait(1);
    if (!group) co_return;
    if (reg) ++reg->groupsPaid;
    const int notes = NotesFor(group->totalGoldValue, moneyValuePerObject);
    for (int i = 0; i < notes; ++i) {
        MoneyMover* note = reg ? NoteStack::NoteToPay(scene(), object().position() + Vec3::up() * 1.5f) : nullptr;
        if (note) {
            note->moneyValue *= moneyValuePerObject;
            NoteStack::PopIn(note->object());
            reg->AddMoneyToStack(*note);
        }
        co_await nextFrame();
    }
    if (group) group->AllGroupMembersGoToOutside();
}

// Lets waiting members close up by half a unit for each rider that left: a leader with one partner
// gives a step of 1, so a member stopping at 3 now stops at 2. The clamp keeps the result between
// 0.5 and 10, and members past EMPTY or WAIT keep theirs.
void Consumer::DecreaseStoppingDistance() {
    const ConsumerGroup* group = myGroup.get();
    if (!group || !mission) return;
    const float step = static_cast<float>(mission->partners.size() + 1) * 0.5f;
    for (const Handle<Consumer>& member : group->consumers) {
        if (!member || !member->mission || !member->agent) continue;
        const MState s = member->mission->state;
        if (s != MState::EMPTY && s != MState::WAIT) continue;
        member->agent->stoppingDistance = std::clamp(member->agent->stoppingDistance - step, 0.5f, 10.0f);
    }
}

namespace {

// The leader's jump target, and the height above each path point at which the leader is then
// carried down.
struct Seating {
    Vec3 leader;
    float rideHeight = 0;
};

// Where the leader jumps to for each ring kind (P the boarding point, y the leader's height).
Seating seatingFor(Type kind, Vec3 p, float y) {
    switch (kind) {
        case Type::MULTIPLERING: return {{p.x - 0.5f, y, p.z}, 0};
        case Type::TRIPLERING: return {{p.x + 0.5f, y + 0.4f, p.z}, 0.5f};
        case Type::QUADROLING: return {{p.x - 0.65f, y + 0.65f, p.z}, 0.5f};
        case Type::UNICORN: return {{p.x, y + 0.5f, p.z}, 0.5f};
        default: return {{p.x, y, p.z}, 0};
    }
}

// Seat of the partner with index j, set against the leader's: in a TRIPLERING partners 0 and 1 sit
// at z + 0.6 and z - 0.6, in a QUADROLING each further partner sits 0.5 further along x. Heights
// build on y, the leader's standing height, not on the boarding point's.
Vec3 partnerSeat(Type kind, Vec3 p, float y, int j) {
    switch (kind) {
        case Type::MULTIPLERING: return {p.x + 0.5f, y, p.z};
        case Type::TRIPLERING: return {p.x - 0.3f, y + 0.3f, j % 2 == 0 ? p.z + 0.6f : p.z - 0.6f};
        case Type::QUADROLING: return {p.x + 0.5f * static_cast<float>(j), y + 0.5f, p.z};
        default: return {p.x, y, p.z};
    }
}

// For the other kinds partners are neither seated nor carried along, though their mission states
// still change with the leader's.
bool ridesWithPartners(Type t) { return t == Type::MULTIPLERING || t == Type::TRIPLERING || t == Type::QUADROLING; }

void fire(const Handle<Consumer>& c, std::string_view trigger) {
    if (c && c->anim) c->anim->setTrigger(trigger);
}

}  // namespace

// The whole ride of a leader and its partners. Slide, ring and partner list are copied at the
// start, so later changes to the members or the mission do not switch the ride to other objects
// halfway.
Routine Consumer::SlideDelay() {
    Handle<SlideController> s = slide;
    Handle<ObjectType> myRing = ring;
    if (!s || !myRing || !agent || !mission || mission->tasks.empty()) co_return;
    const Type kind = mission->tasks[0].type;
    const std::vector<Handle<Consumer>> partners = mission->partners;
    auto arrived = [this] { return distance(object().position(), agent->destination()) <= agent->stoppingDistance + 0.1f; };
    auto facePoint = [&s]() -> Vec3 {
        return s && s->slidePos.size() > 1 && s->slidePos[1] ? s->slidePos[1]->position() : Vec3{};
    };
    const bool hasFacePoint = s->slidePos.size() > 1 && s->slidePos[1];

    // 1. One rider at a time between reaching for its ring and sitting on it. The slide is
    // released however the ride ends before its rider is seated (the ring or the rider gone).
    while (s->isProducing) co_await nextFrame();
    // No wait lies between the loop's last test and this line, so no other rider's routine can
    // take the slide in between.
    s->isProducing = true;
    // Clears the slide's flag at most once. After the release in step 8 held is false, so the
    // destructor at the end of the ride cannot clear the flag the next rider has set meanwhile.
    struct Boarding {
        Handle<SlideController> slide;
        bool held = true;
        void release() {
            if (held && slide) slide->isProducing = false;
            held = false;
        }
        ~Boarding() { release(); }
    } boarding{s};

    // 2-3. Walk to the ring and pick it up.
    for (const Handle<Consumer>& p : partners)
        if (p && p->agent) p->agent->stoppingDistance = 0.5f;
    agent->avoidancePriority = 10;
    agent->setDestination(myRing->object().position());
    while (!arrived()) co_await nextFrame();
    // The ring leaves the slide's list before SortItems runs, so the remaining items are arranged
    // without it.
    s->inputObjects.remove(myRing.get());
    s->SortItems();
    tween::move(myRing->object(), object().position() + object().forward() + Vec3::up() * 0.7f, 0.2f);
    co_await wait(0.2);

    // 4-5. Carry it to the boarding platform.
    if (!myRing || !s) co_return;
    myRing->object().setParent(&object());
    agent->setDestination(s->waitPoint());
    while (!arrived()) co_await nextFrame();
    co_await wait(0.1);

    // 6. Lay the ring on the platform.
    if (!myRing || !s) co_return;
    const Vec3 top = s->topPos ? s->topPos->position() : s->object().position();
    SceneObject& ringObject = myRing->object();
    // Detached from the carrier first, so the ring stays on the platform while the leader turns
    // and jumps.
    ringObject.setParent(nullptr);
    tween::move(ringObject, top, 0.2f);
    if (kind == Type::QUADROLING) {
        tween::rotateY(ringObject, -90, 0.15f);
        tween::move(ringObject, top, 0.2f);
    } else {
        tween::rotate(ringObject, nearestAngles(ringObject.eulerAngles(), {0, 0, 0}), 0.15f);
    }
    if (hasFacePoint) LookTarget(facePoint(), object(), 50, false);
    co_await wait(0.2);

    // 7. Jump on, partners first.
    if (!myRing || !s) co_return;
    // Read before anyone jumps, as every seat height builds on it: at y = 3 a TRIPLERING seats the
    // leader at 3.4 and the partners at 3.3.
    const float y = object().position().y;
    if (ridesWithPartners(kind)) {
        for (size_t j = 0; j < partners.size(); ++j) {
            const Handle<Consumer>& p = partners[j];
            if (!p) continue;
            if (p->agent) p->agent->setEnabled(false);
            fire(p, FigureValue::kJump);
            tween::move(p->object(), partnerSeat(kind, top, y, static_cast<int>(j)), 0.5f);
            if (kind == Type::TRIPLERING) LookTarget(ringObject, p->object(), 50, false);
            else if (hasFacePoint) LookTarget(facePoint(), p->object(), 50, false);
        }
    }
    const Seating seat = seatingFor(kind, top, y);
    // Walkers stay off from the jump until step 12, because tweens and not destinations move the
    // figures in between.
    agent->setEnabled(false);
    if (anim) anim->setTrigger(FigureValue::kJump);
    if (hasFacePoint) LookTarget(facePoint(), object(), 50, false);
    tween::move(object(), seat.leader, 0.5f);
    co_await wait(1.3);

    // 8. Seated: the next rider may board.
    if (!myRing || !s) co_return;
    Handle<SceneObject> effect;
    if (ObjectPool* pool = scene().single<ObjectPool>()) effect = pool->GetPooledObject(Pool::RingEffect);
    if (effect) {
        effect->setParent(&myRing->object());
        effect->setLocalPosition({});
        effect->setActive(true);
    }
    if (ridesWithPartners(kind))
        for (const Handle<Consumer>& p : partners)
            if (p) p->object().setParent(&object());
    // Ring and partners now hang under the leader, so step 9 has to move only the leader.
    myRing->object().setParent(&object());
    boarding.release();
    mission->state = MState::SLIDING;
    DecreaseStoppingDistance();
    for (const Handle<Consumer>& p : partners)
        if (p && p->mission) p->mission->state = MState::SLIDING;
    // Called after the leader and the partners are all SLIDING, so the group looks at the states
    // of the whole party.
    if (myGroup) myGroup->DidAllCustomeronLastState();
    if (source) source->playOnce(slideSound);
    const float height = seat.rideHeight;

    // 9. Down the path at 10 units per second; the last segment eases out.
    if (!s) co_return;
    // The last point is not ridden but kept as the landing spot. With 5 points the loop visits
    // points 0 to 3, i = 2 being the eased last segment, and step 10 moves on to point 4.
    const int n = static_cast<int>(s->slidePos.size());
    for (int i = -1; i < n - 2; ++i) {
        const Handle<SceneObject>& point = s->slidePos[static_cast<size_t>(i + 1)];
        if (!point) continue;
        const Vec3 target = point->position() + Vec3::up() * height;
        const float t = distance(object().position(), target) / 10.0f;
        const bool last = i >= n - 3;
        if (empty) {
            LookTarget(*point, *empty, 100, !last);
            tween::rotate(object(), nearestAngles(object().eulerAngles(), empty->eulerAngles()), t);
        }
        TweenRef move = tween::move(object(), target, t);
        if (last) {
            move.ease(Ease::OutSine);
            if (ObjectPool* pool = scene().single<ObjectPool>())
                if (SceneObject* splash = pool->GetPooledEffect(Pool::LandingEffect, 2)) splash->setPosition(object().position());
        }
        co_await wait(t);
    }
    co_await wait(0.1);

    // 10. Land in the pool.
    if (effect) {
        // The effect hangs under the ring, so it is taken off before the ring is destroyed below.
        effect->setActive(false);
        effect->setParent(nullptr);
    }
    if (anim) anim->setTrigger(FigureValue::kIdle);
    if (myRing) scene().destroy(myRing->object());
    const Vec3 landing = n > 0 && s && s->slidePos[static_cast<size_t>(n - 1)]
                             ? s->slidePos[static_cast<size_t>(n - 1)]->position()
                             : object().position();
    if (ridesWithPartners(kind)) {
        for (size_t j = 0; j < partners.size(); ++j) {
            const Handle<Consumer>& p = partners[j];
            if (!p) continue;
            p->object().setParent(nullptr);
            fire(p, FigureValue::kIdle);
            // Partners land in a row beyond the leader, one unit apart: the first 1 unit forward
            // of the landing point, the second 2.
            tween::move(p->object(), landing + Vec3::forward() * static_cast<float>(j + 1), 1);
        }
    }
    object().setParent(nullptr);
    tween::move(object(), landing, 1);
    co_await wait(1);

    // 11. Celebrate.
    if (anim) anim->setTrigger(FigureValue::kVictory);
    for (const Handle<Consumer>& p : partners) fire(p, FigureValue::kVictory);
    co_await wait(1);

    // 12. Step aside and wait for the group.
    const float fullSpeed = agent->speed;
    Handle<WalkAgent> walker = agent;
    // Speed climbs from half to full, such as 2 to 4, within 0.2 seconds. The callback holds its
    // own handle because it runs on after this line and the walker may be gone by then.
    tween::value(object(), fullSpeed * 0.5f, fullSpeed, 0.2f).onUpdate([walker](float v) {
        if (walker) walker->speed = v;
    });
    if (anim) anim->setTrigger(FigureValue::kIdle);
    for (const Handle<Consumer>& p : partners) fire(p, FigureValue::kIdle);
    mission->state = MState::WAITINGFORGROUPMEMBER;
    // Puts back the figure's own stopping distance, undoing the shrinking done while it waited.
    agent->stoppingDistance = stoppingDistance;
    for (const Handle<Consumer>& p : partners) {
        if (!p) continue;
        if (p->mission) p->mission->state = MState::WAITINGFORGROUPMEMBER;
        if (!p->agent) continue;
        p->agent->stoppingDistance = p->stoppingDistance;
        p->agent->setEnabled(true);
        p->agent->setDestination(object().position() + object().forward() * 5.0f);
    }
    agent->setEnabled(true);
    agent->setDestination(object().position() + object().forward() * 5.0f);
    // Comes last, when the whole party is already WAITINGFORGROUPMEMBER.
    if (myGroup) myGroup->DidAllCustomerSlide();
}

}  // namespace fp
