/*
 * Animates scene objects: each running tween takes a slot in a table, and every update pass counts
 * down its delay, reads its start value on the first step, turns elapsed time into eased progress
 * and writes the result to the object or hands it to a callback. The functions in namespace tween
 * start one and return a TweenRef, through which ease, delay, loops and callbacks are set. A live
 * tween is recorded in three places that must agree: its slot, its bit in liveBits_ and the id
 * list of its object; alloc fills all three and release undoes them. Callbacks may start or cancel
 * tweens and so move the table, which is why code that runs after one looks its tween up again by
 * id.
 */
#include "platform/tween.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/scene.h"
#include "platform/visuals.h"

namespace fp {

// Maps progress t, 0 to 1, to the share of the way covered. The back and elastic curves leave that
// range in between: InBack at 0.5 gives about -0.09, so a value can pass beyond its ends.
float applyEase(Ease e, float t) {
    constexpr float c1 = 1.70158f;
    constexpr float c3 = c1 + 1;
    switch (e) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InBack: return c3 * t * t * t - c1 * t * t;
        case Ease::OutBack: {
            float u = t - 1;
            // u runs from -1 to 0, so the curve starts at 1 - c3 + c1 = 0 and ends at 1.
            return 1 + c3 * u * u * u + c1 * u * u;
        }
        case Ease::OutElastic: {
            if (t <= 0) return 0;
            // At t = 1 the formula below gives about 1.0005, so the end is returned outright to
            // land on the target.
            if (t >= 1) return 1;
            constexpr float c4 = (2 * kPi) / 3;
            return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * c4) + 1;
        }
    }
    return t;
}

// ---- TweenRef ----

TweenRef& TweenRef::ease(Ease e) {
    // Like the other setters, this goes by id: once the tween has ended or been cancelled the call
    // does nothing, and the chain can go on.
    if (auto* t = sys_ ? sys_->find(id_) : nullptr) t->ease = e;
    return *this;
}
TweenRef& TweenRef::delay(float s) {
    // A negative delay counts as none. Since update counts the delay down before it adds elapsed
    // time, setting one on a tween already under way holds it where it is for that long.
    if (auto* t = sys_ ? sys_->find(id_) : nullptr) t->delay = std::max(0.0f, s);
    return *this;
}
TweenRef& TweenRef::pingPong(int loops) {
    // 0 plays once, one way; N above 0 plays N trips there and back, ending at the start value;
    // any negative number becomes -1, which runs until cancelled.
    if (auto* t = sys_ ? sys_->find(id_) : nullptr) t->loops = loops < 0 ? -1 : loops;
    return *this;
}
TweenRef& TweenRef::onComplete(std::function<void()> fn) {
    // Runs only when the tween reaches its end. Cancelling it, or losing its object, drops the
    // callback uncalled.
    if (auto* t = sys_ ? sys_->find(id_) : nullptr) t->onComplete = std::move(fn);
    return *this;
}
TweenRef& TweenRef::onUpdate(std::function<void(float)> fn) {
    // Called only for tweens of Kind::Value; on other kinds it is stored but not used. onUpdateVec
    // is the same for Kind::ValueVec.
    if (auto* t = sys_ ? sys_->find(id_) : nullptr) t->onUpdate = std::move(fn);
    return *this;
}
TweenRef& TweenRef::onUpdateVec(std::function<void(Vec3)> fn) {
    if (auto* t = sys_ ? sys_->find(id_) : nullptr) t->onUpdateVec = std::move(fn);
    return *this;
}
// A tween still waiting out its delay counts as running; inside its own onComplete it no longer
// does.
bool TweenRef::running() const { return sys_ && sys_->find(id_) != nullptr; }
void TweenRef::cancel() {
    // The object stays as the last step left it.
    if (sys_) sys_->cancel(id_);
}

// ---- TweenSystem ----
// Ids carry the slot in their low 20 bits and a serial above, so a stale id finds nothing.

