#pragma once
// A headless game world with a GUISystem and panels built in code: each panel is an object "<Name>Panel"
// with a GUIPanel and a child "View" carrying the canvas group. The user-interface configuration is the
// construction default (0.7 s for every fade). A finger and the back key are set by hand.

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/GUIConfiguration.h"
#include "game/core/GameTestWorld.h"
#include "game/ui/GUIPanel.h"
#include "game/ui/GUISystem.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tether::test
{
class HandInput final : public InputSource
{
public:
    PointerFrame Frame;
    PointerFrame Next(std::int64_t /*frame*/) override
    {
        PointerFrame now = Frame;
        Frame.BackPressed = false; // a back press lasts one frame
        return now;
    }
};

class PanelWorld
{
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    GameTestWorld game;
    World& world = game.world;
    std::shared_ptr<GUIConfiguration> config = std::make_shared<GUIConfiguration>();
    HandInput* hand = nullptr;
    GUISystem* system = nullptr;
    std::map<PanelNameID, GUIPanel*> panels;

    explicit PanelWorld(bool backButton = true)
    {
        config->physicalBackButtonEnable = backButton;
        GUIConfiguration::SetInstance(world, config);
        auto source = std::make_unique<HandInput>();
        hand = source.get();
        world.GetSystem<Input>().SetSource(std::move(source));
        system = &world.CreateObject("GUISystem").AddComponent<GUISystem>();
    }

    GUIPanel& AddPanel(PanelNameID id, PanelType type = PanelType::Screen, bool visible = false,
                       const char* name = nullptr)
    {
        const std::string objectName = name ? std::string(name) : EnumName(id) + "Panel";
        GameObject& object = world.CreateInertObject(objectName);
        GameObject& view = world.CreateInertObject("View", &object.GetTransform());
        view.AddComponent<CanvasGroup>();
        GUIPanel& panel = object.AddComponent<GUIPanel>();
        panel.nameID = id;
        panel.panelType = type;
        panel.isPanelVisible = visible;
        world.Activate(object);
        if (!name)
            panels[id] = &panel;
        return panel;
    }
    // The six panels of the game, registered on their first frame.
    void AddGamePanels()
    {
        for (PanelNameID id : {PanelNameID::Menu, PanelNameID::Settings, PanelNameID::Gameplay,
                               PanelNameID::GameoverWin, PanelNameID::GameoverLose, PanelNameID::Pause})
            AddPanel(id, id == PanelNameID::Settings || id == PanelNameID::Pause ? PanelType::Popup
                                                                                 : PanelType::Screen);
        Frame();
    }

    // Panels whose view is active at alpha 1.
    std::set<PanelNameID> Visible() const
    {
        std::set<PanelNameID> visible;
        for (const auto& [id, panel] : panels)
            if (panel->IsPanelActiveAndVIsible())
                visible.insert(id);
        return visible;
    }
    CanvasGroup& View(PanelNameID id) const { return *panels.at(id)->viewCG.Get(); }

    void Frame() { world.Frame(kFrame); }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }
    // Past every fade and the interactable delay.
    void Settle() { Seconds(1.0f); }
    void PressBack()
    {
        hand->Frame.BackPressed = true;
        Frame();
    }
};

// One panel world per test. Only one world of panels may live at a time: their data folders are named
// after the running test.
class PanelTest : public ::testing::Test, public PanelWorld
{
};
} // namespace tether::test
