// CopyComponentsByGOName: copies to every same-named target, skips names missing from the target and
// inactive objects, finds a hinge's connected body by name (logging a missing one), and with every flag
// off only rebuilds its lists. ComponentDestroyerScript and FreeRotateHandle beside it.

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "game/tools/ComponentDestroyerScript.h"
#include "game/tools/CopyComponentsByGOName.h"
#include "game/tools/FreeRotateHandle.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <algorithm>

using namespace tether;

namespace
{
// Builds a source tree and a target tree that differ on purpose, runs the copier between them and
// checks components, lists and log lines. SetUp does the building and leaves every copy flag
// alone, so each test chooses what to switch on before it calls CopyComponents. The collider test
// reuses the source tree for the destroyer, and the handle test at the end stands apart with a
// world of its own.
class CopyTest : public ::testing::Test
{
protected:
    World world{1};
    GameObject* source = nullptr;
    GameObject* target = nullptr;
    CopyComponentsByGOName* copier = nullptr;

    GameObject& Child(GameObject& parent, const char* name)
    {
        return world.CreateInertObject(name, &parent.GetTransform());
    }

    // Both trees are built inert and activated last, the copier after them, so nothing wakes up
    // half built and the copier has its two roots by then.
    void SetUp() override
    {
        world.GetLog().SetQuiet(true);
        source = &world.CreateInertObject("Source");
        GameObject& a = Child(*source, "A");
        // Three different sizes, so swapped axes would show in the copy.
        a.AddComponent<BoxCollider>().Size = glm::vec3(1, 2, 3);
        a.GetComponent<BoxCollider>()->Center = glm::vec3(0, 1, 0);
        a.AddComponent<Rigidbody>().IsKinematic = true;
        GameObject& b = Child(a, "B"); // depth first: after A
        CapsuleCollider& capsule = b.AddComponent<CapsuleCollider>();
        capsule.Radius = 0.3f;
        capsule.Height = 1.4f;
        capsule.Direction = 2;
        capsule.Center = glm::vec3(0, 0, 1);
        Rigidbody& bBody = b.AddComponent<Rigidbody>();
        HingeJoint& hinge = b.AddComponent<HingeJoint>();
        // The copied joint must not keep this body: it has to point at the body of an A in the
        // target tree.
        hinge.ConnectedBody = a.GetComponent<Rigidbody>();
        hinge.Axis = glm::vec3(0, 0, 1);
        hinge.UseLimits = true;
        hinge.Limits.Min = -30.0f;
        hinge.Limits.Max = 45.0f;
        hinge.Limits.Bounciness = 0.5f;
        // Set to false to show that the copy does not take it over: the copied joint is expected
        // to have it true.
        hinge.AutoConfigureConnectedAnchor = false;
        (void)bBody;
        Child(*source, "Ghost").AddComponent<BoxCollider>(); // no such name in the target
        GameObject& hidden = Child(*source, "Hidden");
        hidden.AddComponent<BoxCollider>();
        hidden.SetActive(false);
        GameObject& c = Child(*source, "C");
        c.AddComponent<Rigidbody>();
        // Exists in the source tree alone, so the search for the body that C's joint needs comes
        // up empty.
        GameObject& missing = Child(*source, "Missing");
        Rigidbody& missingBody = missing.AddComponent<Rigidbody>();
        c.AddComponent<HingeJoint>().ConnectedBody = &missingBody;

        target = &world.CreateInertObject("Target");
        Child(*target, "A");
        Child(*target, "A"); // two targets of one name
        // B hangs under A in the source but under Group here, so a match has to go by name and not
        // by path.
        Child(Child(*target, "Group"), "B");
        Child(*target, "C");
        // Added after the two active ones, which makes it the third entry of Named("A").
        GameObject& inactiveA = Child(*target, "A");
        inactiveA.SetActive(false);
        // Active, unlike its source, so a missing collider here can be put down to the inactive
        // source.
        Child(*target, "Hidden");

        copier = &world.CreateInertObject("Copier").AddComponent<CopyComponentsByGOName>();
        copier->fromGO = &source->GetTransform();
        copier->toGO = &target->GetTransform();
        world.Activate(*source);
        world.Activate(*target);
        world.Activate(copier->GetGameObject());
    }

