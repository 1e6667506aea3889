/*
 * Swaps the backdrop when a PostGameStateChange message reports Menu. The handler is registered in
 * OnEnable and removed in OnDisable; it calls TryChangeEnviro, which turns the progress level into
 * a template index and acts only if that differs from the last one used. Awake rejects a negative
 * interval, which the index calculation would otherwise treat like 0.
 */
#include "game/level/EnviroManager.h"

#include "engine/assets/LoadError.h"
#include "engine/assets/Resources.h"
#include "engine/core/World.h"
#include "game/core/AssetsConfiguration.h"
#include "game/core/GameManager.h"
#include "game/core/GameplayConfiguration.h"
#include "game/core/Message.h"

#include <fmt/format.h>

namespace tether
{
void EnviroManager::Describe(Fields<EnviroManager>& fields)
{
    fields.Add("CurrentEnviroGo", &EnviroManager::CurrentEnviroGo);
}

void EnviroManager::Awake()
{
    const GameplayConfiguration* gameplay = GameplayConfiguration::Instance(GetWorld());
    if (gameplay && gameplay->ChangeEnviroEveryLevels < 0)
        throw LoadError(gameplay->AssetPath(), "/ChangeEnviroEveryLevels",
                        fmt::format("expected 0 or more levels per environment, got {}",
                                    gameplay->ChangeEnviroEveryLevels));
}

void EnviroManager::OnEnable()
{
    GetWorld().GetMessenger().Add<GameState, GameState>(Message::PostGameStateChange, this,
                                                        &EnviroManager::OnGameStateChange);
}

void EnviroManager::OnDisable()
{
    GetWorld().GetMessenger().Remove<GameState, GameState>(Message::PostGameStateChange, this,
                                                           &EnviroManager::OnGameStateChange);
}

void EnviroManager::OnGameStateChange(GameState gameState, GameState /*previousGameState*/)
{
    if (gameState == GameState::Menu)
        TryChangeEnviro();
}

void EnviroManager::TryChangeEnviro()
{
    World& world = GetWorld();
    const AssetsConfiguration* assets = AssetsConfiguration::Instance(world);
    const GameplayConfiguration* gameplay = GameplayConfiguration::Instance(world);
    if (!assets || !gameplay || assets->EnviroTemplates.empty())
        return; // nothing to choose from: the shown environment stays
    // Signed on purpose: with an unsigned count, a negative level would wrap to a large value
    // before the remainder and escape the index < 0 test.
    const int count = static_cast<int>(assets->EnviroTemplates.size());
    const int n = gameplay->ChangeEnviroEveryLevels;
    const int level = GameManager::Instance(world).Progress.Level;
    // Truncating integers; 0 levels per environment keeps the first (no division by zero).
    const int index = n > 0 ? (level / n) % count : 0;
    // With 3 templates and 5 levels each, level 17 gives 17 / 5 = 3, then 3 % 3 = 0. As
    // currentIndex starts at -1, the first valid index is never taken for the current one.
    if (index == currentIndex || index < 0)
        return;
    if (GameObject* shown = CurrentEnviroGo.Get())
        world.Destroy(*shown);
    currentIndex = index;
    CurrentEnviroGo = &InstantiateTemplate(world, assets->EnviroTemplates[static_cast<std::size_t>(index)]);
}
} // namespace tether
