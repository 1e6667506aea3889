#include "game/ui/GuiLevelLabel.h"

#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/core/Message.h"
#include "game/ui/GUIPanel.h"

#include <fmt/format.h>

namespace tether
{
void GuiLevelLabel::Describe(Fields<GuiLevelLabel>& fields)
{
    fields.Add("Format", &GuiLevelLabel::Format);
    fields.Add("Offset", &GuiLevelLabel::Offset);
    fields.Add("Label", &GuiLevelLabel::Label);
    fields.Method("Refresh", &GuiLevelLabel::Refresh);
}

void GuiLevelLabel::OnEnable()
{
    GetWorld().GetMessenger().Add<GameState, GameState>(Message::PostGameStateChange, this,
                                                        &GuiLevelLabel::OnGameStateChange);
    Refresh();
    if (const GUIPanel* panel = GetComponentInParent<GUIPanel>())
        _refreshedInShow = panel->ShowCount();
}

void GuiLevelLabel::OnDisable()
{
    GetWorld().GetMessenger().Remove<GameState, GameState>(Message::PostGameStateChange, this,
                                                           &GuiLevelLabel::OnGameStateChange);
}

void GuiLevelLabel::OnGameStateChange(GameState, GameState)
{
    // A shown panel keeps the text it was shown with, fading out included: after a win the progress moves
    // on while the win panel still shows (and then fades). The first refresh of each show still runs.
    if (const GUIPanel* panel = GetComponentInParent<GUIPanel>())
    {
        if (panel->IsHiding() || panel->ShowCount() == _refreshedInShow)
            return;
        _refreshedInShow = panel->ShowCount();
    }
    Refresh();
}

void GuiLevelLabel::Refresh()
{
    tether::Text* label = Label.Get() ? Label.Get() : GetComponent<tether::Text>();
    if (!label)
        return;
    const int level = GameManager::Instance(GetWorld()).Progress.GUILevel() + Offset;
    try
    {
        label->SetText(fmt::format(fmt::runtime(Format), level));
    }
    catch (const fmt::format_error&)
    {
        label->SetText(Format); // an authored format with a bad placeholder shows as written
    }
}
} // namespace tether