static constexpr unsigned kSlotBits = 20;
// 20 bits name 1048576 slots and leave 12 for the serial: serial 3 in slot 5 is id 0x300005.
static constexpr unsigned kSlotMask = (1u << kSlotBits) - 1;

// A slot that has been reused holds another serial, so the whole id is compared, not just the
// slot. The pointer is good only until the next alloc, which may move the table.
TweenSystem::Tween* TweenSystem::find(unsigned id) {
    unsigned slot = id & kSlotMask;
    if (slot >= tweens_.size()) return nullptr;
    Tween& t = tweens_[slot];
    return (t.live && t.id == id) ? &t : nullptr;
}

// Takes the slot freed last, or adds one at the end, and records the new tween in the slot, the
// bit set and the object's list. A Tween reference held across this call may dangle, as the table
// can grow.
unsigned TweenSystem::alloc(SceneObject& obj, Kind kind, float duration) {
    unsigned slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<unsigned>(tweens_.size());
        tweens_.emplace_back();
    }
    Tween& t = tweens_[slot];
    // Resets elapsed time, loops and the rest, so nothing of the slot's former tween carries over.
    t = Tween{};
    t.id = (nextSerial_++ << kSlotBits) | slot;
    // The serial goes from 4095 back to 1, as more would not fit its 12 bits. 0 is passed over,
    // since serial 0 in slot 0 would make the id 0.
    if (nextSerial_ >= (1u << (32 - kSlotBits))) nextSerial_ = 1;
    t.live = true;
    if (slot / 64 >= liveBits_.size()) liveBits_.resize(slot / 64 + 1, 0);
    // One bit per slot, 64 to a word: slot 70 is bit 6 of word 1.
    liveBits_[slot / 64] |= uint64_t{1} << (slot % 64);
    // A tween started by a callback carries the number of the pass in progress, and update skips
    // it until the next. One started between passes has the number of the last pass and is not
    // held back.
    t.createdPass = pass_;
    t.target = Handle<SceneObject>(obj);
    t.kind = kind;
    t.duration = std::max(0.0f, duration);
    obj.tweenIds().push_back(t.id);
    ++live_;
    return t.id;
}

// Only the target is set here. The start value is read by begin at the first step after the delay,
// so the tween sets out from where the object is by then. Single-axis kinds keep their target in
// to.x, whichever axis they drive.
TweenRef TweenSystem::start(SceneObject& obj, Kind kind, Vec3 to, float duration) {
    unsigned id = alloc(obj, kind, duration);
    find(id)->to = to;
    return TweenRef(this, id);
}

TweenRef TweenSystem::startColor(SceneObject& obj, Color to, float duration) {
    unsigned id = alloc(obj, Kind::Color, duration);
    find(id)->toC = to;
    return TweenRef(this, id);
}

// The caller gives both ends, so begin has nothing to read from the object for this kind or for
// ValueVec.
TweenRef TweenSystem::startValue(SceneObject& obj, float from, float to, float duration) {
    unsigned id = alloc(obj, Kind::Value, duration);
    Tween* t = find(id);
    t->from = {from, 0, 0};
    t->to = {to, 0, 0};
    return TweenRef(this, id);
}

TweenRef TweenSystem::startValueVec(SceneObject& obj, Vec3 from, Vec3 to, float duration) {
    unsigned id = alloc(obj, Kind::ValueVec, duration);
    Tween* t = find(id);
    t->from = from;
    t->to = to;
    return TweenRef(this, id);
}

// to.x holds the whole angle to turn through, relative to the rotation the object has when the
// tween begins.
TweenRef TweenSystem::startRotateAround(SceneObject& obj, Vec3 axis, float degrees, float duration) {
    unsigned id = alloc(obj, Kind::RotateAround, duration);
    Tween* t = find(id);
    t->axis = axis;
    t->to = {degrees, 0, 0};
    return TweenRef(this, id);
}

// The first visual found stands for the whole object, and white for an object with none.
// setVisualColor writes to all of them, so visuals of differing colours take on the first one's
// course from the first step.
static Color visualColor(SceneObject& obj) {
    if (auto* v = obj.getInChildren<Visual>(true)) return v->color;
    return Color::white();
}

