#pragma once
// Tweens: values driven from where they are to a target over a duration, and delayed calls. The
// Tweens system of a World advances them once a frame, after routines and delayed invokes (frame step
// 5), on scaled time or, for unscaled tweens, on real time.
//
//     world.GetSystem<Tweens>().Move(coin.GetTransform(), spot, 0.3f).SetEase(Ease::OutCirc);
//     tweens.To([&] { return time.TimeScale; }, [&](float v) { time.TimeScale = v; }, 1.0f, 0.3f)
//         .SetId("TimeTweener").SetUnscaled();
//     tweens.Kill("TimeTweener");
//
// Rules:
// - The start value is read through the getter when the tween starts (its first advance after the
//   delay), so a tween started right after another one picks up wherever the first has got to.
// - A tween created before a frame's tween step advances in that step by the frame's delta time; one
//   created inside the step (by a setter or a callback) first advances in the next frame.
// - At its duration a tween writes exactly its end value (a Curve ease writes the value its curve gives
//   at 1) and then calls its OnComplete callbacks, once.
// - A tween with a target (Transform tweens get theirs automatically) stops quietly once the target is
//   destroyed: no setter, no callback.
// - Kill(id) stops every tween with that id without writing again; Kill(id, true) first jumps each to
//   its end and calls its callbacks.

#include "engine/assets/Curve.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/WorldSystem.h"
#include "engine/tween/Ease.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tether
{
class Transform;
class World;
struct Tween;

TETHER_ENUM(LoopType, int, Restart, Yoyo)

// A handle to one tween, for configuring it right after creation or asking about it later. It never
// dangles: once the tween has finished or been killed, every call on it does nothing.
class TweenHandle
{
public:
    TweenHandle() = default;

    TweenHandle& SetEase(Ease ease);
    // The curve maps the elapsed fraction (0..1) to the fraction of the way from start to end.
    TweenHandle& SetEase(const Curve& curve)
    {
        return SetEase(std::function<float(float)>([curve](float t) { return curve.Evaluate(t); }));
    }
    TweenHandle& SetEase(std::function<float(float)> ease);
    TweenHandle& SetId(std::string id);
    TweenHandle& SetUnscaled(bool unscaled = true); // driven by real time, whatever the time scale
    TweenHandle& SetDelay(float seconds);           // before the start (scaled or real as the tween)
    // loops: how many times to play (-1: forever). Restart jumps back to the start value each loop,
    // Yoyo plays every other loop backwards.
    TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Stops the tween quietly once this object is destroyed.
    TweenHandle& SetTarget(Ref<Object> target);
    TweenHandle& SetTarget(Object& target) { return SetTarget(Ref<Object>(&target)); }
    TweenHandle& OnComplete(std::function<void()> callback);

    void Kill(bool complete = false);
    // True until the tween has completed or been killed (a tween still in its delay is playing).
    bool IsPlaying() const;

private:
    friend class Tweens;
    TweenHandle(std::uint32_t world, std::uint64_t serial) : _world(world), _serial(serial) {}
    Tween* Resolve() const;

    std::uint32_t _world = 0;
    std::uint64_t _serial = 0;
};

class Tweens final : public WorldSystem
{
public:
    static constexpr SystemOrder kOrder = SystemOrder::Tweens;
    explicit Tweens(World& world);
    ~Tweens() override;

    Ease DefaultEase = Ease::OutQuad; // the ease of tweens that set none

    // ---- Values through a getter and a setter (from the getter's value at the start to `end`) ----
    TweenHandle To(std::function<float()> getter, std::function<void(float)> setter, float end,
                   float duration);
    TweenHandle To(std::function<glm::vec2()> getter, std::function<void(const glm::vec2&)> setter,
                   const glm::vec2& end, float duration);
    TweenHandle To(std::function<glm::vec3()> getter, std::function<void(const glm::vec3&)> setter,
                   const glm::vec3& end, float duration);
    // Colours (RGBA) and other 4-vectors.
    TweenHandle To(std::function<glm::vec4()> getter, std::function<void(const glm::vec4&)> setter,
                   const glm::vec4& end, float duration);

    // ---- Transforms (the transform is the target) ----
    TweenHandle Move(Transform& transform, const glm::vec3& endWorld, float duration);
    TweenHandle LocalMove(Transform& transform, const glm::vec3& endLocal, float duration);
    TweenHandle Scale(Transform& transform, const glm::vec3& endLocalScale, float duration);
    TweenHandle Scale(Transform& transform, float endUniformScale, float duration);

    // Calls fn once after `seconds` (scaled time, or real time when unscaled). It is a tween with no
    // value: it takes an id and a target, and Kill stops it.
    TweenHandle DelayedCall(float seconds, std::function<void()> fn, bool unscaled = false);

    // ---- Control ----
    // Returns how many tweens were stopped.
    int Kill(std::string_view id, bool complete = false);
    int Kill(const Object& target, bool complete = false);
    int KillAll(bool complete = false);
    bool IsPlaying(std::string_view id) const;
    int PlayingCount() const;

    void OnAfterUpdate() override;

private:
    friend class TweenHandle;
    template <class V>
    TweenHandle Add(std::function<V()> getter, std::function<void(const V&)> setter, const V& end,
                    float duration);
    TweenHandle Add(std::unique_ptr<Tween> tween);
    Tween* Find(std::uint64_t serial) const;
    void Advance(Tween& tween, double dt);
    void Finish(Tween& tween, bool callCallbacks);
    void Compact();

    World& _world;
    std::vector<std::unique_ptr<Tween>> _tweens; // in creation order, so serials ascend
    std::uint64_t _nextSerial = 1;
    bool _updating = false;
};
} // namespace tether
