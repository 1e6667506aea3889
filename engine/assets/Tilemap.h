#pragma once
// A grid of cells, each empty or holding a tile, with bounds (an origin cell and a size in cells). Tiles
// are shared objects of a palette, typed by kind, so a scan can pick one kind out. Cells are integer
// (x, y, z) coordinates; authored maps are flat (z = 0).
//
//     {"type": "Tilemap", "Origin": [0, 0, 0], "Size": [4, 2, 1],
//      "Palette": [{"Name": "Stone", "Kind": "Tile"}, {"Name": "Water", "Kind": "AnimatedTile"}],
//      "Cells": [{"Cell": [0, 0, 0], "Tile": "Stone"}, {"Cell": [3, 1, 0], "Tile": "Water"}]}

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace tether
{
TETHER_ENUM(TileKind, std::int32_t, Tile, AnimatedTile)

// A plain tile.
class TileBase
{
public:
    explicit TileBase(std::string name) : Name(std::move(name)) {}
    virtual ~TileBase() = default;
    std::string Name;
};
class Tile : public TileBase
{
public:
    using TileBase::TileBase;
};
// A tile that cycles through frames (the kind a scan may want apart from plain ones).
class AnimatedTile final : public Tile
{
public:
    using Tile::Tile;
};

struct TilePaletteEntry
{
    std::string Name;
    TileKind Kind = TileKind::Tile;

    static void Describe(Fields<TilePaletteEntry>& fields);
};

struct TileCell
{
    glm::vec3 Cell{0.0f}; // integer cell coordinates
    std::string Tile;     // palette name

    static void Describe(Fields<TileCell>& fields);
};

struct CellIndex
{
    int x = 0, y = 0, z = 0;
    auto operator<=>(const CellIndex&) const = default;
};

class Tilemap final : public Component
{
    TETHER_COMPONENT(Tilemap)

public:
    glm::vec3 Origin{0.0f}; // first cell of the bounds (integers)
    glm::vec3 Size{0.0f};   // cells along x, y, z (integers)
    std::vector<TilePaletteEntry> Palette;
    std::vector<TileCell> Cells;

    static void Describe(Fields<Tilemap>& fields);

    CellIndex OriginCell() const;
    CellIndex SizeCells() const;
    // The tile in a cell, or nullptr for an empty one.
    const TileBase* GetTile(CellIndex cell) const;
    // Puts a palette tile in a cell ("" empties it). False when the name is not in the palette.
    bool SetTile(CellIndex cell, const std::string& tileName);

private:
    void Awake() override;
    void Build();
    const TileBase* Find(const std::string& name) const;

    std::vector<std::unique_ptr<TileBase>> _tiles; // one per palette entry
    std::map<CellIndex, const TileBase*> _cells;
};
} // namespace tether