// Runs once per tween, on its first step. Single-axis kinds put their coordinate in from.x to
// match to.x, so that apply can treat each axis alike.
void TweenSystem::begin(Tween& t, SceneObject& obj) {
    t.started = true;
    switch (t.kind) {
        case Kind::Move: t.from = obj.position(); break;
        case Kind::MoveX: t.from = {obj.position().x, 0, 0}; break;
        case Kind::MoveY: t.from = {obj.position().y, 0, 0}; break;
        case Kind::MoveZ: t.from = {obj.position().z, 0, 0}; break;
        case Kind::MoveLocal: t.from = obj.localPosition(); break;
        case Kind::MoveLocalX: t.from = {obj.localPosition().x, 0, 0}; break;
        case Kind::MoveLocalY: t.from = {obj.localPosition().y, 0, 0}; break;
        case Kind::MoveLocalZ: t.from = {obj.localPosition().z, 0, 0}; break;
        case Kind::RotateTo: t.from = obj.eulerAngles(); break;
        case Kind::RotateLocalTo: t.from = obj.localEulerAngles(); break;
        case Kind::RotateY: t.from = {obj.eulerAngles().y, 0, 0}; break;
        case Kind::RotateAround: t.lastAngle = 0; break;
        case Kind::Scale: t.from = obj.localScale(); break;
        case Kind::ScaleX: t.from = {obj.localScale().x, 0, 0}; break;
        case Kind::ScaleY: t.from = {obj.localScale().y, 0, 0}; break;
        case Kind::ScaleZ: t.from = {obj.localScale().z, 0, 0}; break;
        case Kind::Color: t.fromC = visualColor(obj); break;
        case Kind::Value:
        case Kind::ValueVec: break;
    }
}

static void setVisualColor(SceneObject& obj, Color c) {
    for (auto* v : obj.getAllInChildren<Visual>(true)) v->color = c;
}

