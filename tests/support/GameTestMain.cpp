// Shared main of the game's test programs: registers the component types once, then runs the tests.

#include "game/GameTypes.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    tether::RegisterAllTypes();
    return RUN_ALL_TESTS();
}
