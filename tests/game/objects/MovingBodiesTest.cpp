// Moving and rotating bodies: MoveRigidbody's path fixed on the first frame from authored offsets, a
// move of at most Speed x dt per step and the turn within 0.1 of a target; RotateRb's Euler steps.

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/objects/MoveRigidbody.h"
#include "game/objects/RotateRb.h"

#include <gtest/gtest.h>

using namespace tether;

namespace
{
constexpr float kStep = 1.0f / 60.0f;

class MovingBodiesTest : public ::testing::Test
{
protected:
    World world{3};

    MovingBodiesTest()
    {
        world.GetLog().SetQuiet(true);
        world.GetTime().FixedDeltaTime = kStep;
    }

    // A kinematic box at `start` with a MoveRigidbody configured by `setup` before it is enabled.
    template <class Setup> MoveRigidbody& AddMover(const glm::vec3& start, Setup setup)
    {
        GameObject& object = world.CreateInertObject("Platform");
        object.GetTransform().SetPosition(start);
        object.AddComponent<BoxCollider>().Size = glm::vec3(2.0f, 0.5f, 1.0f);
        object.AddComponent<Rigidbody>().IsKinematic = true;
        MoveRigidbody& mover = object.AddComponent<MoveRigidbody>();
        setup(mover);
        world.Activate(object);
        return mover;
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            world.Frame(kStep);
    }
};

TEST_F(MovingBodiesTest, ShuttlesBetweenPointsFixedOnTheFirstFrame)
{
    MoveRigidbody& mover = AddMover(glm::vec3(1.0f, 2.0f, 0.0f),
                                    [](MoveRigidbody& m)
                                    {
                                        m.Point1 = glm::vec3(0.0f);
                                        m.Point2 = glm::vec3(3.0f, 0.0f, 0.0f);
                                        m.MoveTo1 = false;
                                        m.Speed = 6.0f; // 0.1 per step
                                    });
    Rigidbody& body = *mover.GetGameObject().GetComponent<Rigidbody>();
    world.Frame(kStep);
    EXPECT_EQ(mover.Point1, glm::vec3(1.0f, 2.0f, 0.0f));
    EXPECT_EQ(mover.Point2, glm::vec3(4.0f, 2.0f, 0.0f));

    // Never faster than Speed: each step moves at most 0.1.
    float lastX = body.Position().x;
    int steps = 0;
    while (!mover.MoveTo1 && steps < 100)
    {
        world.Frame(kStep);
        EXPECT_LE(body.Position().x - lastX, 0.1f + 1e-4f);
        lastX = body.Position().x;
        ++steps;
    }
    ASSERT_TRUE(mover.MoveTo1); // turned back within 0.1 of Point2
    EXPECT_NEAR(body.Position().x, 4.0f, 0.1f + 1e-4f);
    Frames(20);
    EXPECT_LT(body.Position().x, 3.0f); // on its way back
}

TEST_F(MovingBodiesTest, CoincidingPointsToggleEveryStepOnceThere)
{
    MoveRigidbody& mover = AddMover(glm::vec3(0.0f),
                                    [](MoveRigidbody& m)
                                    {
                                        m.Point1 = m.Point2 = glm::vec3(0.0f, 0.3f, 0.0f);
                                        m.Speed = 6.0f;
                                        m.MoveTo1 = true;
                                    });
    Frames(6); // there after 3 steps of 0.1
    bool last = mover.MoveTo1;
    for (int i = 0; i < 5; ++i)
    {
        world.Frame(kStep);
        EXPECT_NE(mover.MoveTo1, last);
        last = mover.MoveTo1;
    }
}

TEST_F(MovingBodiesTest, ZeroSpeedNeverMovesAndTogglesWhenStartingAtTheTarget)
{
    struct Case
    {
        glm::vec3 point1;
        bool toggles;
    };
    for (const Case& c : {Case{glm::vec3(0.05f, 0.0f, 0.0f), true}, Case{glm::vec3(2.0f, 0.0f, 0.0f), false}})
    {
        SCOPED_TRACE(c.point1.x);
        MoveRigidbody& mover = AddMover(glm::vec3(0.0f, 5.0f, 0.0f),
                                        [&](MoveRigidbody& m)
                                        {
                                            m.Point1 = c.point1;
                                            m.Point2 = glm::vec3(0.0f, -4.0f, 0.0f);
                                            m.MoveTo1 = true;
                                        });
        Rigidbody& body = *mover.GetGameObject().GetComponent<Rigidbody>();
        world.Frame(kStep);
        int toggles = 0;
        bool last = mover.MoveTo1;
        for (int i = 0; i < 6; ++i)
        {
            world.Frame(kStep);
            toggles += mover.MoveTo1 != last ? 1 : 0;
            last = mover.MoveTo1;
        }
        EXPECT_EQ(body.Position(), glm::vec3(0.0f, 5.0f, 0.0f));
        // Within 0.1 of Point1 it turns to Point2 at once and, never getting there, keeps that heading.
        EXPECT_EQ(toggles, c.toggles ? 1 : 0);
        world.Destroy(mover.GetGameObject());
        world.Frame(kStep);
    }
}

TEST_F(MovingBodiesTest, RotateRbAddsVectorTimesSpeedEveryStep)
{
    GameObject& root = world.CreateInertObject("Spinner");
    GameObject& arm = world.CreateInertObject("Arm", &root.GetTransform());
    arm.AddComponent<BoxCollider>().Size = glm::vec3(4.0f, 0.5f, 1.0f);
    arm.AddComponent<Rigidbody>().IsKinematic = true;
    RotateRb& rotate = root.AddComponent<RotateRb>();
    rotate.Rotator = &arm.GetTransform();
    rotate.Vector = glm::vec3(0.0f, 0.0f, 30.0f);
    rotate.Speed = 2.0f; // 60 degrees per second about z
    world.Activate(root);
    Frames(31); // the move of the 30th step lands in the 31st
    EXPECT_NEAR(arm.GetTransform().EulerAngles().z, 30.0f, 1.0f + 1e-3f);
}
} // namespace
