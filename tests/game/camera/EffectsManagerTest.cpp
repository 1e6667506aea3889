// EffectsManager: the shared 0.2 s real-time limiter of FreezeFrame and CameraShake, the 0.04 s freeze
// that restores the scale it found, and the impulses each call fires.

#include "game/camera/EffectsManager.h"

#include "engine/vcam/ImpulseSource.h"

#include <gtest/gtest.h>

using namespace tether;

namespace
{
constexpr float kFrame = 1.0f / 60.0f;

class EffectsTest : public ::testing::Test
{
protected:
    World world{5};
    EffectsManager* effects = nullptr;
    ImpulseSource* shake = nullptr;
    ImpulseSource* bigShake = nullptr;

    void SetUp() override
    {
        GameObject& root = world.CreateInertObject("Effects");
        shake = &world.CreateInertObject("Shake", &root.GetTransform()).AddComponent<ImpulseSource>();
        bigShake = &world.CreateInertObject("BigShake", &root.GetTransform()).AddComponent<ImpulseSource>();
        bigShake->Duration = 0.6f;
        effects = &root.AddComponent<EffectsManager>();
        effects->Shake = shake;
        effects->BigShake = bigShake;
        world.Activate(root);
        world.Frame(kFrame); // first frame: past real time 0, which the limiter reads as "never"
    }

    int Impulses() { return world.GetSystem<ImpulseRegistry>().ActiveCount(); }
    float Scale() { return world.GetTime().TimeScale; }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            world.Frame(kFrame);
    }
};
} // namespace

TEST_F(EffectsTest, FirstFrameSetsTheTimeScaleToOne)
{
    World fresh{1};
    fresh.GetTime().TimeScale = 0.3f;
    GameObject& object = fresh.CreateObject("Effects");
    object.AddComponent<EffectsManager>();
    fresh.Frame(kFrame);
    EXPECT_EQ(fresh.GetTime().TimeScale, 1.0f);
}

TEST_F(EffectsTest, FreezeFrameTwiceWithinTheLimiterFreezesAndShakesOnce)
{
    effects->FreezeFrame();
    EXPECT_EQ(Scale(), 0.0f);
    EXPECT_EQ(Impulses(), 1);
    world.Frame(kFrame);
    effects->FreezeFrame(); // 1/60 s of real time later: refused, no impulse either
    EXPECT_EQ(Impulses(), 1);
    Frames(2); // 0.05 s of real time since the freeze began
    EXPECT_EQ(Scale(), 1.0f);
    Frames(10); // past 0.2 s: allowed again
    effects->FreezeFrame();
    EXPECT_EQ(Scale(), 0.0f);
}

TEST_F(EffectsTest, CameraShakeTwiceFreezesOnceAndFiresTwoImpulses)
{
    effects->CameraShake();
    EXPECT_EQ(Scale(), 0.0f);
    world.Frame(kFrame);
    effects->CameraShake();
    EXPECT_EQ(Impulses(), 2);
    Frames(2);
    EXPECT_EQ(Scale(), 1.0f); // the second call started no freeze of its own
}

TEST_F(EffectsTest, FreezeRestoresTheScaleItFoundOverwritingChangesMeanwhile)
{
    world.GetTime().TimeScale = 0.2f;
    const float fixedStep = world.GetTime().FixedDeltaTime;
    effects->FreezeFrame();
    EXPECT_EQ(Scale(), 0.0f);
    EXPECT_EQ(world.GetTime().FixedDeltaTime, fixedStep); // the physics step is left alone
    world.Frame(kFrame);
    world.GetTime().TimeScale = 0.7f; // another component, during the freeze
    Frames(2);
    EXPECT_EQ(Scale(), 0.2f);
}

TEST_F(EffectsTest, BigShakeAndDebugCallsFireTheirImpulseWithoutFreezeOrLimiter)
{
    effects->BigCameraShake();
    effects->DEBUG_BigShake();
    effects->DEBUG_Shake();
    EXPECT_EQ(Impulses(), 3);
    EXPECT_EQ(Scale(), 1.0f);
    effects->FreezeFrame(); // the limiter was not used by them
    EXPECT_EQ(Scale(), 0.0f);
}

TEST_F(EffectsTest, DeactivatedDuringAFreezeItGivesTheScaleBack)
{
    world.GetTime().TimeScale = 0.5f;
    effects->FreezeFrame();
    effects->GetGameObject().SetActive(false); // the routine ends without resuming
    EXPECT_EQ(Scale(), 0.5f);
    Frames(5);
    EXPECT_EQ(Scale(), 0.5f);
}
