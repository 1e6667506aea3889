// The authored interface (assets/templates/UI.json) in the main scene: spawned and registered, sized for
// fingers and eyes, and driven through the pointer: the settings switches (which survive a restart and
// really silence haptics) and the start of a level.

#include "engine/assets/Resources.h"
#include "engine/assets/TemplateSpawner.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Storage.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/camera/HapticsManager.h"
#include "game/core/GameManager.h"
#include "game/core/NameTables.h"
#include "game/player/AimGuide.h"
#include "game/player/InputManager.h"
#include "game/ui/GUIPanel.h"
#include "game/ui/GUISystem.h"
#include "game/ui/GuiMenuPanel.h"
#include "game/ui/PanelFixture.h"
#include "game/ui/TutorialHandController.h"
#include "game/ui/TutorialManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

using namespace tether;
using namespace tether::test;

namespace
{
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kMinTouchTarget = 120.0f; // canvas units: about 9 mm on a phone
constexpr float kMinFontSize = 48.0f;     // canvas units: 24 pixels on the 540x960 window

// The main scene, headless, with a finger.
struct MainScene
{
    World& world;
    HandInput* hand = nullptr;

    explicit MainScene(World& w) : world(w)
    {
        auto source = std::make_unique<HandInput>();
        hand = source.get();
        world.GetSystem<Input>().SetSource(std::move(source));
        Resources::LoadScene(world, "main");
        world.Frame(kFrame); // the first frame: Menu
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            world.Frame(kFrame);
    }
    // A tap at the centre of the named button, then a second for the fades and the lock.
    void Press(const char* name)
    {
        Button* button = FindButton(world, name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(world.GetSystem<UiEvents>().IsClickable(*button)) << name;
        TapAt(*TapPoint(*button));
    }
    void TapAt(const glm::vec2& screen)
    {
        hand->Frame.Position = screen;
        hand->Frame.Down = true;
        Frames(1);
        hand->Frame.Down = false;
        Frames(60);
    }
    PanelNameID Last() const { return GUISystem::instance(world)->panelHistory.back(); }
    GameManager& Game() const { return GameManager::Instance(world); }
    Toggle* Switch(const char* row) const
    {
        GameObject* object =
            world.Find(std::string("Main/Interface/UI/SettingsPanel/View/Card/") + row + "/Switch");
        EXPECT_NE(object, nullptr) << row;
        return object ? object->GetComponent<Toggle>() : nullptr;
    }
    // Whether the row's switch shows on; a missing switch fails the test.
    bool SwitchOn(const char* row) const
    {
        const Toggle* toggle = Switch(row);
        EXPECT_NE(toggle, nullptr) << row;
        return toggle && toggle->IsOn;
    }
    void PressSwitch(const char* row)
    {
        const Toggle* toggle = Switch(row);
        ASSERT_NE(toggle, nullptr) << row;
        const Button* button = toggle->GetComponent<Button>();
        ASSERT_NE(button, nullptr) << row;
        ASSERT_TRUE(world.GetSystem<UiEvents>().IsClickable(*button)) << row;
        TapAt(*TapPoint(*button));
    }
};

// The component on the object at a path of the world; fails the test (not the program) when missing.
template <class T> const T* At(const World& world, const std::string& path)
{
    const GameObject* object = world.Find(path);
    EXPECT_NE(object, nullptr) << path;
    return object ? object->GetComponent<T>() : nullptr;
}

// Visits every object of a template with its rectangle in canvas units (the reference layout), inactive
// parts included.
void WalkLayout(const GameObject& object, const Rect2D& parent,
                const std::function<void(const GameObject&, const Rect2D&)>& visit)
{
    const RectTransform* rect = object.GetComponent<RectTransform>();
    const Rect2D own = rect ? rect->LayoutIn(parent) : parent;
    visit(object, own);
    for (int i = 0; i < object.ChildCount(); ++i)
        WalkLayout(object.Child(i), own, visit);
}
} // namespace

TEST(AuthoredInterface, EveryControlIsAFingerWideAndEveryLabelReadable)
{
    GameTestWorld game;
    const GameObject& ui = Resources::LoadTemplate(game.world, "UI");
    const Canvas* canvas = ui.GetComponent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    int buttons = 0;
    WalkLayout(ui, Rect2D{glm::vec2(0.0f), canvas->ReferenceResolution},
               [&](const GameObject& object, const Rect2D& rect)
               {
                   if (object.GetComponent<Button>())
                   {
                       ++buttons;
                       EXPECT_GE(rect.Size.x, kMinTouchTarget) << object.GetName();
                       EXPECT_GE(rect.Size.y, kMinTouchTarget) << object.GetName();
                       // Fully on the reference screen.
                       EXPECT_GE(rect.Position.x, 0.0f) << object.GetName();
                       EXPECT_GE(rect.Position.y, 0.0f) << object.GetName();
                       EXPECT_LE(rect.Position.x + rect.Size.x, 1080.0f) << object.GetName();
                       EXPECT_LE(rect.Position.y + rect.Size.y, 1920.0f) << object.GetName();
                   }
                   if (const Text* text = object.GetComponent<Text>())
                   {
                       EXPECT_GE(text->FontSize, kMinFontSize) << object.GetName();
                   }
               });
    // The menu's settings button, the settings panel's four switches and done, the display's pause, the
    // win panel's bonus and continue, the lose panel's retry and menu, the pause panel's three.
    EXPECT_EQ(buttons, 14);
}

TEST(AuthoredInterface, MainSceneSpawnsTheInterfaceAndRegistersEveryPanel)
{
    GameTestWorld game;
    MainScene scene(game.world);
    const TemplateSpawner* spawner = At<TemplateSpawner>(game.world, "Main/Interface");
    ASSERT_NE(spawner, nullptr);
    const GameObject* spawned = spawner->Spawned();
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->GetName(), "UI");
    EXPECT_EQ(&GuiMenuPanel::Instance(game.world).GetGameObject(),
              game.world.Find("Main/Interface/UI/MenuPanel"));

