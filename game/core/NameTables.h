#pragma once
// The names scene objects carry: layers (with their numbers), tags, scenes and sorting layers. They live in
// namespace game so that game::Layers does not clash with the engine's layer table (engine/assets/Layers.h).

namespace tether::game
{
struct Layers
{
    static constexpr const char* DEFAULT = "Default";
    static constexpr int DEFAULT_INT = 0;
    static constexpr const char* TRANSPARENT_FX = "TransparentFX";
    static constexpr int TRANSPARENT_FX_INT = 1;
    static constexpr const char* IGNORE_RAYCAST = "Ignore Raycast";
    static constexpr int IGNORE_RAYCAST_INT = 2;
    static constexpr const char* WALL = "Wall";
    static constexpr int WALL_INT = 3;
    static constexpr const char* WATER = "Water";
    static constexpr int WATER_INT = 4;
    static constexpr const char* UI = "UI";
    static constexpr int UI_INT = 5;
    static constexpr const char* PLAYER = "Player";
    static constexpr int PLAYER_INT = 6;
    static constexpr const char* INPUT = "Input";
    static constexpr int INPUT_INT = 7;
    static constexpr const char* CRUSH_BLOCK = "CrushBlock";
    static constexpr int CRUSH_BLOCK_INT = 8;
    static constexpr const char* PLAYER_INPUT = "PlayerInput";
    static constexpr int PLAYER_INPUT_INT = 9;
};

struct Tags
{
    static constexpr const char* UNTAGGED = "Untagged";
    static constexpr const char* RESPAWN = "Respawn";
    static constexpr const char* FINISH = "Finish";
    static constexpr const char* EDITOR_ONLY = "EditorOnly";
    static constexpr const char* MAIN_CAMERA = "MainCamera";
    static constexpr const char* PLAYER = "Player"; // the balls' colliders
    static constexpr const char* GAME_CONTROLLER = "GameController";
    static constexpr const char* COLLECTIBLE = "Collectible";
    static constexpr const char* SPECIAL_AREA = "SpecialArea";
};

struct Scenes
{
    static constexpr const char* MAIN = "Main"; // the one scene of the game
};

struct SortingLayers
{
    static constexpr const char* DEFAULT = "Default";
    static constexpr int DEFAULT_ID = 0;
};
} // namespace tether::game
