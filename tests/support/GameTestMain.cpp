// Shared main of the game's test programs: registers the component types once, then runs the tests.

#include "engine/assets/Resources.h"
#include "game/GameTypes.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    tether::RegisterAllTypes();
    tether::Resources::SetDefaultRoot(
        TETHER_ASSETS_DIR); // the repository's assets unless a test points elsewhere
    return RUN_ALL_TESTS();
}