// k is plain progress; the ease is applied here, and the result is not clamped: from 10 to 20 with
// an eased 1.1 gives 21. For the value kinds a callback runs, after which t may no longer be valid
// and the caller must find it again.
void TweenSystem::apply(Tween& t, SceneObject& obj, float k) {
    float e = applyEase(t.ease, k);
    auto f = [&](float a, float b) { return a + (b - a) * e; };
    auto v = [&] { return Vec3{f(t.from.x, t.to.x), f(t.from.y, t.to.y), f(t.from.z, t.to.z)}; };
    switch (t.kind) {
        case Kind::Move: obj.setPosition(v()); break;
        case Kind::MoveX: {
            // The position is read afresh and only one coordinate replaced, so tweens on the other
            // axes, or other code moving the object, are not undone. The other single-axis cases
            // do likewise.
            Vec3 p = obj.position();
            p.x = f(t.from.x, t.to.x);
            obj.setPosition(p);
            break;
        }
        case Kind::MoveY: {
            Vec3 p = obj.position();
            p.y = f(t.from.x, t.to.x);
            obj.setPosition(p);
            break;
        }
        case Kind::MoveZ: {
            Vec3 p = obj.position();
            p.z = f(t.from.x, t.to.x);
            obj.setPosition(p);
            break;
        }
        case Kind::MoveLocal: obj.setLocalPosition(v()); break;
        case Kind::MoveLocalX: {
            Vec3 p = obj.localPosition();
            p.x = f(t.from.x, t.to.x);
            obj.setLocalPosition(p);
            break;
        }
        case Kind::MoveLocalY: {
            Vec3 p = obj.localPosition();
            p.y = f(t.from.x, t.to.x);
            obj.setLocalPosition(p);
            break;
        }
        case Kind::MoveLocalZ: {
            Vec3 p = obj.localPosition();
            p.z = f(t.from.x, t.to.x);
            obj.setLocalPosition(p);
            break;
        }
        // Each angle is interpolated as a plain number, with no search for the shorter way round:
        // 350 to 10 runs down through 180.
        case Kind::RotateTo: obj.setEulerAngles(v()); break;
        case Kind::RotateLocalTo: obj.setLocalEulerAngles(v()); break;
        case Kind::RotateY: {
            Vec3 r = obj.eulerAngles();
            r.y = f(t.from.x, t.to.x);
            obj.setEulerAngles(r);
            break;
        }
        case Kind::RotateAround: {
            // Turns only by the change since the last step, on top of the current rotation, so
            // turns made by others in between are kept. With 90 degrees and linear ease, going
            // from k 0.25 to 0.5 turns by 45 - 22.5 = 22.5; on a ping-pong's way back the change
            // is negative.
            float angle = f(0, t.to.x);
            obj.setRotation(Quat::axisAngle(t.axis, angle - t.lastAngle) * obj.rotation());
            t.lastAngle = angle;
            break;
        }
        case Kind::Scale: obj.setLocalScale(v()); break;
        case Kind::ScaleX: {
            Vec3 s = obj.localScale();
            s.x = f(t.from.x, t.to.x);
            obj.setLocalScale(s);
            break;
        }
        case Kind::ScaleY: {
            Vec3 s = obj.localScale();
            s.y = f(t.from.x, t.to.x);
            obj.setLocalScale(s);
            break;
        }
        case Kind::ScaleZ: {
            Vec3 s = obj.localScale();
            s.z = f(t.from.x, t.to.x);
            obj.setLocalScale(s);
            break;
        }
        case Kind::Color: setVisualColor(obj, lerp(t.fromC, t.toC, e)); break;
        // The step callback may cancel its own tween (which clears the callable) or start others
        // (which may move the table): it runs from a local copy, put back if the tween lives on.
        case Kind::Value:
            if (t.onUpdate) {
                const unsigned id = t.id;
                auto step = std::move(t.onUpdate);
                t.onUpdate = nullptr;
                step(f(t.from.x, t.to.x));
                // t may dangle by now, hence the lookup. If the step set a new onUpdate on its own
                // tween, that one stays and the old one is dropped.
                if (Tween* cur = find(id); cur && !cur->onUpdate) cur->onUpdate = std::move(step);
            }
            break;
        case Kind::ValueVec:
            if (t.onUpdateVec) {
                const unsigned id = t.id;
                auto step = std::move(t.onUpdateVec);
                t.onUpdateVec = nullptr;
                // v() reads t, so it is worked out before the callback can move the table.
                step(v());
                if (Tween* cur = find(id); cur && !cur->onUpdateVec) cur->onUpdateVec = std::move(step);
            }
            break;
    }
}

// Takes a tween out of all three records; a second call does nothing. If the object is already
// gone there is no list to edit. No callback is called here.
void TweenSystem::release(Tween& t) {
    if (!t.live) return;
    if (SceneObject* o = t.target.get()) {
        auto& ids = o->tweenIds();
        auto it = std::find(ids.begin(), ids.end(), t.id);
        // The last id fills the gap, so the list keeps no order.
        if (it != ids.end()) {
            *it = ids.back();
            ids.pop_back();
        }
    }
    t.live = false;
    const unsigned slot = t.id & kSlotMask;
    liveBits_[slot / 64] &= ~(uint64_t{1} << (slot % 64));
    // Clearing the callables lets go of what they captured now, not when the slot is next used.
    t.onComplete = nullptr;
    t.onUpdate = nullptr;
    t.onUpdateVec = nullptr;
    t.target.reset();
    --live_;
    // Outside a pass the slot is free at once, so that cancelling and starting tweens between
    // passes reuses slots instead of growing the table past what an id can name.
    (inUpdate_ ? freeLater_ : free_).push_back(t.id & kSlotMask);
}

