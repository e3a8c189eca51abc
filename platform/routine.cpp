/*
 * Keeps suspended routines and decides when each runs on or ends. A promise records its owner's
 * lifetime token and two counters at the call, and they are compared with the present values at
 * each wait and before each resume. A wait puts the handle in the waiting list, from which
 * resumeDue() takes it; a handle that may not run on goes to a discard list instead.
 */
#include "platform/routine.h"

#include "platform/scene.h"

namespace fp {

void Routine::promise_type::capture() {
    ownerToken = owner->lifetimeToken();
    objectEpoch = owner->object().routineEpoch();
    componentGeneration = owner->routineGeneration();
}

bool Routine::promise_type::stillOwned() const {
    // The token is tested first: once it has expired, owner must not be read.
    if (!owner || ownerToken.expired()) return false;
    return owner->object().routineEpoch() == objectEpoch && owner->routineGeneration() == componentGeneration &&
           owner->object().activeInHierarchy();
}

bool Routine::promise_type::Start::await_ready() const noexcept {
    return p->owner && p->owner->object().activeInHierarchy() && !p->owner->object().isDestroyed();
}

void Routine::promise_type::Start::await_suspend(std::coroutine_handle<promise_type> h) const noexcept {
    // Not started: the frame is destroyed by the scheduler outside this call.
    p->owner->scene().routines().discard(h);
}

RoutineScheduler::~RoutineScheduler() { clear(); }

void RoutineScheduler::waitSeconds(RoutineHandle h, double seconds) {
    Scene& s = h.promise().owner->scene();
    waiting_.push_back({h, s.frame(), s.time() + seconds});
}

void RoutineScheduler::waitFrame(RoutineHandle h) {
    Scene& s = h.promise().owner->scene();
    // A negative due time marks a wait for a frame, not for a time.
    waiting_.push_back({h, s.frame(), -1});
}

void RoutineScheduler::discard(RoutineHandle h) { discarded_.push_back(h); }

void RoutineScheduler::resumeDue(uint64_t frame, double now) {
    for (auto h : discarded_) h.destroy();
    discarded_.clear();
    swap_.clear();
    swap_.swap(waiting_);
    // Routines resumed here that wait again land in waiting_ and wait for a later frame.
    for (size_t i = 0; i < swap_.size(); ++i) {
        Waiting w = swap_[i];
        auto& p = w.handle.promise();
        if (!p.stillOwned()) {
            w.handle.destroy();
            continue;
        }
        // For example, 0.5 seconds begun in frame 10 at time 2.0 are due at 2.5: frame 11 at 2.02
        // puts the wait back, and the first frame at 2.5 or later resumes it. The 1e-9 absorbs
        // rounding in the summed clock.
        bool due = w.afterFrame < frame && (w.due < 0 || now + 1e-9 >= w.due);
        if (!due) {
            waiting_.push_back(w);
            continue;
        }
        w.handle.resume();
    }
    swap_.clear();
    for (auto h : discarded_) h.destroy();
    discarded_.clear();
}

void RoutineScheduler::dropStale() {
    std::vector<Waiting> keep;
    for (auto& w : waiting_) {
        if (w.handle.promise().stillOwned()) keep.push_back(w);
        else w.handle.destroy();
    }
    waiting_.swap(keep);
}

void RoutineScheduler::clear() {
    for (auto& w : waiting_) w.handle.destroy();
    waiting_.clear();
    for (auto h : discarded_) h.destroy();
    discarded_.clear();
}

void WaitSeconds::await_suspend(RoutineHandle h) const {
    auto& p = h.promise();
    if (!p.stillOwned()) {
        // Queued, not destroyed here, because this awaiter lives inside the frame that would be
        // freed.
        p.owner->scene().routines().discard(h);
        return;
    }
    p.owner->scene().routines().waitSeconds(h, seconds);
}

void WaitFrame::await_suspend(RoutineHandle h) const {
    auto& p = h.promise();
    if (!p.stillOwned()) {
        p.owner->scene().routines().discard(h);
        return;
    }
    p.owner->scene().routines().waitFrame(h);
}

}  // namespace fp
