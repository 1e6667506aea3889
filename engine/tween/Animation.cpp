#include "engine/tween/Animation.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace tether
{
namespace
{
glm::quat Turned(const glm::quat& rest, const glm::vec3& degrees)
{
    return rest * glm::quat(glm::radians(degrees));
}

// All three angles +0 (the bits of a key that does not turn): the turn is then worked out once, at rest.
bool IsUnturned(const glm::vec3& degrees)
{
    return (std::bit_cast<std::uint32_t>(degrees.x) | std::bit_cast<std::uint32_t>(degrees.y) |
            std::bit_cast<std::uint32_t>(degrees.z)) == 0;
}
template <class V> bool SameBits(const V& a, const V& b)
{
    return std::memcmp(&a, &b, sizeof(V)) == 0;
}
} // namespace

void AnimationKey::Describe(Fields<AnimationKey>& fields)
{
    fields.Add("Time", &AnimationKey::Time);
    fields.Add("Position", &AnimationKey::Position);
    fields.Add("Rotation", &AnimationKey::Rotation);
    fields.Add("Scale", &AnimationKey::Scale);
}

void AnimationClip::Describe(Fields<AnimationClip>& fields)
{
    fields.Add("Name", &AnimationClip::Name);
    fields.Add("Loop", &AnimationClip::Loop);
    fields.Add("Speed", &AnimationClip::Speed);
    fields.Add("Keys", &AnimationClip::Keys);
}

void Animation::Describe(Fields<Animation>& fields)
{
    fields.Add("Clips", &Animation::Clips);
    fields.Add("DefaultClip", &Animation::DefaultClip);
    fields.Add("PlayAutomatically", &Animation::PlayAutomatically);
    fields.Method("Play", &Animation::Play);
    fields.Method("PlayDefault", &Animation::PlayDefault);
    fields.Method("Stop", &Animation::Stop);
}

float WrapClipTime(float t, float length)
{
    if (t >= 0.0f && t < length)
        return t; // within the first loop
    // Past it (the usual case: the clock only grows), the remainder t - n * length is worked out in
    // double, exactly, while n < 2^28:
    //   - the true t / length is a whole number or at least 2^-24 away from one (the remainder is a
    //     multiple of length's last bit, length under twice its leading bit), and the quotient rounded
    //     in double is off by under 2^28 * 2^-53 = 2^-25, so its floor is n;
    //   - n * length has at most 28 + 24 significant bits, and the remainder fits a float.
    // std::fmod gives the same bits, much more slowly.
    constexpr float kMaxLoops = 268435456.0f; // 2^28
    if (t > 0.0f && t < length * kMaxLoops)
    {
        const double loop = length;
        const double loops = std::floor(static_cast<double>(t) / loop);
        return static_cast<float>(static_cast<double>(t) - loops * loop);
    }
    t = std::fmod(t, length);
    if (t < 0.0f)
        t += length;
    return t;
}

AnimationKey AnimationClip::Sample(float t) const
{
    if (Keys.empty())
        return AnimationKey{};
    const float length = Length();
    if (Loop && length > 0.0f)
        t = WrapClipTime(t, length);
    if (t <= Keys.front().Time)
        return Keys.front();
    if (t >= Keys.back().Time)
        return Keys.back();
    const auto next = std::upper_bound(Keys.begin(), Keys.end(), t,
                                       [](float time, const AnimationKey& key) { return time < key.Time; });
    const AnimationKey& b = *next;
    const AnimationKey& a = *(next - 1);
    const float span = b.Time - a.Time;
    const float f = span > 0.0f ? (t - a.Time) / span : 1.0f;
    AnimationKey out;
    out.Time = t;
    out.Position = glm::mix(a.Position, b.Position, f);
    out.Rotation = glm::mix(a.Rotation, b.Rotation, f);
    out.Scale = glm::mix(a.Scale, b.Scale, f);
    return out;
}

AnimationClip* Animation::GetClip(std::string_view clip)
{
    for (AnimationClip& c : Clips)
        if (c.Name == clip)
            return &c;
    return nullptr;
}

bool Animation::Play(const std::string& clip)
{
    for (std::size_t i = 0; i < Clips.size(); ++i)
        if (Clips[i].Name == clip)
        {
            _playing = static_cast<int>(i);
            _time = 0.0f;
            Apply();
            return true;
        }
    return false;
}

void Animation::Stop()
{
    _playing = -1;
}

void Animation::Awake()
{
    const Transform& transform = GetTransform();
    _restPosition = transform.LocalPosition();
    _restRotation = transform.LocalRotation();
    _restRotationUnturned = Turned(_restRotation, glm::vec3(0.0f));
    _restScale = transform.LocalScale();
}

void Animation::OnEnable()
{
    if (PlayAutomatically && !DefaultClip.empty())
        Play(DefaultClip);
}

void Animation::Update()
{
    if (_playing < 0)
        return;
    _time += GetWorld().GetTime().DeltaTime * Clips[static_cast<std::size_t>(_playing)].Speed;
    Apply();
}

void Animation::Apply()
{
    const AnimationKey pose = Clips[static_cast<std::size_t>(_playing)].Sample(_time);
    const glm::vec3 position = _restPosition + pose.Position;
    const glm::quat rotation =
        IsUnturned(pose.Rotation) ? _restRotationUnturned : Turned(_restRotation, pose.Rotation);
    const glm::vec3 scale = _restScale * pose.Scale;
    // While nobody else has changed the transform since the last Apply (its version says so), it still
    // holds what that Apply gave it: a part asked for again, bit for bit, is left as it is.
    Transform& transform = GetTransform();
    const bool held = _applied.Valid && transform.Version() == _applied.Version;
    if (!held || !SameBits(position, _applied.Position))
        transform.SetLocalPosition(position);
    if (!held || !SameBits(rotation, _applied.Rotation))
        transform.SetLocalRotation(rotation);
    if (!held || !SameBits(scale, _applied.Scale))
        transform.SetLocalScale(scale);
    _applied = AppliedPose{position, rotation, scale, transform.Version(), true};
}
} // namespace tether
