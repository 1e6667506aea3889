// Collection, vector and transform extensions: draws, rounding with and without hysteresis, children.

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/util/CollectionsExtensions.h"
#include "game/util/TransformExtensions.h"
#include "game/util/Vector3Extensions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <set>

using namespace tether;

// The index is both input and output: it names the position to leave out and comes back holding
// the position drawn, so passing the same variable again rules out an immediate repeat.
TEST(CollectionsExtensions, RandomOtherElementNeverRepeatsThePreviousPosition)
{
    Random random(3);
    const std::vector<char> one{'a'};
    // A lone element has no alternative, so it is returned even when its own position 0 is
    // excluded, and the index keeps whatever value it had, in range or not.
    for (int excluded : {0, 5, -1})
    {
        int index = excluded;
        EXPECT_EQ(CollectionsExtensions::RandomOtherElement(random, one, index), 'a');
        EXPECT_EQ(index, excluded);
    }

    const std::vector<char> two{'a', 'b'};
    int index = 0;
    // With two elements, excluding one leaves a single candidate, so the order is fixed whatever
    // the generator yields: index 0 gives b at 1, then 1 gives a at 0, and so on.
    for (char expected : {'b', 'a', 'b', 'a'})
    {
        EXPECT_EQ(CollectionsExtensions::RandomOtherElement(random, two, index), expected);
        EXPECT_EQ(two[static_cast<std::size_t>(index)], expected);
    }

    const std::vector<int> three{0, 1, 2};
    std::set<int> seen;
    for (int i = 0; i < 100; ++i)
    {
        // Declared inside the loop because each call overwrites it; a variable kept across passes
        // would exclude the previous draw.
        int fresh = -1; // excludes nothing
        seen.insert(CollectionsExtensions::RandomOtherElement(random, three, fresh));
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST(CollectionsExtensions, ShufflePermutesInPlaceWithOneDrawPerElementButOne)
{
    Random random(11);
    // Seeded like the first generator, so the two stay in step only while both consume the same
    // draws. Comparing their next values therefore shows how many draws a shuffle took.
    Random reference(11);
    std::vector<int> empty;
    std::vector<int> single{7};
    EXPECT_EQ(&CollectionsExtensions::Shuffle(random, empty), &empty);
    CollectionsExtensions::Shuffle(random, single);
    EXPECT_EQ(single, std::vector<int>{7});
    EXPECT_EQ(random.NextUInt(), reference.NextUInt()); // no draw was made

    std::vector<int> list{1, 2, 3, 4, 5};
    CollectionsExtensions::Shuffle(random, list);
    // Repeats the draws expected for five elements, with bounds 5, 4, 3 and 2; the last remaining
    // element needs none.
    for (int bound = 5; bound >= 2; --bound)
        reference.Range(0, bound);
    EXPECT_EQ(random.NextUInt(), reference.NextUInt()); // exactly four draws
    std::vector<int> sorted = list;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(CollectionsExtensions, RandomElementsStayInsideTheirLimits)
{
    Random random(5);
    const std::vector<int> table{10, 20, 30, 40};
    const std::list<int> listed{1, 2, 3};
    for (int i = 0; i < 200; ++i)
    {
        // The limit counts elements from the front: 2 leaves only 10 and 20.
        EXPECT_LT(CollectionsExtensions::RandomElementLimited(random, table, 2), 30);
        // This overload excludes by value. The 99 matches nothing but still counts as an entry:
        // three entries against four elements stay below the guard.
        EXPECT_NE(CollectionsExtensions::RandomElementLimited(random, table, std::vector<int>{20, 30, 99}),
                  20);
        // A std::list cannot be indexed, so this covers containers that have to be walked to the
        // drawn element.
        const int fromList = CollectionsExtensions::RandomElement(random, listed);
        EXPECT_TRUE(fromList >= 1 && fromList <= 3);
    }
    std::vector<int> filled(3, 0);
    CollectionsExtensions::FillWith(filled, 9);
    EXPECT_EQ(filled, (std::vector<int>{9, 9, 9}));
}

TEST(CollectionsExtensions, ExcludedListsThatLeaveNothingToDrawFailWithTheGuardMessage)
{
    Random random(1);
    struct Case
    {
        std::vector<int> table;
        std::vector<int> excluded;
    };
    const Case cases[] = {
        {{1, 2}, {8, 9}},       // counts only: none of the excluded entries occurs in the table
        {{1, 1, 2, 2}, {1, 2}}, // fewer entries than elements, but every distinct element is excluded
        {{}, {}},               // nothing to draw from at all
    };
    for (const Case& c : cases)
    {
        // Caught by hand because EXPECT_THROW checks only the exception type, and the message
        // matters here too.
        try
        {
            CollectionsExtensions::RandomElementLimited(random, c.table, c.excluded);
            ADD_FAILURE() << "no error for a table of " << c.table.size() << " elements";
        }
        catch (const RandomChoiceError& error)
        {
            EXPECT_STREQ(error.what(), CollectionsExtensions::kTooManyExcluded);
        }
    }
    // One element left out of the cover: it is the only one ever drawn.
    const std::vector<int> table{1, 1, 2, 3};
    // Both copies of 1 go with the single entry for it, so two entries remove three of the four
    // elements.
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(CollectionsExtensions::RandomElementLimited(random, table, std::vector<int>{1, 2}), 3);
}

TEST(CollectionsExtensions, RandomChoicesFromAnEmptyCollectionThrowInsteadOfReadingOutOfBounds)
{
    Random random(1);
    const std::vector<int> empty;
    int index = -1;
    EXPECT_THROW(CollectionsExtensions::RandomOtherElement(random, empty, index), RandomChoiceError);
    // The failed call leaves the caller's index as it was.
    EXPECT_EQ(index, -1);
    EXPECT_THROW(CollectionsExtensions::RandomElement(random, empty), RandomChoiceError);
    EXPECT_THROW(CollectionsExtensions::RandomElementLimited(random, empty, 1), RandomChoiceError);
    // A limit beyond the size is an error, not clamped to the two elements present.
    EXPECT_THROW(CollectionsExtensions::RandomElementLimited(random, std::vector<int>{1, 2}, 3),
                 RandomChoiceError);
}

TEST(Vector3Extensions, RoundingGoesHalvesToEven)
{
    // 0.5 and 1.5 lie equally far from their neighbours, yet go to 0 and 2: the even one wins,
    // also below zero, where -2.5 gives -2.
    EXPECT_EQ(Vector3Extensions::RoundVector3ToInt({0.5f, 1.5f, -2.5f}), glm::ivec3(0, 2, -2));
    EXPECT_EQ(Vector3Extensions::RoundVector3ToInt({2.5f, -0.5f, 3.49f}), glm::ivec3(2, 0, 3));
    EXPECT_EQ(Vector3Extensions::RoundVector3ToInt({-1.5f, 0.51f, 7.0f}), glm::ivec3(-2, 1, 7));
}

// The expected cells match moving the value by the margin towards the previous cell before
// rounding: 0.6 becomes 0.4 and stays at 0, while 0.75 becomes 0.55 and reaches 1. The pull also
// applies across several cells: 2.6 becomes 2.4 and lands in 2, not 3.
TEST(Vector3Extensions, RoundingWithMinOffsetLeavesTheCellOnlyPastTheMargin)
{
    struct Case
    {
        float x;
        int expectedX;
    };
    // Previous cell x = 0 (and z = 5), minOffset 0.2; y always rounds plainly.
    const Case cases[] = {{0.6f, 0}, {0.75f, 1}, {-0.6f, 0}, {-0.75f, -1}, {0.3f, 0}, {2.6f, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        const glm::ivec3 cell =
            Vector3Extensions::RoundVector3ToIntWithMinOffset({c.x, 2.5f, 5.0f + c.x}, {0, 9, 5}, 0.2f);
        // The previous y of 9 has no influence: 2.5 rounds to the even 2. z repeats the x case
        // around its own previous cell, 5.
        EXPECT_EQ(cell, glm::ivec3(c.expectedX, 2, 5 + c.expectedX));
    }
}

TEST(Vector3Extensions, NoYAndRandomFromARange)
{
    EXPECT_EQ(Vector3Extensions::noY({3, 9, 4}), glm::vec3(3, 0, 4));
    // Nothing is left once y is dropped; the result is the zero vector instead of a division by
    // zero length.
    EXPECT_EQ(Vector3Extensions::noYnormalized({0, 7, 0}), glm::vec3(0));
    // y goes before the length is taken: (3, 0, 4) has length 5, hence 0.6 and 0.8.
    const glm::vec3 flat = Vector3Extensions::noYnormalized({3, 9, 4});
    EXPECT_NEAR(flat.x, 0.6f, 1e-6f);
    EXPECT_EQ(flat.y, 0.0f);
    EXPECT_NEAR(flat.z, 0.8f, 1e-6f);

    Random random(2);
    // Equal bounds are a valid range and give that bound.
    EXPECT_EQ(Vector3Extensions::Random(random, {3, 3}), 3.0f);
    for (int i = 0; i < 100; ++i)
    {
        const float v = Vector3Extensions::Random(random, {2, 5});
        EXPECT_TRUE(v >= 2.0f && v <= 5.0f) << v;
    }
}

TEST(TransformExtensions, FirstLevelChildrenAndDestroyingThem)
{
    World world;
    GameObject& parent = world.CreateObject("Parent");
    Transform& root = parent.GetTransform();
    GameObject& a = world.CreateObject("A", &root);
    // A grandchild, which the first-level lists below must not contain.
    world.CreateObject("A1", &a.GetTransform());
    GameObject& b = world.CreateObject("B", &root);
    b.SetActive(false);
    world.CreateObject("C", &root);

    auto names = [](const std::vector<Transform*>& list)
    {
        std::vector<std::string> result;
        for (Transform* t : list)
            result.push_back(t->GetName());
        return result;
    };
    // The flag decides whether inactive children are included; the order is that of the siblings.
    EXPECT_EQ(names(TransformExtensions::QV_GetFirstLevelChildren(root, false)),
              (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(names(TransformExtensions::QV_GetFirstLevelChildren(root, true)),
              (std::vector<std::string>{"A", "B", "C"}));

    root.SetPosition({1, 2, 3});
    EXPECT_EQ(TransformExtensions::positionNoY(root), glm::vec3(1, 0, 3));

    Transform& lone = world.CreateObject("Lone").GetTransform();
    // A transform without children is accepted, and the same transform is returned for chaining.
    EXPECT_EQ(&TransformEx::QV_DestroyAllChildren(lone), &lone);

    EXPECT_EQ(&TransformEx::QV_DestroyAllChildren(root), &root);
    EXPECT_EQ(root.ChildCount(), 3); // until the end of the frame
    // Destruction is deferred, so a frame has to run before the children leave the hierarchy.
    world.Frame(1.0f / 60.0f);
    EXPECT_EQ(root.ChildCount(), 0);

    world.CreateObject("D", &root).SetActive(false);
    world.CreateObject("E", &root);
    // The immediate variant needs no frame and takes the inactive D along with the active E.
    TransformEx::QV_DestroyImmediateAllChildren(root);
    EXPECT_EQ(root.ChildCount(), 0);

    parent.SetActive(false);
    world.CreateObject("F", &root);
    // F was never deactivated itself; it is left out because its parent is inactive, so the filter
    // looks at the state in the hierarchy, not at the child's own flag.
    EXPECT_TRUE(TransformExtensions::QV_GetFirstLevelChildren(root, false).empty());
}
