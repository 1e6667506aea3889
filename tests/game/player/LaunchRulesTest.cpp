// The rig's shared rules on their own: which area takes which ball, how a wall collider reads as an area,
// and which stick opens the yardstick. The launch impulse, the anchor's areas and the leash are checked
// through the rig in LaunchTest and HoldTest.

#include "game/player/LaunchRules.h"

#include "engine/physics/BoxCollider.h"
#include "game/core/GameTestWorld.h"
#include "game/core/NameTables.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace tether;
using namespace tether::test;

namespace
{
struct TakesCase
{
    SpecialAreaType area;
    bool takesLeft;
    bool takesRight;
};

TEST(LaunchRules, EachAreaKindTakesTheBallsItAllows)
{
    const TakesCase cases[] = {
        {SpecialAreaType::None, true, true},        {SpecialAreaType::LeftOnly, true, false},
        {SpecialAreaType::RightOnly, false, true},  {SpecialAreaType::Booster, true, true},
        {SpecialAreaType::NonSticky, false, false}, {SpecialAreaType::Lose, true, true},
        {SpecialAreaType::Finish, true, true},
    };
    for (const TakesCase& c : cases)
    {
        SCOPED_TRACE(EnumName(c.area));
        EXPECT_EQ(LaunchRules::AreaTakesBall(c.area, RigBall::Left), c.takesLeft);
        EXPECT_EQ(LaunchRules::AreaTakesBall(c.area, RigBall::Right), c.takesRight);
    }
}

TEST(LaunchRules, OnlyTheFinishDuringGameplayOpensTheYardstick)
{
    for (const auto& [areaName, area] : EnumInfoOf<SpecialAreaType>().members)
        for (const auto& [stateName, state] : EnumInfoOf<GameState>().members)
        {
            SCOPED_TRACE(areaName + " in " + stateName);
            const bool expected = static_cast<SpecialAreaType>(area) == SpecialAreaType::Finish &&
                                  static_cast<GameState>(state) == GameState::Gameplay;
            EXPECT_EQ(LaunchRules::OpensYardstick(static_cast<SpecialAreaType>(area),
                                                  static_cast<GameState>(state)),
                      expected);
        }
}

struct KindCase
{
    const char* name;
    bool tagged;                         // tagged "SpecialArea"
    std::optional<SpecialAreaType> area; // the SpecialArea on the wall's object; none: no component
    SpecialAreaType expected;
};

// Both the tag and the component make an area: either alone leaves a plain wall.
TEST(LaunchRules, WallReadsAsAnAreaOnlyWithBothTagAndComponent)
{
    const KindCase cases[] = {
        {"PlainWall", false, std::nullopt, SpecialAreaType::None},
        {"TaggedWithoutComponent", true, std::nullopt, SpecialAreaType::None},
        {"ComponentWithoutTag", false, SpecialAreaType::NonSticky, SpecialAreaType::None},
        {"TaggedNonSticky", true, SpecialAreaType::NonSticky, SpecialAreaType::NonSticky},
        {"TaggedFinish", true, SpecialAreaType::Finish, SpecialAreaType::Finish},
    };
    GameTestWorld scene;
    for (const KindCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& object = scene.world.CreateInertObject(c.name);
        if (c.tagged)
            object.SetTag(game::Tags::SPECIAL_AREA);
        if (c.area)
            object.AddComponent<SpecialArea>().Type = *c.area;
        const BoxCollider& wall = object.AddComponent<BoxCollider>();
        scene.world.Activate(object);
        EXPECT_EQ(LaunchRules::AreaKindOf(wall), c.expected);
    }
}
} // namespace