    std::set<PanelNameID> ids;
    for (const Ref<GUIPanel>& panel : GUISystem::instance(game.world)->allGuiPanels)
        ids.insert(panel->nameID);
    EXPECT_EQ(ids.size(), 6u);
    EXPECT_EQ(GUISystem::instance(game.world)->panelHistory, (std::vector<PanelNameID>{PanelNameID::Menu}));
    const Text* level = At<Text>(game.world, "Main/Interface/UI/MenuPanel/View/LevelBadge/LevelText");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->GetText(), "Level 1");

    // A tap away from the controls starts the level; the display replaces the menu.
    scene.TapAt(glm::vec2(270.0f, 480.0f));
    EXPECT_EQ(scene.Game().GetGameState(), GameState::Gameplay);
    EXPECT_EQ(GUISystem::instance(game.world)->panelHistory,
              (std::vector<PanelNameID>{PanelNameID::Menu, PanelNameID::Gameplay}));
    const Text* display = At<Text>(game.world, "Main/Interface/UI/GameplayPanel/View/LevelPanel/LevelLabel");
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->GetText(), "Level 1");

    // Pause freezes play and resume gives the speed back.
    scene.Press("PauseButton");
    EXPECT_EQ(scene.world.GetTime().TimeScale, 0.0f);
    EXPECT_EQ(scene.Last(), PanelNameID::Gameplay);
    scene.Press("ResumeButton");
    EXPECT_EQ(scene.world.GetTime().TimeScale, 1.0f);
    EXPECT_EQ(GUISystem::instance(game.world)->panelHistory,
              (std::vector<PanelNameID>{PanelNameID::Menu, PanelNameID::Gameplay, PanelNameID::Gameplay}));
}

