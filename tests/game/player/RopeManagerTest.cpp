// The rope controller on a small rope beside the fixture rig: the length and colour maps over the ball
// distance, the ends following the balls, the shake's rate limit and the reset on every return to Menu.

#include "game/player/RopeManager.h"

#include "engine/render/RopeRenderer.h"
#include "engine/rope/Rope.h"
#include "game/core/Message.h"
#include "game/player/RigFixture.h"

#include <glm/geometric.hpp>

#include <vector>

using namespace tether;
using namespace tether::test;

namespace
{
constexpr float kRestLength = 2.5f;
const glm::vec4 kRopeColor{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 kStretchColor{1.0f, 0.0f, 0.0f, 1.0f};
const glm::vec3 kLeftEndHome{-3.0f, 5.0f, 0.0f};
const glm::vec3 kRightEndHome{3.0f, 5.0f, 0.0f};

// The main scene's rope, small: two kinematic end bodies, the rope between them with its cursor and
// renderer, and the controller. Built inert and activated at once, as a scene loads.
class RopeFixture : public RigFixture
{
protected:
    RopeManager* manager = nullptr;
    Rigidbody* leftEnd = nullptr;
    Rigidbody* rightEnd = nullptr;
    Rope* rope = nullptr;
    RopeRenderer* renderer = nullptr;

    void SetUp() override
    {
        RigFixture::SetUp();
        config->RigidbodiesMaxDistance = 2.0f;
        config->RopeStretchColor = kStretchColor;

        GameObject& root = world.CreateInertObject("Rope");
        auto endBody = [&](const char* name, const glm::vec3& at) -> Rigidbody&
        {
            GameObject& end = world.CreateInertObject(name, &root.GetTransform());
            end.GetTransform().SetPosition(at);
            Rigidbody& body = end.AddComponent<Rigidbody>();
            body.IsKinematic = true;
            body.UseGravity = false;
            return body;
        };
        leftEnd = &endBody("LeftRopeBody", kLeftEndHome);
        rightEnd = &endBody("RightRopeBody", kRightEndHome);
        GameObject& line = world.CreateInertObject("Line", &root.GetTransform());
        rope = &line.AddComponent<Rope>();
        rope->StartEnd = &leftEnd->GetTransform();
        rope->EndEnd = &rightEnd->GetTransform();
        rope->RestLength = kRestLength;
        rope->ParticleCount = 6;
        RopeCursor& cursor = line.AddComponent<RopeCursor>();
        renderer = &line.AddComponent<RopeRenderer>();
        renderer->SetMaterialColor(kRopeColor);
        manager = &root.AddComponent<RopeManager>();
        manager->LeftRopeBody = leftEnd;
        manager->RightRopeBody = rightEnd;
        manager->Rope = rope;
        manager->RopeCursor = &cursor;
        manager->RopeRenderer = renderer;
        world.Activate(root);
        Frame(); // the controller starts, and takes part in the physics steps from the next frame on
    }

    // Rests both balls (stuck) `distance` apart along x, then runs one frame.
    void RestBallsApart(float distance)
    {
        PlaceBall(*left, glm::vec2(0.0f, 2.0f), true);
        PlaceBall(*right, glm::vec2(distance, 2.0f), true);
        Frame();
    }

    // Frees both balls where they are, without gravity, so the rig flies (not idle) and stays put.
    void FlyInPlace()
    {
        left->UseGravity = false;
        right->UseGravity = false;
        rig->UnstickBothBalls();
        ASSERT_FALSE(rig->IsIdle());
    }
};

void ExpectColor(const glm::vec4& actual, const glm::vec4& expected)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "channel " << i;
}
} // namespace

TEST_F(RopeFixture, CreationKeepsTheAuthoredLengthEndsAndColour)
{
    EXPECT_FLOAT_EQ(manager->DefaultLength(), kRestLength);
    ExpectColor(manager->DefaultRopeColor(), kRopeColor);
}

