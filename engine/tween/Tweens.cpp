// Tweens
//   ---- Tween state ----     what one tween holds
//   ---- Handles ----         configuration through TweenHandle
//   ---- Creation ----        value, transform and delayed-call tweens
//   ---- Control ----         kill and queries
//   ---- Advancing ----       the per-frame step, loops and completion

#include "engine/tween/Tweens.h"

#include "engine/core/Assert.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <algorithm>

namespace tether
{
// ---- Tween state ----

// The value side of a tween: reads the start value, writes the value at an eased fraction.
struct TweenTrack
{
    virtual ~TweenTrack() = default;
    virtual void Capture() = 0;
    virtual void Apply(float fraction) = 0;
};

template <class V> struct ValueTrack final : TweenTrack
{
    std::function<V()> getter;
    std::function<void(const V&)> setter;
    V start{};
    V end{};

    void Capture() override { start = getter(); }
    void Apply(float fraction) override
    {
        // The end value is written exactly, not as start + (end - start) * 1.
        if (fraction == 1.0f)
            setter(end);
        else if (fraction == 0.0f)
            setter(start);
        else
            setter(start + (end - start) * fraction);
    }
};

struct Tween
{
    std::uint64_t serial = 0;
    std::string id;
    Ref<Object> target;
    bool hasTarget = false;
    std::unique_ptr<TweenTrack> track; // none for delayed calls
    float duration = 0.0f;
    double delayLeft = 0.0;
    double elapsed = 0.0; // within the current loop, after the delay
    int loops = 1;        // -1: forever
    int loopsDone = 0;
    LoopType loopType = LoopType::Restart;
    bool unscaled = false;
    Ease ease = Ease::OutQuad;
    std::function<float(float)> customEase;
    std::vector<std::function<void()>> onComplete;
    bool started = false;
    bool dead = false; // completed or killed: never writes again

    float Fraction(double t) const
    {
        const float clamped = static_cast<float>(std::clamp(t, 0.0, 1.0));
        const bool backwards = loopType == LoopType::Yoyo && (loopsDone % 2) == 1;
        const float x = backwards ? 1.0f - clamped : clamped;
        return customEase ? customEase(x) : EvaluateEase(ease, x);
    }
    bool TargetGone() const { return hasTarget && !target; }
};

// Elapsed time is summed in double; this much short of the duration still counts as done, so that
// 30 frames of 1/60 s finish a 0.5 s tween in the 30th frame.
constexpr double kTimeTolerance = 1e-6;

// ---- Handles ----

Tween* TweenHandle::Resolve() const
{
    World* world = World::FromId(_world);
    if (!world)
        return nullptr;
    Tweens* tweens = world->FindSystem<Tweens>();
    return tweens ? tweens->Find(_serial) : nullptr;
}

TweenHandle& TweenHandle::SetEase(Ease ease)
{
    if (Tween* tween = Resolve())
    {
        tween->ease = ease;
        tween->customEase = nullptr;
    }
    return *this;
}

TweenHandle& TweenHandle::SetEase(std::function<float(float)> ease)
{
    if (Tween* tween = Resolve())
        tween->customEase = std::move(ease);
    return *this;
}

TweenHandle& TweenHandle::SetId(std::string id)
{
    if (Tween* tween = Resolve())
        tween->id = std::move(id);
    return *this;
}

TweenHandle& TweenHandle::SetUnscaled(bool unscaled)
{
    if (Tween* tween = Resolve())
        tween->unscaled = unscaled;
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds)
{
    if (Tween* tween = Resolve(); tween && !tween->started)
        tween->delayLeft = std::max(0.0f, seconds);
    return *this;
}

TweenHandle& TweenHandle::SetLoops(int loops, LoopType type)
{
    if (Tween* tween = Resolve())
    {
        tween->loops = loops < 0 ? -1 : std::max(1, loops);
        tween->loopType = type;
    }
    return *this;
}

TweenHandle& TweenHandle::SetTarget(Ref<Object> target)
{
    if (Tween* tween = Resolve())
    {
        tween->target = target;
        tween->hasTarget = static_cast<bool>(target);
    }
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback)
{
    if (Tween* tween = Resolve(); tween && callback)
        tween->onComplete.push_back(std::move(callback));
    return *this;
}

void TweenHandle::Kill(bool complete)
{
    World* world = World::FromId(_world);
    Tweens* tweens = world ? world->FindSystem<Tweens>() : nullptr;
    if (Tween* tween = tweens ? tweens->Find(_serial) : nullptr)
    {
        tweens->Finish(*tween, complete);
        tweens->Compact();
    }
}

bool TweenHandle::IsPlaying() const
{
    return Resolve() != nullptr;
}

// ---- Creation ----

Tweens::Tweens(World& world) : _world(world) {}
Tweens::~Tweens() = default;

TweenHandle Tweens::Add(std::unique_ptr<Tween> tween)
{
    tween->serial = _nextSerial++;
    tween->ease = DefaultEase;
    const std::uint64_t serial = tween->serial;
    _tweens.push_back(std::move(tween));
    return TweenHandle(_world.Id(), serial);
}

template <class V>
TweenHandle Tweens::Add(std::function<V()> getter, std::function<void(const V&)> setter, const V& end,
                        float duration)
{
    TETHER_ASSERT(getter && setter, "a value tween needs both a getter and a setter");
    auto track = std::make_unique<ValueTrack<V>>();
    track->getter = std::move(getter);
    track->setter = std::move(setter);
    track->end = end;
    auto tween = std::make_unique<Tween>();
    tween->track = std::move(track);
    tween->duration = std::max(0.0f, duration);
    return Add(std::move(tween));
}

TweenHandle Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float end,
                       float duration)
{
    TETHER_ASSERT(setter, "a value tween needs both a getter and a setter");
    return Add<float>(
        std::move(getter), [setter = std::move(setter)](const float& v) { setter(v); }, end, duration);
}

