#include "game/level/LevelManager.h"

#include "engine/assets/Resources.h"
#include "engine/core/Assert.h"
#include "engine/core/World.h"
#include "game/camera/CameraManager.h"
#include "game/core/AssetsConfiguration.h"
#include "game/core/GameManager.h"
#include "game/core/Message.h"
#include "game/player/InputManager.h"

namespace tether
{
void LevelManager::Describe(Fields<LevelManager>& fields)
{
    fields.Add("InvisibleWalls", &LevelManager::InvisibleWalls);
    fields.Add("FinishObject", &LevelManager::FinishObject);
}

InputManager* LevelManager::Player() const
{
    return _player.Get();
}

void LevelManager::OnEnable()
{
    World& world = GetWorld();
    world.GetMessenger().Add<GameState, GameState>(Message::PostGameStateChange, this,
                                                   &LevelManager::OnGameStateChange);
    InputManager::WakeOnMotion(*this, Pass::Update);
    SetResting(Pass::Update, false);

    const AssetsConfiguration* assets = AssetsConfiguration::Instance(GetWorld());
    TETHER_ASSERT(assets && assets->PlayerTemplate.IsSet(),
                  "set PlayerTemplate in assets/_Configuration/Assets.json to the rig template");
    GameObject& rig = InstantiateTemplate(world, assets->PlayerTemplate, &GetTransform());
    InputManager* player = rig.GetComponent<InputManager>();
    TETHER_ASSERT(player, "the PlayerTemplate needs an InputManager on its root object");
    _player = player;
    CameraManager::Instance(world).SetPlayer(*player);

    if (GameObject* walls = InvisibleWalls.Get())
        walls->SetActive(false);
}

void LevelManager::OnDisable()
{
    GetWorld().GetMessenger().Remove<GameState, GameState>(Message::PostGameStateChange, this,
                                                           &LevelManager::OnGameStateChange);
}

// The level listens while it is enabled but needs nothing from the announcements: it reads the state
// where it needs it.
void LevelManager::OnGameStateChange(GameState /*gameState*/, GameState /*previousGameState*/) {}

void LevelManager::Update()
{
    // The walls are up exactly while both balls fly; the walls and the game state are looked up only when
    // they must switch.
    const InputManager* player = _player.Get();
    const bool boost = player && player->IsBoostMovement();
    if (boost == _invisibleWallsActive)
    {
        SetResting(Pass::Update, true); // until a rig's flight changes (InputManager::WakeOnMotion)
        return;
    }
    GameObject* walls = InvisibleWalls.Get();
    if (!walls || GameManager::Instance(GetWorld()).GetGameState() != GameState::Gameplay)
        return;
    walls->SetActive(boost);
    _invisibleWallsActive = boost;
}
} // namespace tether
