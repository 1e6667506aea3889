#pragma once
// Scans of a tile map's bounds: rows y from the origin up in the outer loop, columns x in the inner one,
// always at z = 0.

#include "engine/assets/Tilemap.h"

#include <vector>

namespace tether
{
class TilemapExtensions
{
public:
    // The tiles of type T (T itself or a kind derived from it) in scan order; empty cells and other kinds
    // are skipped.
    template <class T> static std::vector<const T*> GetTiles(const Tilemap& tilemap)
    {
        std::vector<const T*> tiles;
        Scan(tilemap,
             [&](const TileBase& tile)
             {
                 if (const T* typed = dynamic_cast<const T*>(&tile))
                     tiles.push_back(typed);
             });
        return tiles;
    }
    // The number of non-empty cells in the bounds.
    static int GetNumberOfTiles(const Tilemap& tilemap);

private:
    template <class F> static void Scan(const Tilemap& tilemap, F&& visit)
    {
        const CellIndex origin = tilemap.OriginCell();
        const CellIndex size = tilemap.SizeCells();
        for (int y = origin.y; y < origin.y + size.y; ++y)
            for (int x = origin.x; x < origin.x + size.x; ++x)
                if (const TileBase* tile = tilemap.GetTile(CellIndex{x, y, 0}))
                    visit(*tile);
    }
};
} // namespace tether