    // Returns matches in hierarchy order, and the tests index into that: for "A", entries 0 and 1
    // are the active targets and entry 2 the inactive one.
    std::vector<GameObject*> Named(const char* name) const
    {
        std::vector<GameObject*> found;
        // True takes in inactive objects, which the tests need in order to see that those were
        // left alone.
        for (Transform* t : target->GetComponentsInChildren<Transform>(true))
            if (t->GetGameObject().GetName() == name)
                found.push_back(&t->GetGameObject());
        return found;
    }
    // Matches whole lines, so the expected text must include the "[error] " prefix.
    int CountOf(const std::string& line)
    {
        const auto& lines = world.GetLog().Lines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
};
} // namespace

TEST_F(CopyTest, CopiesEachKindToEveryActiveSameNamedTarget)
{
    copier->copyBoxColl = copier->copyCapsuleColl = copier->copyRigidbody = copier->copyHingeJoint = true;
    copier->CopyComponents();
    const auto as = Named("A");
    ASSERT_EQ(as.size(), 3u);
    // Stops at 2 because the third A is inactive and is checked on its own below.
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        const BoxCollider* box = as[i]->GetComponent<BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->Size, glm::vec3(1, 2, 3));
        EXPECT_EQ(box->Center, glm::vec3(0, 1, 0));
        ASSERT_NE(as[i]->GetComponent<Rigidbody>(), nullptr);
        EXPECT_TRUE(as[i]->GetComponent<Rigidbody>()->IsKinematic);
    }
    EXPECT_EQ(as[2]->GetComponent<BoxCollider>(), nullptr);              // inactive target
    EXPECT_EQ(Named("Hidden")[0]->GetComponent<BoxCollider>(), nullptr); // inactive source

    GameObject& b = *Named("B")[0];
    const CapsuleCollider* capsule = b.GetComponent<CapsuleCollider>();
    ASSERT_NE(capsule, nullptr);
    EXPECT_EQ(capsule->Radius, 0.3f);
    EXPECT_EQ(capsule->Height, 1.4f);
    EXPECT_EQ(capsule->Direction, 2);
    EXPECT_EQ(capsule->Center, glm::vec3(0, 0, 1));
    const HingeJoint* hinge = b.GetComponent<HingeJoint>();
    ASSERT_NE(hinge, nullptr);
    // Two active objects are called A, and the body search settles on the first in hierarchy
    // order.
    EXPECT_EQ(hinge->ConnectedBody.Get(), as[0]->GetComponent<Rigidbody>()); // the first "A" of the target
    EXPECT_TRUE(hinge->AutoConfigureConnectedAnchor);
    EXPECT_EQ(hinge->Axis, glm::vec3(0, 0, 1));
    EXPECT_TRUE(hinge->UseLimits);
    EXPECT_EQ(hinge->Limits.Min, -30.0f);
    EXPECT_EQ(hinge->Limits.Max, 45.0f);
    EXPECT_EQ(hinge->Limits.Bounciness, 0.5f);

    // "Missing" is not in the target: C's joint is copied without a body, with the error line.
    const HingeJoint* cHinge = Named("C")[0]->GetComponent<HingeJoint>();
    ASSERT_NE(cHinge, nullptr);
    EXPECT_FALSE(cHinge->ConnectedBody);
    EXPECT_EQ(CountOf("[error] FindByName: Rigidbody Missing not found"), 1);
    EXPECT_EQ(CountOf("Copy done!"), 1);
    EXPECT_TRUE(Named("Ghost").empty()); // skipped silently
    // The error and "Copy done!" are the whole log, so skipping Ghost and Hidden wrote nothing.
    EXPECT_EQ(world.GetLog().Lines().size(), 2u);
}

TEST_F(CopyTest, WithEveryFlagOffOnlyTheListsAreRebuilt)
{
    copier->CopyComponents();
    // The root counts too, so it takes index 0 and A and B follow at 1 and 2.
    EXPECT_EQ(copier->allFromTr.size(), 6u); // Source, A, B, Ghost, C, Missing (Hidden is inactive)
    // The two active A's are both listed, while the inactive third one is left out.
    EXPECT_EQ(copier->allToTr.size(), 7u);   // Target, A, A, Group, B, C, Hidden
    EXPECT_EQ(copier->allFromTr[1].Get()->GetGameObject().GetName(), "A");
    EXPECT_EQ(copier->allFromTr[2].Get()->GetGameObject().GetName(), "B");
    for (GameObject* a : Named("A"))
        EXPECT_TRUE(a->GetComponents<Component>().size() == 1u); // the Transform only
    // C's joint still points at Missing, but with the hinge flag off no body is searched for and
    // no error is logged.
    EXPECT_EQ(world.GetLog().Lines(), (std::vector<std::string>{"Copy done!"}));
}

TEST_F(CopyTest, DestroyCollidersRemovesThemBelowTheActiveRootAtOnce)
{
    ComponentDestroyerScript& destroyer = copier->GetGameObject().AddComponent<ComponentDestroyerScript>();
    destroyer.myObject = &source->GetTransform();
    destroyer.DestroyColliders();
    // The list keeps its 3 entries after the colliders are gone, so its size tells how many were
    // found.
    EXPECT_EQ(destroyer.childColliders.size(), 3u); // A's box, B's capsule, Ghost's box
    // Checked without running a frame first: a removal put off to the end of the frame would fail
    // here.
    EXPECT_EQ(source->GetComponentsInChildren<Collider>(false).size(), 0u);
    EXPECT_EQ(source->GetComponentsInChildren<Collider>(true).size(), 1u); // Hidden's, inactive
}

TEST(FreeRotateHandle, KeepsTheWorldRotationItHadWhenEnabled)
{
    World world{1};
    GameObject& parent = world.CreateObject("Arm");
    GameObject& handle = world.CreateObject("Handle", &parent.GetTransform());
    handle.GetTransform().SetEulerAngles(glm::vec3(0, 0, 10));
    const glm::quat rest = handle.GetTransform().Rotation();
    // Added after the handle has been turned, because the rotation it keeps is the one found on
    // being enabled.
    handle.AddComponent<FreeRotateHandle>();
    // On its own the handle would now follow its parent to 60 + 10 = 70 degrees.
    parent.GetTransform().SetEulerAngles(glm::vec3(0, 0, 60));
    // The handle is put back during a frame, so the check needs one to run after the parent has
    // turned.
    world.Frame(1.0f / 60.0f);
    // A quaternion and its negative are the same rotation, hence the absolute value. Left at 70
    // degrees, the handle would be 60 degrees off and the dot product cos(30°), about 0.87 instead
    // of 1.
    EXPECT_NEAR(std::abs(glm::dot(handle.GetTransform().Rotation(), rest)), 1.0f, 1e-6f);
}
