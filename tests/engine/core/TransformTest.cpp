// Transform: Euler degrees in and out, world/local pose through a hierarchy, SetParent with and
// without keeping the world pose.

#include "engine/core/World.h"

#include <fmt/format.h>
#include <glm/gtc/epsilon.hpp>
#include <gtest/gtest.h>

#include <functional>

using namespace tether;

namespace
{
// Compares each component on its own against an absolute tolerance, so one component off by more
// is enough to fail.
bool Near(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-4f)
{
    return glm::all(glm::epsilonEqual(a, b, tolerance));
}

std::string Str(const glm::vec3& v)
{
    return fmt::format("({}, {}, {})", v.x, v.y, v.z);
}

// Same rotation (q and -q are one rotation).
bool SameRotation(const glm::quat& a, const glm::quat& b)
{
    // The dot product of two unit quaternions is the cosine of half the angle between the
    // rotations. Its absolute value is near 1 for equal ones, whichever sign they carry.
    return std::abs(glm::dot(a, b)) > 1.0f - 1e-5f;
}

// One rotation given in degrees, with the angles and the forward direction expected back.
struct EulerCase
{
    const char* name;
    glm::vec3 degrees;  // given
    glm::vec3 readBack; // reported, each in [0, 360)
    glm::vec3 forward;  // where (0, 0, 1) ends up
};

class EulerTable : public ::testing::TestWithParam<EulerCase>
{
};
} // namespace

// Reading back need not return the given numbers: -30 comes back as 330 and 450 as 90. The last
// check therefore rebuilds a quaternion from the angles read and compares rotations.
TEST_P(EulerTable, DegreesRoundTripAndTurnTheForwardAxis)
{
    World world;
    Transform& t = world.CreateObject("T").GetTransform();
    t.SetEulerAngles(GetParam().degrees);
    EXPECT_TRUE(Near(t.EulerAngles(), GetParam().readBack)) << Str(t.EulerAngles());
    EXPECT_TRUE(Near(t.Forward(), GetParam().forward)) << Str(t.Forward());
    EXPECT_TRUE(SameRotation(EulerDegreesToQuat(t.EulerAngles()), t.Rotation()));
}

// Rotations apply about Z, then X, then Y: (90, 90, 0) pitches forward down to -Y, then the yaw
// about Y leaves it there; (0, 90, 0) yaws forward to +X.
INSTANTIATE_TEST_SUITE_P(
    Transform, EulerTable,
    ::testing::Values(EulerCase{"Identity", {0, 0, 0}, {0, 0, 0}, {0, 0, 1}},
                      EulerCase{"YawRight", {0, 90, 0}, {0, 90, 0}, {1, 0, 0}},
                      EulerCase{"PitchDown", {90, 0, 0}, {90, 0, 0}, {0, -1, 0}},
                      EulerCase{"RollKeepsForward", {0, 0, 45}, {0, 0, 45}, {0, 0, 1}},
                      EulerCase{"NegativeReadsInRange", {-30, 0, 0}, {330, 0, 0}, {0, 0.5f, 0.8660254f}},
                      EulerCase{"Combined", {30, 45, 60}, {30, 45, 60}, {0.6123724f, -0.5f, 0.6123724f}},
                      EulerCase{"Over360Wraps", {0, 450, 0}, {0, 90, 0}, {1, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Transform, ZXYOrderMatchesComposedAxisRotations)
{
    // In a quaternion product the right factor applies first, so this is 60 degrees about Z, then
    // 30 about X, then 45 about Y.
    const glm::quat composed = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)) *
                               glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0)) *
                               glm::angleAxis(glm::radians(60.0f), glm::vec3(0, 0, 1));
    EXPECT_TRUE(SameRotation(EulerDegreesToQuat({30, 45, 60}), composed));
}

TEST(Transform, WorldPoseComposesThroughParents)
{
    World world;
    Transform& parent = world.CreateObject("Parent").GetTransform();
    Transform& child = world.CreateObject("Child", &parent).GetTransform();
    parent.SetPosition({10, 0, 0});
    parent.SetEulerAngles({0, 0, 90}); // +X becomes +Y
    parent.SetLocalScale({2, 2, 2});
    child.SetLocalPosition({1, 0, 0});
    // Scale applies first, then rotation, then translation: (1, 0, 0) doubles to (2, 0, 0), turns
    // to (0, 2, 0) and is moved to (10, 2, 0).
    EXPECT_TRUE(Near(child.Position(), {10, 2, 0}));
    EXPECT_TRUE(Near(child.LossyScale(), {2, 2, 2}));
    EXPECT_TRUE(Near(child.EulerAngles(), {0, 0, 90}));
    EXPECT_TRUE(Near(parent.InverseTransformPoint(child.Position()), {1, 0, 0}));

    child.SetPosition({10, 0, 0}); // world placement writes the local pose
    EXPECT_TRUE(Near(child.LocalPosition(), {0, 0, 0}));
    child.SetEulerAngles({0, 0, 0});
    // To face straight ahead in the world under a parent turned by 90, the child needs a local
    // turn of -90, which reads as 270.
    EXPECT_TRUE(Near(child.LocalEulerAngles(), {0, 0, 270}));
}

