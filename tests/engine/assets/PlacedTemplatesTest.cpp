// Templates placed inside scenes and templates: the placed tree built in place with its own references
// pointing into it, the placement's keys and overrides on top, references of the including file into the
// placed objects, and the loop of a template that places itself.
//
// Fixtures (tests/data/assets): templates/Piece.json (a Kitchen wired to its child "Inner", two Receivers
// on its root), templates/BigPiece.json (a Piece placed with overrides as a whole template),
// scenes/placed.json (a Piece and a BigPiece placed in one room), templates/LoopA.json, LoopB.json and
// Self.json (loops). Bad placements are rows of the BadAssetFile table in SceneLoadingTest.cpp.

#include "AssetTestTypes.h"
#include "engine/assets/LoadError.h"
#include "engine/assets/Resources.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

using namespace tether;
using namespace tether::assettest;

using PlacedTemplates = AssetsTest;

TEST_F(PlacedTemplates, PlacementBuildsTheTemplateWithItsOwnWiringAndTheOverridesOnTop)
{
    GameObject& room = Resources::LoadScene(world, "placed");
    ASSERT_EQ(room.ChildCount(), 2);
    GameObject& left = room.Child(0);
    GameObject& right = room.Child(1);
    ASSERT_EQ(right.ChildCount(), 2);
    GameObject& rightInner = right.Child(0);
    EXPECT_EQ(left.GetName(), "Left");
    EXPECT_EQ(right.GetName(), "Right"); // over BigPiece's own name
    EXPECT_EQ(rightInner.GetName(), "Inner");
    EXPECT_EQ(right.Child(1).GetName(), "Extra"); // an extra child comes after the template's own

    // Pose: the placement's keys replace the template root's; a key it leaves out keeps the template's.
    EXPECT_EQ(left.GetTransform().LocalPosition(), glm::vec3(-2, 0, 0));
    EXPECT_EQ(left.GetTransform().LocalScale(), glm::vec3(1));
    EXPECT_EQ(right.GetTransform().LocalPosition(), glm::vec3(0, 1, 0)); // Piece's, through BigPiece
    EXPECT_EQ(right.GetTransform().LocalScale(), glm::vec3(2));          // over BigPiece's 3
    EXPECT_NEAR(std::abs(glm::dot(right.GetTransform().LocalRotation(), EulerDegreesToQuat({0, 90, 0}))),
                1.0f, 1e-5f);
    EXPECT_EQ(rightInner.GetTransform().LocalPosition(), glm::vec3(0, 3, 0)); // an object override
    EXPECT_EQ(rightInner.GetTag(), "Respawn");
    EXPECT_EQ(left.Child(0).GetTag(), "Untagged");

    // Each placement's references point into its own copy, as Instantiate remaps them.
    for (GameObject* piece : {&left, &right})
    {
        SCOPED_TRACE(piece->GetName());
        Kitchen* kitchen = piece->GetComponent<Kitchen>();
        ASSERT_NE(kitchen, nullptr);
        GameObject& inner = piece->Child(0);
        EXPECT_EQ(kitchen->Target.Get(), &inner);
        EXPECT_EQ(kitchen->Listener.Get(), inner.GetComponent<Receiver>());
        EXPECT_EQ(kitchen->Joint.Anchor.Get(), &inner); // kept by a struct override that sets Stiffness only
        EXPECT_TRUE(kitchen->AwakeSawTarget);
        kitchen->OnFire.Invoke();
        EXPECT_EQ(inner.GetComponent<Receiver>()->Hits, 1);
    }

    // Fields: the template's, then each level of placement over it, outermost last.
    const Kitchen* leftKitchen = left.GetComponent<Kitchen>();
    const Kitchen* rightKitchen = right.GetComponent<Kitchen>();
    EXPECT_EQ(leftKitchen->Label, "piece");
    EXPECT_FLOAT_EQ(leftKitchen->Speed, 1.5f);
    EXPECT_FLOAT_EQ(leftKitchen->Joint.Stiffness, 2.0f);
    EXPECT_EQ(leftKitchen->Self.Get(), &left);
    EXPECT_EQ(rightKitchen->Label, "right");
    EXPECT_FLOAT_EQ(rightKitchen->Speed, 4.0f); // BigPiece's
    EXPECT_EQ(rightKitchen->Count, 7);          // BigPiece's
    EXPECT_FLOAT_EQ(rightKitchen->Joint.Stiffness, 5.0f);
    EXPECT_EQ(rightKitchen->Self.Get(), &room); // an override's path is one of the including file

    // "index" picks the second of two Receivers.
    const std::vector<Receiver*> receivers = right.GetComponents<Receiver>();
    ASSERT_EQ(receivers.size(), 2u);
    EXPECT_TRUE(receivers[0]->IsEnabled());
    EXPECT_FALSE(receivers[1]->IsEnabled());
    EXPECT_EQ(receivers[1]->Enables, 0);

    // The including file's references reach into the placed objects by path.
    const Kitchen* roomKitchen = room.GetComponent<Kitchen>();
    EXPECT_EQ(roomKitchen->Target.Get(), &left.Child(0));
    EXPECT_EQ(roomKitchen->Listener.Get(), rightInner.GetComponent<Receiver>());
    ASSERT_EQ(roomKitchen->Links.size(), 2u);
    EXPECT_EQ(roomKitchen->Links[0].Get(), &left);
    EXPECT_EQ(roomKitchen->Links[1].Get(), &right.Child(1));
}

