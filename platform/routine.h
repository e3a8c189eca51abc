#pragma once
// Timed routines: C++20 coroutines owned by a component.
//
//     Routine Producer::AddObject(Handle<SceneObject> box) {
//         addingObject = true;
//         co_await wait(GameManager::objectMoveTime);
//         ...
//     }
//
// A routine is started by calling it. It runs synchronously, inside that call, up to its first
// wait; starting one while the owner's object is inactive does nothing. Waits: `wait(seconds)`
// resumes in the routine phase of the first frame at or after that much time (at least one
// frame later); `nextFrame()` resumes in the routine phase of the next frame — also when begun in
// a physics step, which runs before the frame's routine phase. A routine stops (its frame is
// destroyed at its current wait) when its owner's object is deactivated or destroyed, or when the
// owner's stopRoutines() is called; a routine that deactivates its own object runs on to its next
// wait and stops there. Disabling the owning component does not stop it.
//
// Member coroutines take the owner implicitly; a free function must take the owning Component&
// as its first parameter. Parameters are copied into the routine: pass by value. (g++ 12 also
// mis-compiles some temporaries inside co_await expressions: keep co_await out of conditions.)
#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <type_traits>
#include <vector>

namespace fp {

class Component;
class Scene;

class Routine {
public:
    struct promise_type {
        Component* owner = nullptr;
        std::weak_ptr<char> ownerToken;
        unsigned objectEpoch = 0;
        unsigned componentGeneration = 0;

        template <class C, class... A>
        requires std::is_base_of_v<Component, std::remove_cvref_t<C>>
        explicit promise_type(C& self, A&&...) : owner(&self) { capture(); }

        Routine get_return_object() { return Routine{}; }
        // Runs on at once when the owner is active; otherwise the routine is dropped unstarted.
        struct Start {
            promise_type* p;
            bool await_ready() const noexcept;
            void await_suspend(std::coroutine_handle<promise_type> h) const noexcept;
            void await_resume() const noexcept {}
        };
        Start initial_suspend() noexcept { return Start{this}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() { std::terminate(); }

        void capture();
        bool stillOwned() const;
    };
};

using RoutineHandle = std::coroutine_handle<Routine::promise_type>;

// Suspended routines of one scene.
class RoutineScheduler {
public:
    ~RoutineScheduler();
    void waitSeconds(RoutineHandle h, double seconds);
    void waitFrame(RoutineHandle h);
    // Drops a routine that may not run on (its owner went away while it ran).
    void discard(RoutineHandle h);
    // Resumes what is due in frame `frame` at time `now`; waits begun during this pass wait on.
    void resumeDue(uint64_t frame, double now);
    // Destroys routines whose owner is gone, inactive or stopped.
    void dropStale();
    size_t waitingCount() const { return waiting_.size(); }
    void clear();

private:
    struct Waiting {
        RoutineHandle handle;
        uint64_t afterFrame;
        double due;
    };
    std::vector<Waiting> waiting_;
    std::vector<Waiting> swap_;
    std::vector<RoutineHandle> discarded_;
};

struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(RoutineHandle h) const;
    void await_resume() const noexcept {}
};

struct WaitFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(RoutineHandle h) const;
    void await_resume() const noexcept {}
};

inline WaitSeconds wait(double seconds) { return WaitSeconds{seconds}; }
inline WaitFrame nextFrame() { return WaitFrame{}; }

}  // namespace fp
