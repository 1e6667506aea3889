// The aim guide's arc: the first points agree with the flight the launch then gives, computing it moves
// nothing, and the setting is kept in the preferences file.

#include "game/player/AimGuide.h"

#include "engine/platform/Storage.h"
#include "game/player/RigFixture.h"
#include "game/tools/StateHash.h"

#include <gtest/gtest.h>

#include <vector>

namespace tether::test
{
namespace
{
const glm::vec2 kAnchor(0.0f, 1.0f);

struct AimCase
{
    const char* name;
    SpecialAreaType anchorArea;
    glm::vec2 pull; // where the held ball is dragged, from the anchor
};

class AimGuideTest : public RigFixture, public ::testing::WithParamInterface<AimCase>
{
};
} // namespace

TEST_P(AimGuideTest, ArcFollowsTheFlightTheReleaseGivesAndMovesNothing)
{
    const AimCase& c = GetParam();
    BoxCollider* area = nullptr;
    if (c.anchorArea != SpecialAreaType::None)
        area = &AddWall("Area", kAnchor, glm::vec2(1.0f), c.anchorArea);
    PlaceBall(*left, kAnchor, true);
    PlaceBall(*right, kAnchor - glm::vec2(0.0f, 1.0f), false);
    Frame();
    if (area)
    {
        // The anchor sticks on the area so that its kind is recorded, as in play.
        rig->TryStickToWall(*area, *left);
        Frames(20);
        ASSERT_EQ(rig->TouchingAreaTypeOf(*left), c.anchorArea);
    }
    EXPECT_TRUE(AimGuide::PredictFlight(*rig, 10, kFrame).empty()) << "no ball held: no arc";

    Grab(*right);
    DragTo(kAnchor + c.pull);
    const std::uint64_t before = HashGameState(world);
    const std::vector<glm::vec3> arc = AimGuide::PredictFlight(*rig, 12, world.GetTime().FixedDeltaTime);
    EXPECT_EQ(HashGameState(world), before) << "computing the arc changes no body";
    ASSERT_EQ(arc.size(), 12u);

    Release(); // the release frame's step still holds the ball; the throw comes in its update
    for (std::size_t step = 0; step < arc.size(); ++step)
    {
        Frame(); // one physics step a frame
        SCOPED_TRACE(step);
        EXPECT_LT(glm::distance(right->Position(), arc[step]), 0.02f + 0.01f * static_cast<float>(step));
    }
    EXPECT_GT(glm::distance(arc.front(), arc.back()), 0.3f) << "the arc shows a real stretch of flight";
}

INSTANTIATE_TEST_SUITE_P(Throws, AimGuideTest,
                         ::testing::Values(AimCase{"ShortPullOnAWall", SpecialAreaType::None, {0.3f, -0.8f}},
                                           AimCase{"LongPull", SpecialAreaType::None, {-1.0f, -2.5f}},
                                           AimCase{"Booster", SpecialAreaType::Booster, {0.5f, -1.5f}},
                                           AimCase{"Yardstick", SpecialAreaType::Finish, {0.0f, -1.5f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RigFixture, AimGuideSettingIsOnByDefaultAndKeptInThePreferences)
{
    EXPECT_TRUE(AimGuide::IsOn(world));
    AimGuide::SetOn(world, false);
    EXPECT_FALSE(AimGuide::IsOn(world));
    game.Flush(); // another World's Storage does not wait for this one's writes
    World second(2);
    second.GetLog().SetQuiet(true);
    second.GetSystem<Storage>().SetDataDirectory(game.dir);
    EXPECT_FALSE(AimGuide::IsOn(second)) << "written to the preferences file";
}
} // namespace tether::test