TEST_F(RopeFixture, RestingLengthGrowsUpToSixAsTheBallsCloseIn)
{
    const struct
    {
        float distance;
        float extra;
    } cases[] = {{0.0f, 6.0f}, {0.5f, 4.5f}, {1.0f, 3.0f}, {2.0f, 0.0f}, {3.5f, 0.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.distance);
        RestBallsApart(c.distance);
        EXPECT_NEAR(rope->LengthCursor(), kRestLength + c.extra, 1e-5f);
    }
}

TEST_F(RopeFixture, FlyingRigKeepsTheRestLengthWhateverTheDistance)
{
    RestBallsApart(0.0f);
    FlyInPlace();
    Frame();
    EXPECT_FLOAT_EQ(rope->LengthCursor(), kRestLength);
}

// The controller sends the length only when the rope holds another: one moved behind its back, or
// through a cursor that works another rope, is put back on the next frame.
TEST_F(RopeFixture, ALengthChangedElsewhereIsPutBackOnTheNextFrame)
{
    RestBallsApart(3.5f);
    ASSERT_FLOAT_EQ(rope->LengthCursor(), kRestLength);
    rope->SetLengthCursor(9.0f);
    Frame();
    EXPECT_FLOAT_EQ(rope->LengthCursor(), kRestLength);

    GameObject& other = world.CreateObject("OtherRope");
    Rope& second = other.AddComponent<Rope>();
    second.RestLength = 1.0f;
    manager->RopeCursor->Target = &second;
    Frame();
    EXPECT_FLOAT_EQ(second.LengthCursor(), kRestLength);
    RestBallsApart(1.0f);
    EXPECT_NEAR(second.LengthCursor(), kRestLength + 3.0f, 1e-5f);
}

TEST_F(RopeFixture, ColourBlendsTowardTheStretchColourFromHalfToOneAndAHalfR)
{
    // R = 2: unchanged up to d = 1, half-way at d = 2, full from d = 3 on.
    const struct
    {
        float distance;
        float t;
    } cases[] = {{0.5f, 0.0f}, {1.0f, 0.0f}, {1.5f, 0.25f}, {2.0f, 0.5f}, {3.0f, 1.0f}, {5.0f, 1.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.distance);
        RestBallsApart(c.distance);
        ExpectColor(renderer->MaterialColor(), kRopeColor + (kStretchColor - kRopeColor) * c.t);
    }
}

TEST_F(RopeFixture, EndBodiesFollowTheBallsEveryPhysicsStep)
{
    PlaceBall(*left, glm::vec2(-1.0f, 4.0f), true);
    PlaceBall(*right, glm::vec2(1.5f, 3.0f), true);
    Frames(2); // moved toward the balls during one step, there from the next
    EXPECT_NEAR(glm::distance(leftEnd->Position(), left->Position()), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(rightEnd->Position(), right->Position()), 0.0f, 1e-4f);

    // Resting balls keep their ends; a ball placed elsewhere, or an end put aside, is followed again.
    Frames(3);
    PlaceBall(*left, glm::vec2(-2.0f, 6.0f), true);
    rightEnd->SetPosition(glm::vec3(5.0f, 0.0f, 0.0f));
    Frames(2);
    EXPECT_EQ(leftEnd->Position(), left->Position());
    EXPECT_EQ(rightEnd->Position(), right->Position());
}

// The shake is a plain force on every particle for one step. Seen on a rope hanging from a fixed pin by one
// end only, heavy and undamped in empty space, its free end gains the same small x velocity from each
// shake, so the steps where that velocity jumps are the steps that shook.
class RopeShakeTest : public RopeFixture
{
protected:
    void SetUp() override
    {
        RopeFixture::SetUp();
        rope->StartEnd = &world.CreateObject("Pin").GetTransform();
        rope->EndEnd.Reset();
        rope->ParticleCount = 2;
        rope->Gravity = glm::vec3(0.0f);
        rope->Damping = 0.0f;
        rope->Substeps = 1;
        rope->Mass = 100.0f;
        rope->ResetParticles();
    }

