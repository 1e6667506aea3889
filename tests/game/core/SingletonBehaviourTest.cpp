// SingletonBehaviour: finds the active instance, creates one emergency object when there is none, and
// searches again once the cached one is gone.

#include "game/core/SingletonBehaviour.h"

#include <gtest/gtest.h>

using namespace tether;

namespace
{
class Oracle final : public SingletonBehaviour<Oracle>
{
    TETHER_COMPONENT(Oracle)
};

// Looks at root objects only, so one nested under a parent is not counted even when its name
// matches.
int CountObjectsNamed(World& world, const std::string& name)
{
    int count = 0;
    for (GameObject* root : world.RootObjects())
        count += root->GetName() == name;
    return count;
}
} // namespace

TEST(SingletonBehaviour, CreatesOneEmergencyObjectWhenNoneIsInTheScene)
{
    World world;
    Oracle& first = Oracle::Instance(world);
    EXPECT_EQ(first.GetGameObject().GetName(), "Oracle_EMERGENCY_SINGLETON");
    // The same address shows that the second call returned the object the first one made; the
    // counts by name and by type below rule out a spare.
    EXPECT_EQ(&Oracle::Instance(world), &first);
    EXPECT_EQ(CountObjectsNamed(world, "Oracle_EMERGENCY_SINGLETON"), 1);
    EXPECT_EQ(world.FindObjectsOfType<Oracle>().size(), 1u);
}

TEST(SingletonBehaviour, FindsTheActiveInstanceAndSearchesAgainOnceItIsGone)
{
    World world;
    GameObject& inactive = world.CreateObject("Asleep");
    inactive.AddComponent<Oracle>();
    inactive.SetActive(false);
    Oracle& placed = world.CreateObject("Placed").AddComponent<Oracle>();
    EXPECT_EQ(&Oracle::Instance(world), &placed); // inactive ones are not found

    world.Destroy(placed.GetGameObject());
    // A frame runs between the destruction and the next search, so the search meets a world
    // without the old instance.
    world.Frame(1.0f / 60.0f);
    // With an instance active again, the search has to find it before an emergency object is
    // considered; the name tells the two apart.
    inactive.SetActive(true);
    EXPECT_EQ(Oracle::Instance(world).GetGameObject().GetName(), "Asleep");

    world.Destroy(inactive);
    world.Frame(1.0f / 60.0f);
    EXPECT_EQ(Oracle::Instance(world).GetGameObject().GetName(), "Oracle_EMERGENCY_SINGLETON");
}

TEST(SingletonBehaviour, AnInstanceOfAnotherWorldIsNotReturned)
{
    World one;
    World two;
    Oracle& first = Oracle::Instance(one);
    Oracle& second = Oracle::Instance(two);
    EXPECT_NE(&first, &second);
    EXPECT_EQ(&second.GetWorld(), &two);
    // Asked again after the lookup in the second world, which must not have replaced what the
    // first world gets.
    EXPECT_EQ(&Oracle::Instance(one), &first);
}
