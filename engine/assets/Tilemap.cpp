/*
 * Turns the authored palette and cell list into a sparse map from cell to tile. Awake runs Build,
 * which makes one tile object per palette entry and then places the cells through SetTile, the
 * same path later edits take. The map holds plain pointers into the palette's tiles, so both are
 * rebuilt together.
 */
#include "engine/assets/Tilemap.h"

#include "engine/core/World.h"

#include <cmath>

namespace tether
{
namespace
{
int Cell(float v)
{
    // Rounds to the nearest integer, so 2.9999 gives 3 where a plain cast would give 2; halves go
    // away from zero.
    return static_cast<int>(std::lround(v));
}
CellIndex ToCell(const glm::vec3& v)
{
    return CellIndex{Cell(v.x), Cell(v.y), Cell(v.z)};
}
} // namespace

void TilePaletteEntry::Describe(Fields<TilePaletteEntry>& fields)
{
    fields.Add("Name", &TilePaletteEntry::Name);
    fields.Add("Kind", &TilePaletteEntry::Kind);
}

void TileCell::Describe(Fields<TileCell>& fields)
{
    fields.Add("Cell", &TileCell::Cell);
    fields.Add("Tile", &TileCell::Tile);
}

void Tilemap::Describe(Fields<Tilemap>& fields)
{
    fields.Add("Origin", &Tilemap::Origin);
    fields.Add("Size", &Tilemap::Size);
    fields.Add("Palette", &Tilemap::Palette);
    fields.Add("Cells", &Tilemap::Cells);
}

CellIndex Tilemap::OriginCell() const
{
    return ToCell(Origin);
}

CellIndex Tilemap::SizeCells() const
{
    return ToCell(Size);
}

void Tilemap::Awake()
{
    Build();
}

void Tilemap::Build()
{
    _tiles.clear();
    _cells.clear();
    for (const TilePaletteEntry& entry : Palette)
    {
        if (entry.Kind == TileKind::AnimatedTile)
            _tiles.push_back(std::make_unique<AnimatedTile>(entry.Name));
        else
            _tiles.push_back(std::make_unique<Tile>(entry.Name));
    }
    // Runs after the palette loop because SetTile looks names up in _tiles. An unknown name is
    // logged and its cell skipped; when a cell is listed twice, the later entry wins.
    for (const TileCell& cell : Cells)
        if (!SetTile(ToCell(cell.Cell), cell.Tile))
            GetWorld().GetLog().Error("Tilemap {}: cell tile \"{}\" is not in the palette", GetName(),
                                      cell.Tile);
}

const TileBase* Tilemap::Find(const std::string& name) const
{
    // If palette entries share a name, the first one is used.
    for (const auto& tile : _tiles)
        if (tile->Name == name)
            return tile.get();
    return nullptr;
}

const TileBase* Tilemap::GetTile(CellIndex cell) const
{
    const auto found = _cells.find(cell);
    return found == _cells.end() ? nullptr : found->second;
}

bool Tilemap::SetTile(CellIndex cell, const std::string& tileName)
{
    if (tileName.empty())
    {
        // Empty cells have no map entry, so clearing one that is already empty also succeeds.
        _cells.erase(cell);
        return true;
    }
    const TileBase* tile = Find(tileName);
    if (!tile)
        return false;
    _cells[cell] = tile;
    return true;
}
} // namespace tether