// World poses read, then a change anywhere above, then read again: the second reading follows the change.
TEST(Transform, WorldPoseReadBeforeAChangeAboveFollowsTheChange)
{
    World world;
    Transform& top = world.CreateObject("Top").GetTransform();
    Transform& middle = world.CreateObject("Middle", &top).GetTransform();
    Transform& leaf = world.CreateObject("Leaf", &middle).GetTransform();
    Transform& elsewhere = world.CreateObject("Elsewhere").GetTransform();
    elsewhere.SetPosition({0, 100, 0});
    middle.SetLocalPosition({1, 0, 0});
    leaf.SetLocalPosition({0, 2, 0});

    // A change, and where the leaf must be after it. The steps run on the same objects and add up,
    // so each position builds on the steps before it and the order of the table matters.
    struct Step
    {
        const char* change;
        std::function<void()> act;
        glm::vec3 leafAt;
    };
    const Step steps[] = {
        {"nothing yet", [] {}, {1, 2, 0}},
        {"top moves",
         [&] {
             top.SetPosition({10, 0, 0});
         },
         {11, 2, 0}},
        {"middle turns",
         [&] {
             // The leaf's offset (0, 2, 0) turns to (-2, 0, 0), so it stands at 10 + 1 - 2 = 9.
             middle.SetEulerAngles({0, 0, 90});
         },
         {9, 0, 0}},
        {"top grows",
         [&] {
             // Seen from top the leaf is at (-1, 0, 0). That doubles to -2, and 10 - 2 = 8.
             top.SetLocalScale({2, 2, 2});
         },
         {8, 0, 0}},
        {"top translates",
         [&] {
             top.Translate({0, 0, 5});
         },
         {8, 0, 5}},
        {"top turns",
         [&] {
             // The scaled offset (-2, 0, 0) turns to (0, -2, 0) around top's position (10, 0, 5).
             top.SetEulerAngles({0, 0, 90});
         },
         {10, -2, 5}},
        {"middle goes under another parent", [&] { middle.SetParent(&elsewhere, false); }, {-1, 100, 0}},
        {"the new parent moves",
         [&] {
             // Middle kept its local pose when it changed parents, so the leaf is (-1, 0, 0) away
             // from this object, and top's scale and turn no longer count.
             elsewhere.SetPosition({0, 50, 0});
         },
         {-1, 50, 0}},
        {"middle goes back to the root", [&] { middle.SetParent(nullptr, false); }, {-1, 0, 0}},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.change);
        // Read everything first, so a stale reading would be what a cache kept.
        (void)leaf.Position();
        (void)leaf.WorldToLocalMatrix();
        (void)leaf.Rotation();
        (void)middle.Position();
        step.act();
        // Builds the expected rotation from local rotations alone, with each parent multiplied on
        // the left on the way up to the root, so it does not depend on any world value read
        // earlier.
        glm::quat composed = leaf.LocalRotation();
        for (const Transform* t = leaf.Parent(); t; t = t->Parent())
            composed = t->LocalRotation() * composed;
        EXPECT_TRUE(SameRotation(leaf.Rotation(), composed));
        EXPECT_TRUE(Near(leaf.Position(), step.leafAt)) << Str(leaf.Position());
        EXPECT_TRUE(Near(glm::vec3(leaf.LocalToWorldMatrix() * glm::vec4(0, 0, 0, 1)), step.leafAt));
        // The inverse matrix has to follow the change as well: it must take the leaf's new world
        // position back to its own origin.
        EXPECT_TRUE(Near(glm::vec3(leaf.WorldToLocalMatrix() * glm::vec4(step.leafAt, 1)), {0, 0, 0}));
        EXPECT_TRUE(Near(leaf.InverseTransformPoint(leaf.Position()), {0, 0, 0}));
    }

    // Only a rotation read before a turn above.
    Transform& spinner = world.CreateObject("Spinner").GetTransform();
    Transform& rider = world.CreateObject("Rider", &spinner).GetTransform();
    (void)rider.Rotation();
    spinner.SetEulerAngles({0, 90, 0});
    // The rider has no turn of its own, so its world rotation must equal the spinner's.
    EXPECT_TRUE(SameRotation(rider.Rotation(), spinner.Rotation()));
}

