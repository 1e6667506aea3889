#pragma once
// Keyframed clips of an object's local pose, for things that bob, pulse or spin. A clip's keys are
// offsets from the pose the object had when the component woke (its rest pose): position added, Euler
// rotation applied after the rest rotation, scale multiplied. Between keys the values are linear; a
// looping clip wraps at its last key's time, a clip played once holds its last key. Time is scaled.
//
//     {"type": "Animation", "DefaultClip": "Bob", "Clips": [{"Name": "Bob", "Loop": true, "Keys": [
//         {"Time": 0, "Position": [0, 0, 0]}, {"Time": 1, "Position": [0, 0.2, 0]},
//         {"Time": 2, "Position": [0, 0, 0]}]}]}

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tether
{
struct AnimationKey
{
    float Time = 0.0f;                 // seconds from the clip's start
    glm::vec3 Position{0.0f};          // world units, added to the rest position
    glm::vec3 Rotation{0.0f};          // Euler degrees, after the rest rotation
    glm::vec3 Scale{1.0f, 1.0f, 1.0f}; // multiplies the rest scale

    static void Describe(Fields<AnimationKey>& fields);
};

// A looping clip's time t brought into one loop of `length` (> 0) seconds: the remainder of std::fmod, bit
// for bit, moved up by one length when t is negative.
float WrapClipTime(float t, float length);

struct AnimationClip
{
    std::string Name;
    bool Loop = true;
    float Speed = 1.0f;             // playback rate: 2 plays twice as fast, 0 holds
    std::vector<AnimationKey> Keys; // in increasing Time

    static void Describe(Fields<AnimationClip>& fields);

    float Length() const { return Keys.empty() ? 0.0f : Keys.back().Time; }
    // The key offsets at clip time t (wrapped or held as the clip says).
    AnimationKey Sample(float t) const;
};

class Animation final : public Component
{
    TETHER_COMPONENT(Animation)

public:
    std::vector<AnimationClip> Clips;
    std::string DefaultClip; // played when the component is enabled; "" plays nothing
    bool PlayAutomatically = true;

    static void Describe(Fields<Animation>& fields);

    // Starts the named clip from its beginning; false (and nothing changes) when there is no such clip.
    bool Play(const std::string& clip);
    void PlayDefault() { Play(DefaultClip); }
    // Holds the current pose.
    void Stop();
    bool IsPlaying() const { return _playing >= 0; }
    // The clip by name (its Speed may be changed while it plays), or nullptr.
    AnimationClip* GetClip(std::string_view clip);
    float ClipTime() const { return _time; }

private:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void Apply();

    int _playing = -1; // index into Clips, -1 when stopped
    float _time = 0.0f;
    glm::vec3 _restPosition{0.0f};
    glm::quat _restRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat _restRotationUnturned{1.0f, 0.0f, 0.0f, 0.0f}; // the rest rotation after a zero key rotation
    glm::vec3 _restScale{1.0f};
    // What the last Apply asked of the transform, and the transform's version right after.
    struct AppliedPose
    {
        glm::vec3 Position{0.0f};
        glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 Scale{1.0f};
        std::uint64_t Version = 0;
        bool Valid = false;
    };
    AppliedPose _applied;
};
} // namespace tether
