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

AnimationKey AnimationClip::Sample(float t) const
{
    if (Keys.empty())
        return AnimationKey{};
    const float length = Length();
    if (Loop && length > 0.0f)
    {
        t = std::fmod(t, length);
        if (t < 0.0f)
            t += length;
    }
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
