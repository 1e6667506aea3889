// Animation: keyframed clips of the local pose as offsets from the rest pose, looping or held, with a
// speed per clip.

#include "engine/tween/Animation.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

using namespace tether;

namespace
{
// Fixed step for each world.Frame call, so 15 frames make 0.25 s and a pose can be predicted from
// a frame count.
constexpr float kFrame = 1.0f / 60.0f;

// One-second clip that rises by 1, turns 90 degrees about z and doubles in size at 0.5 s, then
// returns. The first and last keys give only a time and keep the neutral pose, so a looping clip
// joins without a jump.
AnimationClip Bob(bool loop)
{
    AnimationClip clip{"Bob", loop, 1.0f, {}};
    clip.Keys.push_back(AnimationKey{0.0f});
    clip.Keys.push_back(
        AnimationKey{0.5f, glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.0f, 0.0f, 90.0f), glm::vec3(2.0f)});
    clip.Keys.push_back(AnimationKey{1.0f});
    return clip;
}
} // namespace

TEST(AnimationClip, SamplesLinearlyAndWrapsOrHolds)
{
    // 0.25 lies half way between the keys at 0 and 0.5, so y is 0.5. 1.25 is one whole loop
    // further on and must give the same pose.
    const AnimationClip looping = Bob(true);
    EXPECT_NEAR(looping.Sample(0.25f).Position.y, 0.5f, 1e-6f);
    EXPECT_NEAR(looping.Sample(1.25f).Position.y, 0.5f, 1e-6f);
    EXPECT_NEAR(looping.Sample(0.5f).Scale.x, 2.0f, 1e-6f);
    AnimationClip once = Bob(false);
    // Raising the last key tells holding from wrapping: at 7.0 a wrapped clip would be back on the
    // first key with y 0, a held one stays at 3.
    once.Keys.back().Position = glm::vec3(0.0f, 3.0f, 0.0f);
    EXPECT_NEAR(once.Sample(7.0f).Position.y, 3.0f, 1e-6f);
    // A clip without keys must still give a usable pose, with scale one rather than zero.
    EXPECT_EQ(AnimationClip{}.Sample(1.0f).Scale, glm::vec3(1.0f));
}

// The wrap must give std::fmod's bits exactly (a replay's poses depend on them), wherever the quotient
// rounds: on and just off whole loops, far along the clock, for lengths a float cannot hold exactly.
TEST(AnimationClip, WrapClipTimeMatchesFmodBitForBit)
{
    // The plain form to compare against. std::fmod keeps the sign of t, so a negative remainder is
    // lifted by one length: t -0.25 with length 1 gives -0.25, then 0.75.
    const auto reference = [](float t, float length)
    {
        float wrapped = std::fmod(t, length);
        if (wrapped < 0.0f)
            wrapped += length;
        return wrapped;
    };
    const auto expectSame = [&](float t, float length)
    {
        const float want = reference(t, length);
        const float got = WrapClipTime(t, length);
        // NaN equals nothing, itself included, so it is tested by kind. All other results are
        // compared as bits, because a float comparison would take -0.0 and 0.0 as equal.
        if (std::isnan(want))
            EXPECT_TRUE(std::isnan(got)) << "t " << t << " length " << length;
        else
            EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(want))
                << "t " << t << " length " << length << ": " << got << " against " << want;
    };
    const float lengths[] = {1.0f, 0.1f, 1.0f / 3.0f, 2.75f, 7e-7f, 1234.567f};
    for (const float length : lengths)
    {
        // At 3e8 loops of length 1 neighbouring floats are 32 apart, so a single nextafter step
        // skips many whole loops. Zero loops makes -onLoop a negative zero.
        for (const float loops : {0.0f, 1.0f, 2.0f, 3.0f, 10.0f, 1000.0f, 65537.0f, 1.0e7f, 3.0e8f})
        {
            const float onLoop = loops * length;
            for (const float t : {onLoop, std::nextafter(onLoop, 0.0f), std::nextafter(onLoop, 1e30f),
                                  onLoop + 0.5f * length, -onLoop, -onLoop - 0.25f * length})
                expectSame(t, length);
        }
        // A frame clock as the component runs it.
        float t = 0.0f;
        // Time is summed, not multiplied, so it gathers rounding error as a running clock does. It
        // ends near 433 s, which is many loops of the short lengths but less than one of 1234.567.
        for (int frame = 0; frame < 20000; ++frame, t += (1.0f / 60.0f) * 1.3f)
            expectSame(t, length);
    }
    // Infinity and NaN must give NaN, and -0.0 must keep its sign. The smallest denormal is
    // already below the length and must come back unchanged.
    for (const float t :
         {-0.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
          std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min()})
        expectSame(t, 0.1f);
}