TweenHandle Tweens::To(std::function<glm::vec2()> getter, std::function<void(const glm::vec2&)> setter,
                       const glm::vec2& end, float duration)
{
    return Add<glm::vec2>(std::move(getter), std::move(setter), end, duration);
}

TweenHandle Tweens::To(std::function<glm::vec3()> getter, std::function<void(const glm::vec3&)> setter,
                       const glm::vec3& end, float duration)
{
    return Add<glm::vec3>(std::move(getter), std::move(setter), end, duration);
}

TweenHandle Tweens::To(std::function<glm::vec4()> getter, std::function<void(const glm::vec4&)> setter,
                       const glm::vec4& end, float duration)
{
    return Add<glm::vec4>(std::move(getter), std::move(setter), end, duration);
}

TweenHandle Tweens::Move(Transform& transform, const glm::vec3& endWorld, float duration)
{
    Ref<Transform> ref(transform);
    return To([ref] { return ref->Position(); }, [ref](const glm::vec3& v) { ref->SetPosition(v); }, endWorld,
              duration)
        .SetTarget(Ref<Object>(&transform));
}

TweenHandle Tweens::LocalMove(Transform& transform, const glm::vec3& endLocal, float duration)
{
    Ref<Transform> ref(transform);
    return To([ref] { return ref->LocalPosition(); }, [ref](const glm::vec3& v) { ref->SetLocalPosition(v); },
              endLocal, duration)
        .SetTarget(Ref<Object>(&transform));
}

TweenHandle Tweens::Scale(Transform& transform, const glm::vec3& endLocalScale, float duration)
{
    Ref<Transform> ref(transform);
    return To([ref] { return ref->LocalScale(); }, [ref](const glm::vec3& v) { ref->SetLocalScale(v); },
              endLocalScale, duration)
        .SetTarget(Ref<Object>(&transform));
}

TweenHandle Tweens::Scale(Transform& transform, float endUniformScale, float duration)
{
    return Scale(transform, glm::vec3(endUniformScale), duration);
}

TweenHandle Tweens::DelayedCall(float seconds, std::function<void()> fn, bool unscaled)
{
    auto tween = std::make_unique<Tween>();
    tween->duration = std::max(0.0f, seconds);
    tween->unscaled = unscaled;
    if (fn)
        tween->onComplete.push_back(std::move(fn));
    return Add(std::move(tween));
}

// ---- Control ----

Tween* Tweens::Find(std::uint64_t serial) const
{
    auto it =
        std::lower_bound(_tweens.begin(), _tweens.end(), serial,
                         [](const std::unique_ptr<Tween>& t, std::uint64_t s) { return t->serial < s; });
    if (it == _tweens.end() || (*it)->serial != serial || (*it)->dead)
        return nullptr;
    return it->get();
}