TEST(AuthoredInterface, SettingsSwitchesAreKeptAcrossARestartAndSilenceHaptics)
{
    GameTestWorld game;
    {
        MainScene scene(game.world);
        scene.Press("SettingsButton");
        EXPECT_EQ(scene.Game().GetGameState(), GameState::Menu); // the tap did not start the level
        scene.PressSwitch("Music");
        EXPECT_FALSE(scene.Game().Progress.musicOn);
        EXPECT_FALSE(scene.SwitchOn("Music"));
        scene.PressSwitch("Haptics");
        EXPECT_FALSE(scene.Game().Progress.hapticOn);
        EXPECT_FALSE(scene.SwitchOn("Haptics"));
        EXPECT_TRUE(scene.SwitchOn("AimGuide"));
        scene.PressSwitch("AimGuide");
        EXPECT_FALSE(AimGuide::IsOn(game.world));
        EXPECT_FALSE(scene.SwitchOn("AimGuide"));
        Haptics& service = game.world.GetSystem<Haptics>();
        service.ClearRequests();
        HapticsManager::Instance(game.world).PlayActionVibration();
        HapticsManager::Instance(game.world).PlayWinVibration();
        EXPECT_TRUE(service.Requests().empty());

        scene.Press("DoneButton");
        EXPECT_EQ(scene.Last(), PanelNameID::Menu);
        EXPECT_EQ(scene.Game().GetGameState(), GameState::Menu);
        // Written at once: the save file already holds the switches, before any quit.
        const std::optional<std::string> saved = game.SavedJson();
        ASSERT_TRUE(saved);
        EXPECT_NE(saved->find("\"musicOn\":false"), std::string::npos);
        EXPECT_NE(saved->find("\"hapticOn\":false"), std::string::npos);
        EXPECT_NE(saved->find("\"sfxOn\":true"), std::string::npos);
    }

    // A second run on the same data: the switches read off and haptics stay silent.
    World second(3);
    second.GetLog().SetQuiet(true);
    second.GetSystem<Storage>().SetDataDirectory(game.dir);
    MainScene restarted(second);
    EXPECT_FALSE(restarted.Game().Progress.hapticOn);
    EXPECT_FALSE(restarted.SwitchOn("Haptics"));
    EXPECT_TRUE(restarted.SwitchOn("Sound"));
    EXPECT_FALSE(restarted.SwitchOn("AimGuide"));
    EXPECT_FALSE(AimGuide::IsOn(second));
    HapticsManager::Instance(second).PlayImpactVibrations();
    EXPECT_TRUE(second.GetSystem<Haptics>().Requests().empty());
}

