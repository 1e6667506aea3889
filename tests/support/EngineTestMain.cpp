// Shared main of the engine's test programs: registers the engine's component types once.

#include "engine/EngineTypes.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    tether::RegisterEngineTypes();
    return RUN_ALL_TESTS();
}
