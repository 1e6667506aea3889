// Fans: blades spun every frame; one list entry per "Player" entry, the first one removed on exit; each
// listed ball pushed along -right and the rope once per step. A fan with nobody inside pushes nothing.

#include "game/objects/FanController.h"

#include "engine/render/Renderer.h"
#include "engine/rope/Rope.h"
#include "game/player/RopeManager.h"
#include "tests/game/objects/LevelObjectsFixture.h"

using namespace tether;
using namespace tether::test;

namespace
{
// Stands in for the GL backend: it draws nothing, but it is a renderer that draws.
class DrawingRenderer final : public Renderer
{
public:
    using Renderer::Renderer;
    bool Draws() const override { return true; }
};

class FanControllerTest : public LevelObjectsFixture
{
protected:
    FanController* fan = nullptr;
    GameObject* blades = nullptr;
    SphereCollider* leftShape = nullptr;
    SphereCollider* rightShape = nullptr;

    void SetUp() override
    {
        LevelObjectsFixture::SetUp();
        GameObject& object = world.CreateInertObject("Fan");
        object.GetTransform().SetPosition(glm::vec3(0.0f, 20.0f, 0.0f));
        blades = &world.CreateInertObject("Blades", &object.GetTransform());
        BoxCollider& volume = object.AddComponent<BoxCollider>();
        volume.Size = glm::vec3(2.0f);
        volume.IsTrigger = true;
        fan = &object.AddComponent<FanController>();
        fan->Rotator = &blades->GetTransform();
        fan->RotationSpeed = 90.0f;
        fan->WindForce = 3.0f;
        fan->RopeForceMultiplier = 0.5f;
        world.Activate(object);
        leftShape = left->GetGameObject().GetComponent<SphereCollider>();
        rightShape = right->GetGameObject().GetComponent<SphereCollider>();
        Frame(); // the fan steps from its first frame on
    }