// Steps every tween that was live before the pass. pass_ must go up first, since tweens started
// from here on are known by its new value.
void TweenSystem::update(float dt) {
    ++pass_;
    inUpdate_ = true;
    // Slots in order, live ones only; tweens started during the pass (in new or reused slots)
    // wait for the next one.
    const size_t n = tweens_.size();
    // Rounded up: 70 slots need 2 words.
    const size_t words = (n + 63) / 64;
    for (size_t word = 0; word < words; ++word) {
        // bits is a copy of the word, and bits - 1 clears its lowest set bit: binary 1010 visits
        // slots 1 and 3. A callback may cancel a tween whose bit is still in the copy, hence the
        // check of t.live below.
        for (uint64_t bits = liveBits_[word]; bits; bits &= bits - 1) {
            const size_t i = word * 64 + static_cast<size_t>(std::countr_zero(bits));
            // Slots added during the pass can share the last word with older ones; all bits from
            // here up belong to such slots.
            if (i >= n) break;
            Tween& t = tweens_[i];
            if (!t.live || t.createdPass == pass_) continue;
            SceneObject* obj = t.target.get();
            // The object is gone, so the tween goes too, without its onComplete.
            if (!obj) {
                release(t);
                continue;
            }
            float step = dt;
            if (t.delay > 0) {
                t.delay -= step;
                if (t.delay > 0) continue;
                // Time left over from the delay counts towards the tween: delay 0.1 and dt 0.25
                // leave a step of 0.15.
                step = -t.delay;
                t.delay = 0;
            }
            if (!t.started) begin(t, *obj);
            t.elapsed += step;
            unsigned id = t.id;
            bool finished = false;
            if (t.loops == 0) {
                // A duration of 0 finishes on the first step without a division by zero. The cap
                // at 1 makes the last step end on the target however far dt overshoots.
                float k = t.duration <= 0 ? 1 : std::min(1.0f, t.elapsed / t.duration);
                apply(t, *obj, k);
                finished = k >= 1;
            } else {
                // Ping-pong: each loop is there and back.
                float d = std::max(t.duration, 1e-6f);
                // The floor on d keeps the cycle above zero, as fmod by 0 gives NaN.
                float cycle = 2 * d;
                // With duration 0.5 and 2 loops the cycle is 1 and the tween ends once elapsed
                // reaches 2. It is then put back at progress 0, wherever the last step had left
                // it. Endless tweens, at -1, skip this.
                if (t.loops > 0 && t.elapsed >= cycle * static_cast<float>(t.loops)) {
                    apply(tweens_[i], *obj, 0);
                    finished = true;
                } else {
                    float phase = std::fmod(t.elapsed, cycle);
                    // With d = 0.5 and 1.75 elapsed, phase is 0.75, on the way back, and k is 2 -
                    // 1.5 = 0.5.
                    float k = phase <= d ? phase / d : 2 - phase / d;
                    apply(t, *obj, k);
                }
            }
            // Callbacks may have cancelled this tween or started others (vector may have grown).
            Tween* cur = find(id);
            if (!cur) continue;
            if (finished) {
                // The callback is moved out first because release clears it, and called last, when
                // the tween is already gone: it may start a new tween on the same object or grow
                // the table, so cur is not touched after it.
                auto done = std::move(cur->onComplete);
                release(*cur);
                if (done) done();
            }
        }
    }
    inUpdate_ = false;
    // Slots freed during the pass become available only now, so none is handed out again while the
    // loop still runs.
    for (unsigned s : freeLater_) free_.push_back(s);
    freeLater_.clear();
}

void TweenSystem::cancel(SceneObject& obj) {
    auto ids = obj.tweenIds();  // release edits the list
    for (unsigned id : ids)
        if (Tween* t = find(id)) release(*t);
    // release has taken out the ids it found; this drops any whose tween no longer exists.
    obj.tweenIds().clear();
}

void TweenSystem::cancel(unsigned id) {
    if (Tween* t = find(id)) release(*t);
}

// Ids join the list at the start call, so a tween waiting out its delay counts.
bool TweenSystem::isTweening(SceneObject& obj) const { return !obj.tweenIds().empty(); }

// Drops all tweens without calling onComplete. Call it between passes, as update goes on indexing
// the tables by the counts it took at its start. The serial is not reset, so the next tween in a
// slot gets a different id from the one cleared.
void TweenSystem::clear() {
    for (auto& t : tweens_)
        if (t.live) {
            t.live = false;
            t.onComplete = nullptr;
            t.onUpdate = nullptr;
        }
    tweens_.clear();
    liveBits_.clear();
    free_.clear();
    freeLater_.clear();
    live_ = 0;
}

