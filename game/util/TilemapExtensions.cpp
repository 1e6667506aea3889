/*
 * Counts tiles by passing an incrementing visitor to the header's scan.
 */
#include "game/util/TilemapExtensions.h"

namespace tether
{
int TilemapExtensions::GetNumberOfTiles(const Tilemap& tilemap)
{
    int count = 0;
    Scan(tilemap, [&](const TileBase&) { ++count; });
    return count;
}
} // namespace tether
