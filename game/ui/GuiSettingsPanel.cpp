/*
 * Flips the player's settings and mirrors them on four switches. The progress record is the source
 * of truth for three of them: a toggle operation changes the flag there, then Save redraws the
 * switches from the record and has the game manager store it. The aim guide goes through
 * AimGuide's own on and off pair instead, so its operation ends in Refresh and never calls Save.
 */
#include "game/ui/GuiSettingsPanel.h"

#include "engine/core/World.h"
#include "engine/platform/Haptics.h"
#include "engine/ui/Toggle.h"
#include "game/core/GameManager.h"
#include "game/player/AimGuide.h"

namespace tether
{
void GuiSettingsPanel::Describe(Fields<GuiSettingsPanel>& fields)
{
    fields.Add("MusicToggle", &GuiSettingsPanel::MusicToggle);
    fields.Add("SoundToggle", &GuiSettingsPanel::SoundToggle);
    fields.Add("HapticsToggle", &GuiSettingsPanel::HapticsToggle);
    fields.Add("AimGuideToggle", &GuiSettingsPanel::AimGuideToggle);
    fields.Method("ToggleMusic", &GuiSettingsPanel::ToggleMusic);
    fields.Method("ToggleSound", &GuiSettingsPanel::ToggleSound);
    fields.Method("ToggleHaptics", &GuiSettingsPanel::ToggleHaptics);
    fields.Method("ToggleAimGuide", &GuiSettingsPanel::ToggleAimGuide);
    fields.Method("Refresh", &GuiSettingsPanel::Refresh);
}

void GuiSettingsPanel::Refresh()
{
    World& world = GetWorld();
    const PlayerProgress& progress = GameManager::Instance(world).Progress;
    // Applied before the switches and apart from them, so a panel with no HapticsToggle bound
    // still puts the stored choice into effect.
    world.GetSystem<Haptics>().SetEnabled(progress.hapticOn);
    if (Toggle* toggle = MusicToggle.Get())
        toggle->SetIsOn(progress.musicOn);
    if (Toggle* toggle = SoundToggle.Get())
        toggle->SetIsOn(progress.sfxOn);
    if (Toggle* toggle = HapticsToggle.Get())
        toggle->SetIsOn(progress.hapticOn);
    if (Toggle* toggle = AimGuideToggle.Get())
        toggle->SetIsOn(AimGuide::IsOn(world));
}

void GuiSettingsPanel::ToggleMusic()
{
    // A reference, not a copy: the flip must land in the manager's own record, which Save reads
    // right after.
    bool& on = GameManager::Instance(GetWorld()).Progress.musicOn;
    on = !on;
    Save();
}

void GuiSettingsPanel::ToggleSound()
{
    bool& on = GameManager::Instance(GetWorld()).Progress.sfxOn;
    on = !on;
    Save();
}

void GuiSettingsPanel::ToggleHaptics()
{
    bool& on = GameManager::Instance(GetWorld()).Progress.hapticOn;
    on = !on;
    Save();
}

void GuiSettingsPanel::ToggleAimGuide()
{
    AimGuide::SetOn(GetWorld(), !AimGuide::IsOn(GetWorld())); // the preferences file is written at once
    Refresh();
}

void GuiSettingsPanel::Save()
{
    Refresh();
    GameManager::Instance(GetWorld()).UpdateProgress();
}
} // namespace tether