TEST(Transform, SetParentKeepsTheWorldPoseOrTheLocalPose)
{
    World world;
    Transform& parent = world.CreateObject("Parent").GetTransform();
    parent.SetPosition({5, 0, 0});
    parent.SetEulerAngles({0, 90, 0});
    parent.SetLocalScale({2, 2, 2});

    Transform& kept = world.CreateObject("Kept").GetTransform();
    kept.SetPosition({1, 2, 3});
    kept.SetEulerAngles({0, 30, 0});
    kept.SetParent(&parent, true);
    EXPECT_EQ(kept.Parent(), &parent);
    EXPECT_TRUE(Near(kept.Position(), {1, 2, 3}));
    EXPECT_TRUE(Near(kept.EulerAngles(), {0, 30, 0}));
    // The parent is scaled by 2, so keeping the world scale at 1 takes a local scale of one half.
    EXPECT_TRUE(Near(kept.LossyScale(), {1, 1, 1}));

    Transform& moved = world.CreateObject("Moved").GetTransform();
    moved.SetPosition({1, 0, 0});
    moved.SetParent(&parent, false);
    EXPECT_TRUE(Near(moved.LocalPosition(), {1, 0, 0}));
    EXPECT_TRUE(Near(moved.Position(), {5, 0, -2})); // +X turned by the yaw to -Z, doubled

    kept.SetParent(nullptr, true); // back to the root, still in place
    EXPECT_EQ(kept.Parent(), nullptr);
    EXPECT_TRUE(Near(kept.Position(), {1, 2, 3}));
    // Only the object moved in without keeping its pose is left: detaching the other removed it
    // from the child list and closed the gap.
    EXPECT_EQ(parent.ChildCount(), 1);
    EXPECT_EQ(parent.GetChild(0), &moved);
}

TEST(Transform, ChildrenKeepTheirOrderAndFindWalksNames)
{
    World world;
    Transform& root = world.CreateObject("Rig").GetTransform();
    Transform& a = world.CreateObject("A", &root).GetTransform();
    Transform& b = world.CreateObject("B", &root).GetTransform();
    Transform& ball = world.CreateObject("Ball", &b).GetTransform();
    // A path searched from a transform starts with the name of a child, while a search of the
    // world starts with the name of a root object.
    EXPECT_EQ(root.Find("B/Ball"), &ball);
    EXPECT_EQ(root.Find("B/Nothing"), nullptr);
    EXPECT_EQ(world.Find("Rig/B/Ball"), &ball.GetGameObject());
    // Moving B to the front shifts A from index 0 to 1.
    b.SetSiblingIndex(0);
    EXPECT_EQ(root.GetChild(0), &b);
    EXPECT_EQ(a.GetSiblingIndex(), 1);
    EXPECT_TRUE(ball.IsChildOf(root));
    EXPECT_EQ(ball.Root(), &root);
}

TEST(Transform, MovingUnderAnInactiveParentDeactivatesAndBackReactivates)
{
    World world;
    GameObject& hidden = world.CreateObject("Hidden");
    hidden.SetActive(false);
    GameObject& thing = world.CreateObject("Thing");
    thing.GetTransform().SetParent(&hidden.GetTransform());
    EXPECT_FALSE(thing.ActiveInHierarchy());
    // The object's own flag is untouched by the hidden parent, which is why moving back to the
    // root is enough to make it active again.
    EXPECT_TRUE(thing.ActiveSelf());
    thing.GetTransform().SetParent(nullptr);
    EXPECT_TRUE(thing.ActiveInHierarchy());
}

TEST(Transform, StraightUpOrDownReadsAsPitchAndYawWithoutRoll)
{
    // At a pitch of 90 or 270 degrees yaw and roll turn about the same line, so many angle triples
    // give one rotation. (90, 0, 20) is the same rotation as (90, -20, 0), and the reading must
    // choose the form without roll. The angles can differ from the given ones, so rotations are
    // compared.
    for (const glm::vec3 given : {glm::vec3(90, 30, 0), glm::vec3(270, 30, 0), glm::vec3(90, 0, 20)})
    {
        SCOPED_TRACE(Str(given));
        const glm::quat q = EulerDegreesToQuat(given);
        const glm::vec3 read = QuatToEulerDegrees(q);
        EXPECT_NEAR(read.z, 0.0f, 1e-3f);
        EXPECT_TRUE(SameRotation(EulerDegreesToQuat(read), q));
    }
}
