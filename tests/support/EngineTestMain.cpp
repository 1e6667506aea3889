// Shared main of the engine's test programs: registers the engine's component types once.

#include "engine/EngineTypes.h"
#include "engine/assets/Resources.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    tether::RegisterEngineTypes();
    tether::Resources::SetDefaultRoot(
        TETHER_ASSETS_DIR); // the repository's assets unless a test points elsewhere
    return RUN_ALL_TESTS();
}
