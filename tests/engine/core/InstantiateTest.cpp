// Instantiate: copies of a tree with their described fields, references into the copied tree remapped
// to the copy, everything else left alone; placement; Awake/OnEnable before the call returns.

#include "tests/engine/core/Probe.h"

#include <glm/gtc/epsilon.hpp>
#include <gtest/gtest.h>

using namespace tether;
using namespace tether::test;

namespace
{
// Copies an inert template tree with Instantiate and checks what the copy holds, where it stands
// and which entry points it received. The fixture fills the template's Holder with references of
// several shapes, some into the template and some to an object outside it, so each test can tell a
// remapped reference from a kept one. The Describe functions nest, Holder to Chain to Link, and
// that path carries the remapping down to the innermost references. Inert objects write no journal
// lines, so what the Journal holds comes from the copy.
struct Link
{
    Ref<GameObject> Object;
    std::vector<Ref<Component>> Parts;
    static void Describe(Fields<Link>& fields)
    {
        fields.Add("Object", &Link::Object);
        fields.Add("Parts", &Link::Parts);
    }
};

// Puts references two levels down, both in a plain nested struct and in a vector of structs that
// each hold a vector of their own.
struct Chain
{
    Link Head;
    std::vector<Link> Tail;
    static void Describe(Fields<Chain>& fields)
    {
        fields.Add("Head", &Chain::Head);
        fields.Add("Tail", &Chain::Tail);
    }
};

// One field for each shape a reference can take in these tests: to an object, a component, a
// Transform, inside a vector, inside nested structs and as the target of an event hook.
class Holder final : public Component
{
    TETHER_COMPONENT(Holder)
public:
    int Count = 0;
    Ref<GameObject> Self;
    Ref<GameObject> Sibling;
    Ref<Probe> SiblingProbe;
    Ref<Transform> RootTransform;
    Ref<GameObject> Outside;
    std::vector<Ref<GameObject>> List;
    Chain Nested;
    EventHook OnFire;

    // Only what is added here reaches a copy. A new reference field left out of this list would
    // stay empty in the copy instead of being remapped.
    static void Describe(Fields<Holder>& fields)
    {
        fields.Add("Count", &Holder::Count);
        fields.Add("Self", &Holder::Self);
        fields.Add("Sibling", &Holder::Sibling);
        fields.Add("SiblingProbe", &Holder::SiblingProbe);
        fields.Add("RootTransform", &Holder::RootTransform);
        fields.Add("Outside", &Holder::Outside);
        fields.Add("List", &Holder::List);
        fields.Add("Nested", &Holder::Nested);
        fields.Add("OnFire", &Holder::OnFire);
    }

    // Not described: a copy starts from the default.
    int Unlisted = 0;
    // What Awake saw of the tree below.
    bool SawProbeBelowInAwake = false;
    // Holder sits on the root, so finding a Probe here means the children and their components
    // were already in place when the root's Awake ran.
    void Awake() override { SawProbeBelowInAwake = GetComponentInChildren<Probe>() != nullptr; }
};

struct Instantiation : ::testing::Test
{
    World world;
    GameObject* outside = nullptr;
    // Template:  Rig [Holder] / { Left [Probe], Right [Probe] }
    GameObject* rig = nullptr;
    GameObject* left = nullptr;
    GameObject* right = nullptr;
    Holder* holder = nullptr;

    Instantiation()
    {
        RegisterProbes();
        TypeRegistry::Instance().Add<Holder>();
        Journal::Reset();
        world.GetLog().SetQuiet(true);
        outside = &world.CreateObject("Outside");
        // Inert, so adding the probes below calls no Awake or OnEnable.
        rig = &world.CreateInertObject("Rig");
        left = &world.CreateInertObject("Left", &rig->GetTransform());
        right = &world.CreateInertObject("Right", &rig->GetTransform());
        left->AddComponent<Probe>();
        right->AddComponent<Probe>();
        holder = &rig->AddComponent<Holder>();
        // Both numbers differ from the default 0, so a copied field and one left at its default
        // can be told apart: the copy has Count 3 and Unlisted 0.
        holder->Count = 3;
        holder->Unlisted = 9;
        holder->Self = rig;
        holder->Sibling = right;
        holder->SiblingProbe = right->GetComponent<Probe>();
        holder->RootTransform = &rig->GetTransform();
        holder->Outside = outside;
        // The outside object stands between two inside ones, so the check covers the order of the
        // elements as well as the choice between remapping and keeping.
        holder->List = {left, outside, right};
        holder->Nested.Head.Object = left;
        holder->Nested.Head.Parts = {right->GetComponent<Probe>(), outside->GetComponent<Transform>()};
        // The second Link has no Parts, so an empty vector within a vector is copied too.
        holder->Nested.Tail = {Link{right, {left->GetComponent<Probe>()}}, Link{outside, {}}};
        holder->OnFire.Entries = {EventHookEntry{left->GetComponent<Probe>(), "Ping", {}, "Left"},
                                  EventHookEntry{right->GetComponent<Probe>(), "Ping", {}, "Right"}};
        // One unit to each side of the root; the placement test works out Left's world position
        // from this.
        left->GetTransform().SetLocalPosition({-1, 0, 0});
        right->GetTransform().SetLocalPosition({1, 0, 0});
    }
    ~Instantiation() override { Journal::Reset(); }
};

// Searches from the given parent's own Transform, so a test holding the copy gets the copy's child
// and not the template's child of the same name.
GameObject& ChildNamed(GameObject& parent, const char* name)
{
    Transform* found = parent.GetTransform().Find(name);
    EXPECT_NE(found, nullptr) << name;
    return found->GetGameObject();
}
} // namespace