TEST(AuthoredInterface, TheWinPanelKeepsNamingTheLevelWonWhileItFadesOut)
{
    GameTestWorld game;
    MainScene scene(game.world);
    scene.Game().StartFirstLevel();
    scene.Frames(3);
    ASSERT_EQ(scene.Game().GetGameState(), GameState::Gameplay);
    scene.Game().OnYardstickStart();
    scene.Game().OnLevelWin();
    scene.Frames(60);
    const Text* title = At<Text>(game.world, "Main/Interface/UI/WinPanel/View/Card/Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetText(), "Level 1\ncomplete!");
    ASSERT_EQ(scene.Game().Progress.Level, 1); // the progress has moved on

    Button* next = FindButton(game.world, "WinContinueButton");
    ASSERT_NE(next, nullptr);
    scene.hand->Frame.Position = *TapPoint(*next);
    scene.hand->Frame.Down = true;
    scene.Frames(1);
    scene.hand->Frame.Down = false;
    const GUIPanel* panel = At<GUIPanel>(game.world, "Main/Interface/UI/WinPanel");
    ASSERT_NE(panel, nullptr);
    bool sawFade = false;
    for (int frame = 0; frame < 60 && game.world.Find("Main/Interface/UI/WinPanel/View")->ActiveSelf();
         ++frame)
    {
        scene.Frames(1);
        sawFade = sawFade || panel->IsHiding();
        EXPECT_EQ(title->GetText(), "Level 1\ncomplete!") << "frame " << frame;
    }
    EXPECT_TRUE(sawFade);
    EXPECT_NE(scene.Game().GetGameState(), GameState::GameOverWin); // the next level started
}

TEST(AuthoredInterface, TutorialHintsAreSeenOnlyWithTheInGameDisplay)
{
    GameTestWorld game;
    MainScene scene(game.world);
    const GameObject* view = game.world.Find("Main/Interface/UI/GameplayPanel/View");
    ASSERT_NE(view, nullptr);
    TutorialManager& tutorial = TutorialManager::Instance(game.world);
    TutorialHandController& hand = TutorialHandController::Instance(game.world);
    // Every hint and the hand live in the in-game display's view: they fade and hide with it, and the
    // pause, win and lose panels, later in the drawing order, cover them.
    for (const Ref<GameObject>& hint : {tutorial.L0P0, tutorial.L0P1, tutorial.L0P2, hand.Hand})
    {
        ASSERT_TRUE(hint);
        bool inView = false;
        for (const Transform* t = &hint->GetTransform(); t && !inView; t = t->Parent())
            inView = &t->GetGameObject() == view;
        EXPECT_TRUE(inView) << hint->GetName();
    }

    scene.Game().StartFirstLevel();
    scene.Frames(60); // the display's fade-in is over
    ASSERT_EQ(scene.Game().GetGameState(), GameState::Gameplay);
    EXPECT_TRUE(tutorial.L0P0->ActiveInHierarchy()) << "the first hint shows in play";
    EXPECT_TRUE(hand.Hand->ActiveInHierarchy()) << "and the hand with it";

    // Leaving for the menu mid-tutorial: the stage rules leave the hint switched on, yet nothing of it
    // shows over the title screen.
    scene.Game().GoToMenu();
    scene.Frames(60);
    ASSERT_EQ(scene.Game().GetGameState(), GameState::Menu);
    EXPECT_TRUE(tutorial.L0P0->ActiveSelf());
    EXPECT_FALSE(tutorial.L0P0->ActiveInHierarchy());
    EXPECT_FALSE(hand.Hand->ActiveInHierarchy());
}

TEST(AuthoredInterface, AreaHintShowsOnTheLevelThatIntroducesTheAreaUntilTheFirstStick)
{
    GameTestWorld game;
    MainScene scene(game.world);
    const std::string hints = "Main/Interface/UI/GameplayPanel/View/AreaHints/";
    GameObject* colour = game.world.Find(hints + "ColourHint");
    GameObject* finish = game.world.Find(hints + "FinishHint");
    ASSERT_NE(colour, nullptr);
    ASSERT_NE(finish, nullptr);
    scene.Game().Progress.Level = 1; // the level where the one-ball walls first come
    scene.Game().StartFirstLevel();
    scene.Frames(60);
    ASSERT_EQ(scene.Game().GetGameState(), GameState::Gameplay);
    EXPECT_TRUE(colour->ActiveInHierarchy());
    EXPECT_FALSE(finish->ActiveSelf()) << "one hint, the level's own";

    // A flight and then a stick: the hint goes.
    InputManager* rig = InputManager::instance(game.world).Get();
    ASSERT_NE(rig, nullptr);
    rig->UnstickBothBalls();
    scene.Frames(2);
    EXPECT_TRUE(colour->ActiveSelf()) << "still there in flight";
    Collider* wall = nullptr;
    for (Collider* collider : game.world.FindObjectsOfType<Collider>())
        if (collider->GetGameObject().GetLayer() == LayerMask::NameToLayer(game.world, game::Layers::WALL) &&
            !collider->GetGameObject().CompareTag(game::Tags::SPECIAL_AREA))
            wall = collider;
    ASSERT_NE(wall, nullptr);
    rig->TryStickToWall(*wall, *rig->RigidbodyLeft);
    ASSERT_TRUE(rig->IsIdle());
    scene.Frames(1);
    EXPECT_FALSE(colour->ActiveSelf());
}