namespace tween {
// Tweens belong to the scene of their object, so they advance only when that scene's system is
// updated.
static TweenSystem& sys(SceneObject& o) { return o.scene().tweens(); }
TweenRef move(SceneObject& o, Vec3 to, float d) { return sys(o).start(o, TweenSystem::Kind::Move, to, d); }
TweenRef moveX(SceneObject& o, float to, float d) { return sys(o).start(o, TweenSystem::Kind::MoveX, {to, 0, 0}, d); }
TweenRef moveY(SceneObject& o, float to, float d) { return sys(o).start(o, TweenSystem::Kind::MoveY, {to, 0, 0}, d); }
TweenRef moveZ(SceneObject& o, float to, float d) { return sys(o).start(o, TweenSystem::Kind::MoveZ, {to, 0, 0}, d); }
TweenRef moveLocal(SceneObject& o, Vec3 to, float d) { return sys(o).start(o, TweenSystem::Kind::MoveLocal, to, d); }
TweenRef moveLocalX(SceneObject& o, float to, float d) { return sys(o).start(o, TweenSystem::Kind::MoveLocalX, {to, 0, 0}, d); }
TweenRef moveLocalY(SceneObject& o, float to, float d) { return sys(o).start(o, TweenSystem::Kind::MoveLocalY, {to, 0, 0}, d); }
TweenRef moveLocalZ(SceneObject& o, float to, float d) { return sys(o).start(o, TweenSystem::Kind::MoveLocalZ, {to, 0, 0}, d); }
TweenRef rotate(SceneObject& o, Vec3 e, float d) { return sys(o).start(o, TweenSystem::Kind::RotateTo, e, d); }
TweenRef rotateLocal(SceneObject& o, Vec3 e, float d) { return sys(o).start(o, TweenSystem::Kind::RotateLocalTo, e, d); }
TweenRef rotateY(SceneObject& o, float y, float d) { return sys(o).start(o, TweenSystem::Kind::RotateY, {y, 0, 0}, d); }
// The angle is a total in degrees, added to the rotation the object has, where rotate goes to
// given angles.
TweenRef rotateAround(SceneObject& o, Vec3 axis, float deg, float d) { return sys(o).startRotateAround(o, axis, deg, d); }
TweenRef scale(SceneObject& o, Vec3 to, float d) { return sys(o).start(o, TweenSystem::Kind::Scale, to, d); }
TweenRef scaleX(SceneObject& o, float to, float d) { return sys(o).start(o, TweenSystem::Kind::ScaleX, {to, 0, 0}, d); }
TweenRef scaleY(SceneObject& o, float to, float d) { return sys(o).start(o, TweenSystem::Kind::ScaleY, {to, 0, 0}, d); }
TweenRef scaleZ(SceneObject& o, float to, float d) { return sys(o).start(o, TweenSystem::Kind::ScaleZ, {to, 0, 0}, d); }
TweenRef color(SceneObject& o, Color to, float d) { return sys(o).startColor(o, to, d); }
TweenRef value(SceneObject& o, float from, float to, float d) { return sys(o).startValue(o, from, to, d); }
TweenRef valueVec(SceneObject& o, Vec3 from, Vec3 to, float d) { return sys(o).startValueVec(o, from, to, d); }
// A value tween from 0 to 0 that only lets time pass; chain onComplete for the call. Even with s =
// 0 the call waits for an update pass, and cancelling the object's tweens drops it.
TweenRef delayedCall(SceneObject& o, float s) { return sys(o).startValue(o, 0, 0, s); }
void cancel(SceneObject& o) { sys(o).cancel(o); }
bool isTweening(SceneObject& o) { return sys(o).isTweening(o); }
size_t running(Scene& s) { return s.tweens().running(); }
}  // namespace tween

}  // namespace fp