int Tweens::Kill(std::string_view id, bool complete)
{
    int killed = 0;
    // By index: a completion callback may start new tweens (they are not killed by this call).
    for (std::size_t i = 0, n = _tweens.size(); i < n; ++i)
        if (!_tweens[i]->dead && _tweens[i]->id == id)
        {
            Finish(*_tweens[i], complete);
            ++killed;
        }
    Compact();
    return killed;
}

int Tweens::Kill(const Object& target, bool complete)
{
    const Handle handle = target.GetHandle();
    int killed = 0;
    for (std::size_t i = 0, n = _tweens.size(); i < n; ++i)
        if (!_tweens[i]->dead && _tweens[i]->hasTarget && _tweens[i]->target.GetHandle() == handle)
        {
            Finish(*_tweens[i], complete);
            ++killed;
        }
    Compact();
    return killed;
}

int Tweens::KillAll(bool complete)
{
    int killed = 0;
    for (std::size_t i = 0, n = _tweens.size(); i < n; ++i)
        if (!_tweens[i]->dead)
        {
            Finish(*_tweens[i], complete);
            ++killed;
        }
    Compact();
    return killed;
}

bool Tweens::IsPlaying(std::string_view id) const
{
    return std::any_of(_tweens.begin(), _tweens.end(),
                       [id](const auto& t) { return !t->dead && t->id == id; });
}

int Tweens::PlayingCount() const
{
    return static_cast<int>(
        std::count_if(_tweens.begin(), _tweens.end(), [](const auto& t) { return !t->dead; }));
}

// Ends a tween. With callCallbacks it first jumps to its final value (as its last loop ends) and then
// runs its completion callbacks; a tween whose target is gone ends quietly either way.
void Tweens::Finish(Tween& tween, bool callCallbacks)
{
    if (tween.dead)
        return;
    tween.dead = true;
    if (!callCallbacks || tween.TargetGone())
        return;
    if (tween.track)
    {
        if (!tween.started)
        {
            tween.started = true;
            tween.track->Capture();
        }
        if (tween.loops > 0)
            tween.loopsDone = tween.loops - 1; // the final loop decides the direction of a yoyo
        tween.track->Apply(tween.Fraction(1.0));
    }
    // Moved out first: a callback may start tweens, which can move the tween list.
    std::vector<std::function<void()>> callbacks = std::move(tween.onComplete);
    for (const auto& callback : callbacks)
        callback();
}

void Tweens::Compact()
{
    if (_updating)
        return;
    std::erase_if(_tweens, [](const std::unique_ptr<Tween>& t) { return t->dead; });
}

// ---- Advancing ----

void Tweens::OnAfterUpdate()
{
    const Time& time = _world.GetTime();
    _updating = true;
    // Tweens created during this pass (by setters or callbacks) wait for the next frame.
    for (std::size_t i = 0, n = _tweens.size(); i < n; ++i)
    {
        Tween& tween = *_tweens[i]; // stays put: the list only grows during the pass
        if (!tween.dead)
            Advance(tween, tween.unscaled ? time.UnscaledDeltaTime : time.DeltaTime);
    }
    _updating = false;
    Compact();
}

void Tweens::Advance(Tween& tween, double dt)
{
    if (tween.TargetGone())
    {
        tween.dead = true;
        return;
    }
    if (tween.delayLeft > 0.0)
    {
        tween.delayLeft -= dt;
        if (tween.delayLeft > kTimeTolerance)
            return;
        dt = -tween.delayLeft; // what is left of this frame after the delay
        tween.delayLeft = 0.0;
    }
    if (!tween.started)
    {
        tween.started = true;
        if (tween.track)
            tween.track->Capture();
        if (tween.dead) // a getter may kill its own tween
            return;
    }
    tween.elapsed += dt;
    // Whole loops that ended this frame (a zero-length tween ends one loop a frame).
    while (tween.elapsed + kTimeTolerance >= tween.duration)
    {
        const bool last = tween.loops >= 0 && tween.loopsDone + 1 >= tween.loops;
        if (last)
        {
            Finish(tween, true);
            return;
        }
        ++tween.loopsDone;
        if (tween.duration <= 0.0f)
        {
            tween.elapsed = 0.0;
            if (tween.track)
                tween.track->Apply(tween.Fraction(0.0));
            return;
        }
        tween.elapsed = std::max(0.0, tween.elapsed - tween.duration);
    }
    if (tween.track)
        tween.track->Apply(tween.Fraction(tween.elapsed / tween.duration));
}
} // namespace tether