TEST_F(Instantiation, ReferencesIntoTheTemplatePointIntoTheCopyAndOutsideOnesStay)
{
    GameObject& copy = world.Instantiate(*rig);
    GameObject& copyLeft = ChildNamed(copy, "Left");
    GameObject& copyRight = ChildNamed(copy, "Right");
    Holder* h = copy.GetComponent<Holder>();
    ASSERT_NE(h, nullptr);
    // Rules out that the template's own Holder came back, which would satisfy several of the
    // checks below.
    ASSERT_NE(h, holder);

    EXPECT_EQ(h->Count, 3);
    EXPECT_EQ(h->Unlisted, 0);
    EXPECT_EQ(h->Self.Get(), &copy);
    EXPECT_EQ(h->Sibling.Get(), &copyRight);
    EXPECT_EQ(h->SiblingProbe.Get(), copyRight.GetComponent<Probe>());
    EXPECT_EQ(h->RootTransform.Get(), &copy.GetTransform());
    EXPECT_EQ(h->Outside.Get(), outside);
    EXPECT_EQ(h->List, (std::vector<Ref<GameObject>>{&copyLeft, outside, &copyRight}));
    EXPECT_EQ(h->Nested.Head.Object.Get(), &copyLeft);
    // The sizes are asserted, not just expected, because the next lines index into the vectors.
    ASSERT_EQ(h->Nested.Head.Parts.size(), 2u);
    EXPECT_EQ(h->Nested.Head.Parts[0].Get(), copyRight.GetComponent<Probe>());
    EXPECT_EQ(h->Nested.Head.Parts[1].Get(), &outside->GetTransform());
    ASSERT_EQ(h->Nested.Tail.size(), 2u);
    EXPECT_EQ(h->Nested.Tail[0].Object.Get(), &copyRight);
    EXPECT_EQ(h->Nested.Tail[0].Parts[0].Get(), copyLeft.GetComponent<Probe>());
    EXPECT_EQ(h->Nested.Tail[1].Object.Get(), outside);

    // The template is untouched.
    EXPECT_EQ(holder->Self.Get(), rig);
    EXPECT_EQ(holder->Nested.Tail[0].Object.Get(), right);

    // The copy's hook calls the copy's probes.
    h->OnFire.Invoke();
    // One ping on each of the copy's probes and none on the template's Left shows that the hook's
    // targets were remapped, not shared.
    EXPECT_EQ(copyLeft.GetComponent<Probe>()->Pings, 1);
    EXPECT_EQ(copyRight.GetComponent<Probe>()->Pings, 1);
    EXPECT_EQ(left->GetComponent<Probe>()->Pings, 0);
}

TEST_F(Instantiation, CopyAwakensAndEnablesInTreeOrderWithTheWholeTreeActive)
{
    GameObject& copy = world.Instantiate(*rig);
    // Each probe is awakened and enabled before the next one, as with components added to a live
    // object. Holder writes no lines, so it does not appear.
    EXPECT_EQ(Journal::Lines(), (Lines{"Left.Awake", "Left.OnEnable", "Right.Awake", "Right.OnEnable"}));
    EXPECT_TRUE(copy.GetComponent<Holder>()->SawProbeBelowInAwake);
    EXPECT_TRUE(ChildNamed(copy, "Right").ActiveInHierarchy());
    EXPECT_FALSE(rig->ActiveInHierarchy()); // the template stays inert
    // The template's Holder was created first and still exists, but the search passes over it
    // because it is inert.
    EXPECT_EQ(world.FindObjectOfType<Holder>(), copy.GetComponent<Holder>());
}

