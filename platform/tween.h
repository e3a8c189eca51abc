#pragma once
// Tweens: timed changes of an object's position, rotation, scale, colour or of a plain value.
//
//     tween::move(obj, target, 0.1f).ease(Ease::OutBack).delay(0.2f).onComplete([&] { ... });
//
// Start values are taken when a tween starts (after its delay). Without a named easing a tween
// is linear. `pingPong(n)` runs n loops, each one trip there and back; `pingPong()` never ends.
// Cancelling fires no completion. A zero-length tween lands on its end value (and completes) at
// the next tween pass. Tweens keep running on inactive objects and are dropped with destroyed
// ones. Cancelling an object's tweens touches only that object's own list.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/handle.h"
#include "platform/math.h"

namespace fp {

class SceneObject;
class Scene;

enum class Ease { Linear, InSine, OutSine, InBack, OutBack, OutElastic };
float applyEase(Ease e, float t);

class TweenSystem;

// A started tween, for chaining its settings. Settings apply to a tween still waiting for its
// first pass.
class TweenRef {
public:
    TweenRef() = default;
    TweenRef(TweenSystem* s, unsigned id) : sys_(s), id_(id) {}
    TweenRef& ease(Ease e);
    TweenRef& delay(float seconds);
    TweenRef& pingPong(int loops = -1);
    TweenRef& onComplete(std::function<void()> fn);
    TweenRef& onUpdate(std::function<void(float)> fn);
    TweenRef& onUpdateVec(std::function<void(Vec3)> fn);
    unsigned id() const { return id_; }
    bool running() const;
    void cancel();

private:
    TweenSystem* sys_ = nullptr;
    unsigned id_ = 0;
};

class TweenSystem {
public:
    enum class Kind {
        Move,
        MoveX,
        MoveY,
        MoveZ,
        MoveLocal,
        MoveLocalX,
        MoveLocalY,
        MoveLocalZ,
        RotateTo,
        RotateLocalTo,
        RotateY,
        RotateAround,
        Scale,
        ScaleX,
        ScaleY,
        ScaleZ,
        Color,
        Value,
        ValueVec
    };

    TweenRef start(SceneObject& obj, Kind kind, Vec3 to, float duration);
    TweenRef startColor(SceneObject& obj, Color to, float duration);
    TweenRef startValue(SceneObject& obj, float from, float to, float duration);
    TweenRef startValueVec(SceneObject& obj, Vec3 from, Vec3 to, float duration);
    TweenRef startRotateAround(SceneObject& obj, Vec3 axis, float degrees, float duration);

    void update(float dt);
    void cancel(SceneObject& obj);
    void cancel(unsigned id);
    bool isTweening(SceneObject& obj) const;
    size_t running() const { return live_; }
    // Drops the tweens of an object about to be destroyed.
    void forget(SceneObject& obj) { cancel(obj); }
    void clear();

private:
    friend class TweenRef;
    struct Tween {
        unsigned id = 0;
        bool live = false;
        bool started = false;
        uint64_t createdPass = 0;
        Handle<SceneObject> target;
        Kind kind = Kind::Move;
        Vec3 from{}, to{};
        Quat fromQ{}, toQ{};
        Color fromC{}, toC{};
        Vec3 axis{};
        float lastAngle = 0;
        float duration = 0, delay = 0, elapsed = 0;
        Ease ease = Ease::Linear;
        int loops = 0;  // 0 none, -1 endless, n round trips
        bool returning = false;
        std::function<void()> onComplete;
        std::function<void(float)> onUpdate;
        std::function<void(Vec3)> onUpdateVec;
    };
    Tween* find(unsigned id);
    unsigned alloc(SceneObject& obj, Kind kind, float duration);
    void begin(Tween& t, SceneObject& obj);
    void apply(Tween& t, SceneObject& obj, float k);
    void release(Tween& t);

    std::vector<Tween> tweens_;
    // One bit per slot, set while the slot's tween is live: a pass visits only those.
    std::vector<uint64_t> liveBits_;
    std::vector<unsigned> free_;
    std::vector<unsigned> freeLater_;
    unsigned nextSerial_ = 1;
    size_t live_ = 0;
    uint64_t pass_ = 0;
    bool inUpdate_ = false;  // slots freed during a pass are reused only after it
};

// The tween calls game code uses; they act on the scene the object belongs to.
namespace tween {
TweenRef move(SceneObject& obj, Vec3 to, float duration);
TweenRef moveX(SceneObject& obj, float to, float duration);
TweenRef moveY(SceneObject& obj, float to, float duration);
TweenRef moveZ(SceneObject& obj, float to, float duration);
TweenRef moveLocal(SceneObject& obj, Vec3 to, float duration);
TweenRef moveLocalX(SceneObject& obj, float to, float duration);
TweenRef moveLocalY(SceneObject& obj, float to, float duration);
TweenRef moveLocalZ(SceneObject& obj, float to, float duration);
// To world Euler angles (degrees), each angle interpolated on its own.
TweenRef rotate(SceneObject& obj, Vec3 eulerTo, float duration);
TweenRef rotateLocal(SceneObject& obj, Vec3 eulerTo, float duration);
// About the vertical: to a world yaw in degrees.
TweenRef rotateY(SceneObject& obj, float yawTo, float duration);
// About a world axis through the object's position by `degrees`.
TweenRef rotateAround(SceneObject& obj, Vec3 axis, float degrees, float duration);
TweenRef scale(SceneObject& obj, Vec3 to, float duration);
TweenRef scaleX(SceneObject& obj, float to, float duration);
TweenRef scaleY(SceneObject& obj, float to, float duration);
TweenRef scaleZ(SceneObject& obj, float to, float duration);
// The material colour of the object's visuals (the object and its descendants).
TweenRef color(SceneObject& obj, Color to, float duration);
// A plain value; onUpdate gets each step's value.
TweenRef value(SceneObject& obj, float from, float to, float duration);
TweenRef valueVec(SceneObject& obj, Vec3 from, Vec3 to, float duration);
// A pause that only calls back (onComplete) — a delayed call tied to the object.
TweenRef delayedCall(SceneObject& obj, float seconds);
void cancel(SceneObject& obj);
bool isTweening(SceneObject& obj);
size_t running(Scene& scene);
}  // namespace tween

}  // namespace fp
