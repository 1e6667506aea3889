#include "game/ui/GuiMenuPanel.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/core/Message.h"

#include <fmt/format.h>

namespace tether
{
void GuiMenuPanel::Describe(Fields<GuiMenuPanel>& fields)
{
    fields.Add("TapToPlayPanel", &GuiMenuPanel::TapToPlayPanel);
    fields.Add("LevelText", &GuiMenuPanel::LevelText);
    fields.Method("StartCountdown", &GuiMenuPanel::StartCountdown);
}

void GuiMenuPanel::OnEnable()
{
    // Update acts only in Menu; it rests from the first change to another state it hears until the
    // change back, and runs meanwhile after an enable (changes made while disabled go unheard).
    SetResting(Pass::Update, false);
    GetWorld().GetMessenger().Add<GameState, GameState>(Message::PostGameStateChange, this,
                                                        &GuiMenuPanel::OnGameStateChange);
}

void GuiMenuPanel::OnDisable()
{
    GetWorld().GetMessenger().Remove<GameState, GameState>(Message::PostGameStateChange, this,
                                                           &GuiMenuPanel::OnGameStateChange);
}

void GuiMenuPanel::OnGameStateChange(GameState gameState, GameState /*previousGameState*/)
{
    // The rest follows the state as it is now: a listener may have changed it again before this one heard of
    // the first change, and the update must run whenever the game is in Menu.
    SetResting(Pass::Update, GameManager::Instance(GetWorld()).GetGameState() != GameState::Menu);
    if (gameState != GameState::Menu)
    {
        _firstOpen = false;
        return;
    }
    if (GameObject* prompt = TapToPlayPanel.Get())
        prompt->SetActive(_firstOpen);
    if (tether::Text* label = LevelText.Get())
        label->SetText(fmt::format(kLevelTextFormat, GameManager::Instance(GetWorld()).Progress.GUILevel()));
}

void GuiMenuPanel::Update()
{
    // The pointer first: it is down on few frames, and only then is the game's state looked up.
    World& world = GetWorld();
    const Input* input = world.FindSystem<Input>();
    if (!input || !input->GetPointer())
        return;
    GameManager& game = GameManager::Instance(world);
    if (game.GetGameState() != GameState::Menu)
        return;
    if (GameObject* prompt = TapToPlayPanel.Get())
        prompt->SetActive(false);
    game.StartFirstLevel();
}
} // namespace tether
