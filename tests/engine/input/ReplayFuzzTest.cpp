// Bounded fuzz of the replay reader: a few thousand seeded mutations of a real recording. Each one either
// reads (and then plays) or is refused with one readable line naming the file and the line.

#include "engine/input/ReplayInput.h"
#include "support/FuzzMutations.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace tether;

TEST(ReplayFuzz, EveryMutatedRecordingReadsOrFailsWithOneReadableLine)
{
    std::ifstream in(std::string(TETHER_TEST_DATA_DIR) + "/replays/level1.rec", std::ios::binary);
    std::ostringstream original;
    original << in.rdbuf();
    ASSERT_FALSE(original.str().empty());

    fuzz::Mutator mutator(0x7e7e4e21);
    int read = 0, refused = 0;
    for (int i = 0; i < 3000; ++i)
    {
        const std::string text = mutator.Mutate(original.str());
        SCOPED_TRACE(::testing::Message() << "case " << i << ", mutation kind " << mutator.kind());
        std::string error;
        std::unique_ptr<ReplayInput> replay = ReplayInput::Parse(text, "level1.rec", error);
        if (replay)
        {
            ++read;
            for (std::int64_t frame = 1; frame < 400; frame += 7)
                replay->Next(frame); // plays: every frame gives a pointer state
            continue;
        }
        ++refused;
        EXPECT_TRUE(error.starts_with("level1.rec:")) << error;
        EXPECT_TRUE(fuzz::IsOneReadableLine(error)) << error;
        EXPECT_LT(error.size(), 300u) << error;
    }
    // Both outcomes are exercised (a mutation in a comment or a number's digits still reads).
    EXPECT_GT(read, 0);
    EXPECT_GT(refused, 0);
}