    // Physics steps (one per frame here) in which the rope was shaken, over `frames` frames.
    std::vector<int> ShakenSteps(int frames)
    {
        // One shake adds F / m * dt to the free end's velocity.
        const float kick = RopeManager::kShakeForce / rope->Mass * kFrame;
        std::vector<int> shaken;
        float lastX = rope->Particles().back().x;
        float lastVelocity = 0.0f;
        for (int i = 0; i < frames; ++i)
        {
            Frame();
            const float x = rope->Particles().back().x;
            const float velocity = (x - lastX) / kFrame;
            if (velocity - lastVelocity > 0.5f * kick)
                shaken.push_back(i);
            lastX = x;
            lastVelocity = velocity;
        }
        return shaken;
    }
};

TEST_F(RopeShakeTest, TautRestingRopeShakesOnTheFirstStepThenAtMostEveryFifteenHundredths)
{
    // 0.9 R = 1.8: resting 1.9 apart qualifies on every step.
    PlaceBall(*left, glm::vec2(0.0f, 2.0f), true);
    PlaceBall(*right, glm::vec2(1.9f, 2.0f), true);
    const std::vector<int> shaken = ShakenSteps(60);
    ASSERT_FALSE(shaken.empty());
    EXPECT_EQ(shaken.front(), 0);
    // 0.15 s is 9 steps of 1/60 s: never closer than that, and again as soon as the interval allows (the
    // clock is compared in single precision, so exactly 0.15 s may round either way).
    ASSERT_GE(shaken.size(), 6u);
    for (std::size_t i = 1; i < shaken.size(); ++i)
    {
        EXPECT_GE(shaken[i] - shaken[i - 1], 9) << "between shakes " << i - 1 << " and " << i;
        EXPECT_LE(shaken[i] - shaken[i - 1], 10) << "between shakes " << i - 1 << " and " << i;
    }
}

TEST_F(RopeShakeTest, NoShakeBelowNineTenthsOfROrWhileABallFlies)
{
    PlaceBall(*left, glm::vec2(0.0f, 2.0f), true);
    PlaceBall(*right, glm::vec2(1.7f, 2.0f), true);
    EXPECT_TRUE(ShakenSteps(20).empty()) << "resting below 0.9 R";

    PlaceBall(*right, glm::vec2(3.5f, 2.0f), true);
    FlyInPlace();
    EXPECT_TRUE(ShakenSteps(20).empty()) << "flying, far apart";
}

TEST_F(RopeFixture, EveryEntryIntoMenuPutsTheEndsBackAndResetsTheRope)
{
    PlaceBall(*left, glm::vec2(-1.0f, 8.0f), true);
    PlaceBall(*right, glm::vec2(1.0f, 9.0f), true);
    Frames(3);
    ASSERT_GT(glm::distance(leftEnd->Position(), kLeftEndHome), 1.0f);

    // The level is gone by the time the game is back in the menu: no rig pulls the ends away again.
    world.Destroy(rig->GetGameObject());
    Frame();
    ASSERT_FALSE(InputManager::instance(world));
    for (int entry = 0; entry < 2; ++entry)
    {
        SCOPED_TRACE(entry);
        world.GetMessenger().Broadcast<GameState, GameState>(Message::PostGameStateChange, GameState::Menu,
                                                             GameState::Gameplay);
        EXPECT_NEAR(glm::distance(leftEnd->Position(), kLeftEndHome), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::distance(rightEnd->Position(), kRightEndHome), 0.0f, 1e-5f);
        // The rest shape hangs between the ends as they are now.
        EXPECT_NEAR(glm::distance(rope->Particles().front(), kLeftEndHome), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::distance(rope->Particles().back(), kRightEndHome), 0.0f, 1e-4f);
        Frames(2);
        EXPECT_NEAR(glm::distance(leftEnd->Position(), kLeftEndHome), 0.0f, 1e-5f);
    }
}
