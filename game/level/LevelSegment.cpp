/*
 * Binds the segment's fields to their names in template files; LevelGenerator uses the same name
 * when it reports a bad SegmentHeight.
 */
#include "game/level/LevelSegment.h"

namespace tether
{
void LevelSegment::Describe(Fields<LevelSegment>& fields)
{
    fields.Add("Difficulty", &LevelSegment::Difficulty);
    fields.Add("InvisibleWalls", &LevelSegment::InvisibleWalls);
    fields.Add("Variants", &LevelSegment::Variants);
    fields.Add("SegmentHeight", &LevelSegment::SegmentHeight);
    fields.Add("EndXOffset", &LevelSegment::EndXOffset);
}
} // namespace tether