TEST_F(PlacedTemplates, PlacementsAreCopiesOfTheWorldsTemplateAndLeaveItAsRead)
{
    // Two loads of a room that places Piece and BigPiece with overrides: each placement is a copy of the
    // World's template, which the overrides of a copy never reach.
    GameObject& first = Resources::LoadScene(world, "placed");
    GameObject& second = Resources::LoadScene(world, "placed");
    GameObject& piece = Resources::LoadTemplate(world, "Piece");
    GameObject& big = Resources::LoadTemplate(world, "BigPiece");
    for (GameObject* room : {&first, &second})
    {
        EXPECT_NE(&room->Child(0), &piece);
        EXPECT_NE(&room->Child(1), &big);
        EXPECT_EQ(room->Child(1).GetComponent<Kitchen>()->Label, "right");
        EXPECT_FALSE(room->Child(1).GetComponents<Receiver>()[1]->IsEnabled());
        EXPECT_EQ(room->Child(1).Child(0).GetTransform().LocalPosition(), glm::vec3(0, 3, 0));
    }
    EXPECT_EQ(big.GetName(), "BigPiece");
    EXPECT_EQ(big.GetComponent<Kitchen>()->Label, "piece");
    EXPECT_TRUE(big.GetComponents<Receiver>()[1]->IsEnabled());
    EXPECT_EQ(big.Child(0).GetTransform().LocalPosition(), glm::vec3(1, 0, 0));
    EXPECT_EQ(big.ChildCount(), 1);                               // the room's extra child went to the copy
    EXPECT_EQ(piece.GetComponent<Kitchen>()->Self.Get(), &piece); // its wiring points into itself
    EXPECT_TRUE(piece.IsInert());
}

TEST_F(PlacedTemplates, TemplateMadeOfPlacementsCopiesLikeAnyTemplate)
{
    GameObject& big = Resources::LoadTemplate(world, "BigPiece");
    EXPECT_TRUE(big.IsInert());
    EXPECT_FALSE(big.GetComponent<Kitchen>()->Awoke);

    GameObject& copy = InstantiateTemplate(world, TemplateRef{"BigPiece"});
    const Kitchen* kitchen = copy.GetComponent<Kitchen>();
    EXPECT_TRUE(kitchen->Awoke);
    EXPECT_EQ(kitchen->Target.Get(), &copy.Child(0));
    EXPECT_EQ(kitchen->Self.Get(), &copy);
    EXPECT_EQ(kitchen->Count, 7);
    EXPECT_EQ(copy.GetTransform().LocalScale(), glm::vec3(3));
}

TEST_F(PlacedTemplates, TemplateThatPlacesItselfFailsNamingTheLoop)
{
    struct Case
    {
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {"Self",
         "templates/Self.json: /children/1/template: template \"Self\" includes itself (Self -> Self)"},
        {"LoopA", "templates/LoopB.json: /children/0/children/0/template: template \"LoopA\" includes itself "
                  "(LoopA -> LoopB -> LoopA)"},
        {"LoopB", "templates/LoopA.json: /children/0/template: template \"LoopB\" includes itself "
                  "(LoopB -> LoopA -> LoopB)"},
    };
    for (const Case& loop : cases)
    {
        SCOPED_TRACE(loop.name);
        try
        {
            Resources::LoadTemplate(world, loop.name);
            ADD_FAILURE() << "expected a LoadError";
        }
        catch (const LoadError& error)
        {
            EXPECT_STREQ(error.what(), loop.message);
        }
        EXPECT_TRUE(world.RootObjects().empty()); // Self's first placement, made before the loop, is gone
    }
}