    void Enter(SphereCollider& ball) { InvokeTrigger(ball, true); }
    void Exit(SphereCollider& ball) { InvokeTrigger(ball, false); }
    void InvokeTrigger(SphereCollider& ball, bool enter)
    {
        // The engine's own entry points, as a trigger pair calls them.
        Component& component = *fan;
        if (enter)
            component.OnTriggerEnter(ball);
        else
            component.OnTriggerExit(ball);
    }
};

// Where something draws, the blades spin about their own x; where nothing does, plain blades stay still,
// but blades that carry a collider (something other than drawing sees them) spin all the same.
TEST_F(FanControllerTest, BladesSpinAboutTheirOwnXWhereTheyAreSeen)
{
    Frames(29);
    EXPECT_EQ(blades->GetTransform().Up(), glm::vec3(0.0f, 1.0f, 0.0f)); // the null renderer draws nothing

    world.SetSystem<Renderer>(std::make_unique<DrawingRenderer>(world));
    Frames(30); // half a second at 90 degrees per second
    const glm::vec3 bladeUp = blades->GetTransform().Up();
    EXPECT_NEAR(bladeUp.y, std::cos(glm::radians(45.0f)), 1e-3f);
    EXPECT_NEAR(std::abs(bladeUp.z), std::sin(glm::radians(45.0f)), 1e-3f);
    EXPECT_NEAR(bladeUp.x, 0.0f, 1e-5f);

    world.SetSystem<Renderer>(std::make_unique<Renderer>(world));
    GameObject& other = world.CreateInertObject("OtherFan");
    GameObject& paddles = world.CreateInertObject("Paddles", &other.GetTransform());
    world.CreateInertObject("Paddle", &paddles.GetTransform()).AddComponent<BoxCollider>().Size =
        glm::vec3(0.2f);
    FanController& second = other.AddComponent<FanController>();
    second.Rotator = &paddles.GetTransform();
    second.RotationSpeed = 90.0f;
    world.Activate(other);
    Frames(30);
    EXPECT_NEAR(blades->GetTransform().Up().y, std::cos(glm::radians(45.0f)), 1e-3f); // no further
    EXPECT_NEAR(paddles.GetTransform().Up().y, std::cos(glm::radians(45.0f)), 1e-3f);
}

TEST_F(FanControllerTest, EachEntryIsOneListingUntilItsExit)
{
    Enter(*leftShape);
    Enter(*leftShape);
    Enter(*rightShape);
    ASSERT_EQ(fan->RigidbodiesAffected().size(), 3u);
    Exit(*leftShape);
    ASSERT_EQ(fan->RigidbodiesAffected().size(), 2u);
    EXPECT_EQ(fan->RigidbodiesAffected()[0].Get(), left); // the first left entry went
    EXPECT_EQ(fan->RigidbodiesAffected()[1].Get(), right);
    Exit(*leftShape);
    Exit(*leftShape); // not listed: nothing to remove
    ASSERT_EQ(fan->RigidbodiesAffected().size(), 1u);

    // A collider not tagged "Player" is never listed.
    SphereCollider& touch =
        *left->GetGameObject().GetTransform().Find("Touch")->GetGameObject().GetComponent<SphereCollider>();
    Enter(touch);
    EXPECT_EQ(fan->RigidbodiesAffected().size(), 1u);
}

// The ball hangs free with gravity and drag off, so its change of velocity is the wind's alone:
// dv per step = WindForce / mass x dt, along -right.
TEST_F(FanControllerTest, ABallEnteredTwiceIsPushedTwice)
{
    for (int entries : {0, 1, 2}) // nobody inside: no push
    {
        SCOPED_TRACE(entries);
        left->Drag = 0.0f;
        left->UseGravity = false;
        PlaceBall(*left, glm::vec2(0.0f, 0.0f), false);
        PlaceBall(*right, glm::vec2(1.0f, 0.0f), true);
        for (int i = 0; i < entries; ++i)
            Enter(*leftShape);
        Frame();
        EXPECT_NEAR(left->Velocity().x, -3.0f * static_cast<float>(entries) * kFrame, 1e-4f);
        for (int i = 0; i < entries; ++i)
            Exit(*leftShape);
    }
}

TEST_F(FanControllerTest, TheFanTurnedPushesAlongItsOwnLeft)
{
    fan->GetTransform().SetEulerAngles(glm::vec3(0.0f, 0.0f, 90.0f)); // right is now +y
    left->Drag = 0.0f;
    left->UseGravity = false;
    PlaceBall(*left, glm::vec2(0.0f, 0.0f), false);
    PlaceBall(*right, glm::vec2(1.0f, 0.0f), true);
    Enter(*leftShape);
    Frame();
    EXPECT_NEAR(left->Velocity().y, -3.0f * kFrame, 1e-4f);
    EXPECT_NEAR(left->Velocity().x, 0.0f, 1e-4f);
}

// The rope: a real one with free ends, no gravity and no damping, read by the fan through the rope
// controller. Its particles drift only under the fan's push.
TEST_F(FanControllerTest, RopePushedOncePerStepOnlyWithSomebodyInside)
{
    GameObject& ropeObject = world.CreateInertObject("Rope");
    ropeObject.GetTransform().SetPosition(glm::vec3(0.0f, -10.0f, 0.0f));
    Rope& rope = ropeObject.AddComponent<Rope>();
    rope.Gravity = glm::vec3(0.0f);
    rope.Damping = 0.0f;
    world.Activate(ropeObject);
    GameObject& managerObject = world.CreateInertObject("RopeManager");
    RopeManager& ropes = managerObject.AddComponent<RopeManager>();
    ropes.Rope = &rope;
    ropes.SetEnabled(false); // only its Rope field is read here
    world.Activate(managerObject);

    auto meanX = [&rope]
    {
        float sum = 0.0f;
        for (const glm::vec3& particle : rope.Particles())
            sum += particle.x;
        return sum / static_cast<float>(rope.Particles().size());
    };
    // The drift of the rope's middle over one frame, with `balls` listed in the fan.
    auto drift = [&](std::initializer_list<SphereCollider*> balls)
    {
        rope.ResetParticles();
        for (SphereCollider* ball : balls)
            Enter(*ball);
        const float before = meanX();
        Frame();
        const float after = meanX();
        for (SphereCollider* ball : balls)
            Exit(*ball);
        return after - before;
    };

    Frame();
    EXPECT_EQ(drift({}), 0.0f);
    const float one = drift({leftShape});
    EXPECT_LT(one, 0.0f); // toward the fan's left
    EXPECT_FLOAT_EQ(drift({leftShape, rightShape}), one);
}
} // namespace
