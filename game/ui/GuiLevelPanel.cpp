/*
 * Offers its display fields to the scene data and keeps the canvas group of its own object for
 * Group(). The state change subscription runs from Awake to OnDisable.
 */
#include "game/ui/GuiLevelPanel.h"

#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/Message.h"

namespace tether
{
void GuiLevelPanel::Describe(Fields<GuiLevelPanel>& fields)
{
    fields.Add("LevelText", &GuiLevelPanel::LevelText);
    fields.Add("XpProgressBar", &GuiLevelPanel::XpProgressBar);
    fields.Add("EventXpText", &GuiLevelPanel::EventXpText);
    fields.Add("LvlAnim", &GuiLevelPanel::LvlAnim);
}

// Null before Awake has run or when this object carries no canvas group, so callers must check.
CanvasGroup* GuiLevelPanel::Group() const
{
    return _group.Get();
}

// Subscribed once, at creation; a later re-enable does not subscribe again.
void GuiLevelPanel::Awake()
{
    _group = GetComponent<CanvasGroup>();
    GetWorld().GetMessenger().Add<GameState, GameState>(Message::PostGameStateChange, this,
                                                        &GuiLevelPanel::OnGameStateChange);
}

void GuiLevelPanel::OnDisable()
{
    // Message, object and method must match those given in Awake for the subscription to be found.
    GetWorld().GetMessenger().Remove<GameState, GameState>(Message::PostGameStateChange, this,
                                                           &GuiLevelPanel::OnGameStateChange);
}

void GuiLevelPanel::OnGameStateChange(GameState /*gameState*/, GameState /*previousGameState*/) {}
} // namespace tether
