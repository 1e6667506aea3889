#pragma once
// The settings panel's switches: music, sound effects and haptics, kept in musicOn, sfxOn and hapticOn of
// the player's progress. A switch's button calls its Toggle operation, which flips the setting, shows it
// and writes the progress to the save file at once, so the choice survives a restart. The haptics
// setting switches the haptics service itself: with it off, HapticsManager's requests go nowhere. The game
// has no sound, so music and sound effects are kept and shown only. The aim guide switch (AimGuide.h) has
// no field in the progress record that fits it: it is kept in the preferences file.
//
// On its first frame it applies the stored settings and shows them.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace tether
{
class Toggle;

class GuiSettingsPanel final : public Component
{
    TETHER_COMPONENT(GuiSettingsPanel)

public:
    Ref<Toggle> MusicToggle;
    Ref<Toggle> SoundToggle;
    Ref<Toggle> HapticsToggle;
    Ref<Toggle> AimGuideToggle;

    static void Describe(Fields<GuiSettingsPanel>& fields);

    void ToggleMusic();
    void ToggleSound();
    void ToggleHaptics();
    void ToggleAimGuide();
    // Shows the stored settings on the switches and applies the haptics one.
    void Refresh();

private:
    void Start() override { Refresh(); }
    void Save();
};
} // namespace tether