TEST(Animation, DefaultClipPlaysOnEnableAroundTheRestPoseAtItsSpeed)
{
    World world{1};
    // The object is created inert so that the rest position, clips and default clip are all in
    // place before Activate starts playback.
    GameObject& object = world.CreateInertObject("Coin");
    object.GetTransform().SetLocalPosition(glm::vec3(3.0f, 0.0f, 0.0f));
    Animation& animation = object.AddComponent<Animation>();
    animation.Clips = {Bob(true)};
    animation.Clips[0].Speed = 2.0f;
    animation.DefaultClip = "Bob";
    world.Activate(object);
    EXPECT_TRUE(animation.IsPlaying());
    for (int i = 0; i < 15; ++i) // 0.25 s at speed 2: the middle key
        world.Frame(kFrame);
    // Key positions add to the rest position: (3, 0, 0) plus (0, 1, 0).
    EXPECT_NEAR(glm::distance(object.GetTransform().LocalPosition(), glm::vec3(3.0f, 1.0f, 0.0f)), 0.0f,
                1e-4f);
    EXPECT_NEAR(object.GetTransform().LocalScale().x, 2.0f, 1e-4f);
    EXPECT_NEAR(object.GetTransform().LocalEulerAngles().z, 90.0f, 1e-2f);
    animation.Stop();
    world.Frame(kFrame);
    EXPECT_NEAR(object.GetTransform().LocalScale().x, 2.0f, 1e-4f); // held
    // An unknown name is reported by the return value and must not restart the stopped animation.
    EXPECT_FALSE(animation.Play("NoSuchClip"));
    EXPECT_FALSE(animation.IsPlaying());
}

TEST(Animation, KeyRotationsTurnAfterTheRestRotation)
{
    World world{1};
    GameObject& object = world.CreateInertObject("Rim");
    const glm::quat rest = EulerDegreesToQuat(glm::vec3(0.0f, 30.0f, 0.0f));
    object.GetTransform().SetLocalRotation(rest);
    Animation& animation = object.AddComponent<Animation>();
    animation.Clips = {Bob(true)};
    animation.Clips[0].Speed = 2.0f;
    animation.DefaultClip = "Bob";
    world.Activate(object);
    // The first key does not turn: the rest rotation stays.
    EXPECT_NEAR(glm::dot(object.GetTransform().LocalRotation(), rest), 1.0f, 1e-6f);
    for (int i = 0; i < 15; ++i) // the middle key: 90 degrees about z, after the rest rotation
        world.Frame(kFrame);
    // The order matters, since turns about y and z do not commute: with the rest rotation on the
    // left, the key turns about the already rotated z axis.
    const glm::quat turned = rest * EulerDegreesToQuat(glm::vec3(0.0f, 0.0f, 90.0f));
    // A quaternion and its negative are the same rotation, so a dot product of -1 is also a match.
    EXPECT_NEAR(std::abs(glm::dot(object.GetTransform().LocalRotation(), turned)), 1.0f, 1e-4f);
}

TEST(Animation, PutsBackAPartMovedByAnyoneElseEvenWhenItsKeysKeepItStill)
{
    World world{1};
    GameObject& object = world.CreateInertObject("Rim");
    object.GetTransform().SetLocalPosition(glm::vec3(1.0f, 2.0f, 3.0f));
    Animation& animation = object.AddComponent<Animation>();
    // All three keys share one position and rotation, so an animation that wrote only the changing
    // channels would leave the outside move in place.
    AnimationClip pulse{"Pulse", true, 1.0f, {}};
    pulse.Keys.push_back(AnimationKey{0.0f});
    pulse.Keys.push_back(AnimationKey{0.6f, glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(1.05f)});
    pulse.Keys.push_back(AnimationKey{1.2f});
    animation.Clips = {pulse};
    animation.DefaultClip = "Pulse";
    world.Activate(object);
    world.Frame(kFrame);
    // Something else moves and turns it; the clip only scales, and the next frame puts the rest pose back.
    object.GetTransform().SetLocalPosition(glm::vec3(9.0f));
    object.GetTransform().SetLocalEulerAngles(glm::vec3(0.0f, 45.0f, 0.0f));
    world.Frame(kFrame);
    // Exact equality holds because a zero offset leaves the rest position unchanged, whatever the
    // transform held before.
    EXPECT_EQ(object.GetTransform().LocalPosition(), glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(object.GetTransform().LocalRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // Two frames in, the scale is only about 1 + 0.05 * (0.0333 / 0.6) = 1.0028, so the test asks
    // just for growth.
    EXPECT_GT(object.GetTransform().LocalScale().x, 1.0f);
}