TEST_F(Instantiation, InactiveOrDisabledPartsStaySoInTheCopy)
{
    right->SetActive(false);
    left->GetComponent<Probe>()->SetEnabled(false);
    GameObject& copy = world.Instantiate(*rig);
    // Right is inactive and gets nothing at all. Left is active but its probe is disabled, so it
    // gets Awake without OnEnable.
    EXPECT_EQ(Journal::Lines(), (Lines{"Left.Awake"}));
    EXPECT_FALSE(ChildNamed(copy, "Right").ActiveSelf());
    EXPECT_FALSE(ChildNamed(copy, "Left").GetComponent<Probe>()->IsEnabled());
}

TEST_F(Instantiation, PlacementInWorldSpaceUnderAParent)
{
    GameObject& holderObject = world.CreateObject("Level");
    holderObject.GetTransform().SetPosition({10, 0, 0});
    holderObject.GetTransform().SetEulerAngles({0, 0, 90});

    // Without a pose the copy keeps the template's local pose under the parent.
    rig->GetTransform().SetLocalPosition({0, 2, 0});
    GameObject& kept = world.Instantiate(*rig, &holderObject.GetTransform());
    EXPECT_EQ(kept.GetTransform().Parent(), &holderObject.GetTransform());
    EXPECT_TRUE(glm::all(glm::epsilonEqual(kept.GetTransform().LocalPosition(), glm::vec3(0, 2, 0), 1e-5f)));
    // The parent's quarter turn about Z takes the local (0, 2, 0) to (-2, 0, 0), and its position
    // adds (10, 0, 0), which gives (8, 0, 0).
    EXPECT_TRUE(glm::all(glm::epsilonEqual(kept.GetTransform().Position(), glm::vec3(8, 0, 0), 1e-5f)));

    // With a pose the copy's root is there in world space.
    const glm::quat turn = EulerDegreesToQuat({0, 90, 0});
    // The pose is meant in world space although a parent is given, so the parent's offset and turn
    // must be cancelled out in the copy's local pose.
    GameObject& placed = world.Instantiate(*rig, glm::vec3(1, 2, 3), turn, &holderObject.GetTransform());
    EXPECT_TRUE(glm::all(glm::epsilonEqual(placed.GetTransform().Position(), glm::vec3(1, 2, 3), 1e-5f)));
    // q and -q are the same rotation, so the dot product may come out as 1 or -1.
    EXPECT_NEAR(std::abs(glm::dot(placed.GetTransform().Rotation(), turn)), 1.0f, 1e-5f);
    // Its children follow: Left sits one unit along the copy's -X, which the turn maps to +Z.
    EXPECT_TRUE(glm::all(
        glm::epsilonEqual(ChildNamed(placed, "Left").GetTransform().Position(), glm::vec3(1, 2, 4), 1e-5f)));
}

TEST_F(Instantiation, CopyOfALiveObjectUnderItselfCopiesOnlyWhatWasThere)
{
    GameObject& live = world.Instantiate(*rig);
    // The copy becomes a child of the very object being copied. The source's children must be
    // settled before the copy is attached, or the copy would contain itself.
    GameObject& copy = world.Instantiate(live, &live.GetTransform());
    EXPECT_EQ(live.ChildCount(), 3); // Left, Right, and the copy
    EXPECT_EQ(copy.ChildCount(), 2);
    EXPECT_EQ(copy.GetComponent<Holder>()->Self.Get(), &copy);
}

TEST_F(Instantiation, ComponentOverloadReturnsTheCopysComponent)
{
    Probe& source = *right->GetComponent<Probe>();
    source.Pings = 4;
    // Takes a component but copies its whole object. No parent is given, so the copy stands
    // outside the inert Rig and is active, unlike its source.
    Probe& copied = world.Instantiate(source);
    EXPECT_NE(&copied, &source);
    EXPECT_EQ(copied.Pings, 4);
    EXPECT_EQ(copied.GetName(), "Right");
    EXPECT_TRUE(copied.IsActiveAndEnabled());
}

TEST_F(Instantiation, StaleReferenceInTheTemplateStaysEmptyInTheCopy)
{
    GameObject& doomed = world.CreateObject("Doomed");
    holder->Outside = &doomed;
    world.DestroyImmediate(doomed);
    // If the new object takes over the slot, a reference that compared slots alone would now find
    // Reuser. The copy's Outside must come out empty all the same.
    world.CreateObject("Reuser"); // may take the freed slot
    GameObject& copy = world.Instantiate(*rig);
    EXPECT_FALSE(copy.GetComponent<Holder>()->Outside);
}
