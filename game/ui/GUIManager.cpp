// GUIManager: creation, the state-to-panel mapping, the open and close operations, the lose delay, the
// button lock and the visibility switch.

#include "game/ui/GUIManager.h"

#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/DelayedCall.h"
#include "game/core/GameManager.h"
#include "game/core/Message.h"
#include "game/ui/GUIEventSystemLock.h"
#include "game/ui/GUISystem.h"
#include "game/ui/UiConfig.h"

namespace tether
{
namespace
{
// Passes the request to this World's GUISystem. Where there is none the request is dropped, so the
// Open methods below can be called without checking for it.
void Open(World& world, PanelNameID panel, bool addToHistory, bool closeOtherPanels)
{
    if (GUISystem* system = GUISystem::instance(world).Get())
        system->OpenPanel(panel, addToHistory, closeOtherPanels);
}
} // namespace

void GUIManager::Describe(Fields<GUIManager>& fields)
{
    fields.Method("OpenMenuPanel", &GUIManager::OpenMenuPanel);
    fields.Method("OpenSettingsPanel", &GUIManager::OpenSettingsPanel);
    fields.Method("CloseSettingsPanel", &GUIManager::CloseSettingsPanel);
    fields.Method("OpenPausePanel", &GUIManager::OpenPausePanel);
    fields.Method("ClosePausePanel", &GUIManager::ClosePausePanel);
    fields.Method("OpenGameplayPanel", &GUIManager::OpenGameplayPanel);
    fields.Method("OpenGameOverWinPanel", &GUIManager::OpenGameOverWinPanel);
    fields.Method("CloseGameOverWinPanel", &GUIManager::CloseGameOverWinPanel);
    fields.Method("OpenGameOverLoosePanel", &GUIManager::OpenGameOverLoosePanel);
    fields.Method("ButtonOnClick", &GUIManager::ButtonOnClick);
    fields.Method("OnGUIChangeVisibility", &GUIManager::OnGUIChangeVisibility);
}

// ---- Lifecycle ----

void GUIManager::Awake()
{
    Ref<GUIManager>& current = instance(GetWorld());
    // The first manager keeps the slot. A later one that finds another there removes its whole
    // object, not just this component.
    if (current && current.Get() != this)
    {
        SetEnabled(false); // never subscribes
        GetWorld().Destroy(GetGameObject());
        return;
    }
    current = this;
}

void GUIManager::OnEnable()
{
    // Only the current instance listens; a second subscriber would ask for every panel twice per
    // state change.
    if (instance(GetWorld()).Get() != this)
        return;
    GetWorld().GetMessenger().Add<GameState, GameState>(Message::PreGameStateChange, this,
                                                        &GUIManager::OnGameStatePreChange);
    // Remembered so that OnDisable removes only a subscription that was made. The pair also lets a
    // manager that is disabled and enabled again subscribe anew.
    _subscribed = true;
}

void GUIManager::OnDisable()
{
    if (!_subscribed)
        return;
    GetWorld().GetMessenger().Remove<GameState, GameState>(Message::PreGameStateChange, this,
                                                           &GUIManager::OnGameStatePreChange);
    _subscribed = false;
}

void GUIManager::Start()
{
    // Applies the configured visibility once; a later change of GuiVisible shows only after
    // another call.
    OnGUIChangeVisibility();
}

// ---- State-to-panel mapping ----

void GUIManager::OnGameStatePreChange(GameState newGameState, GameState /*previousGameState*/)
{
    // There is no default case: a state added to GameState needs its own case here, or it leaves
    // the panels unchanged.
    switch (newGameState)
    {
        case GameState::Settings:
            OpenSettingsPanel();
            break;
        case GameState::Gameplay:
            OpenGameplayPanel();
            break;
        case GameState::Pause:
            OpenPausePanel();
            break;
        case GameState::Menu:
            OpenMenuPanel();
            break;
        case GameState::GameOverWin:
            OpenGameOverWinPanel();
            break;
        case GameState::GameOverLose:
            // The one case that does not open its panel at once: it waits for losePanelDelay
            // first.
            OpenGameOverLoosePanel();
            break;
        case GameState::SplashScreen:
        case GameState::PreGameplay:
        case GameState::PostGameplay:
        case GameState::Yardstick:
            break; // the panels stay as they are
    }
}

// ---- Panels ----

void GUIManager::OpenMenuPanel()
{
    Open(GetWorld(), PanelNameID::Menu, true, true);
}

void GUIManager::OpenSettingsPanel()
{
    // Settings and Pause stay out of the history (false) but still close the other panels (true).
    // Their Close methods therefore name the panel to return to instead of relying on the history.
    Open(GetWorld(), PanelNameID::Settings, false, true);
}

void GUIManager::CloseSettingsPanel()
{
    if (GUISystem* system = GUISystem::instance(GetWorld()).Get())
        system->ClosePanelSafe(PanelNameID::Settings, false);
    // The way back is fixed: Menu opens whichever panel was showing before the settings. It opens
    // even if there was no settings panel to close.
    Open(GetWorld(), PanelNameID::Menu, true, true);
}

void GUIManager::OpenPausePanel()
{
    Open(GetWorld(), PanelNameID::Pause, false, true);
}

void GUIManager::ClosePausePanel()
{
    if (GUISystem* system = GUISystem::instance(GetWorld()).Get())
        system->ClosePanelSafe(PanelNameID::Pause, false);
    // Goes back to the gameplay display, again by name. This method sets no game state itself; it
    // only asks for panel changes.
    Open(GetWorld(), PanelNameID::Gameplay, true, true);
}

void GUIManager::OpenGameplayPanel()
{
    Open(GetWorld(), PanelNameID::Gameplay, true, true);
}

void GUIManager::OpenGameOverWinPanel()
{
    Open(GetWorld(), PanelNameID::GameoverWin, true, true);
}

void GUIManager::CloseGameOverWinPanel()
{
    // Unlike the settings and pause versions, this opens nothing afterwards, so what shows next is
    // up to the caller or the next state change.
    if (GUISystem* system = GUISystem::instance(GetWorld()).Get())
        system->ClosePanel(PanelNameID::GameoverWin, true);
}

void GUIManager::OpenGameOverLoosePanel()
{
    // The state is checked again when the delay ends: a restart or a return to the menu within the delay
    // has moved on, and the lose panel must not open over the new level or the menu.
    DelayedCall::Invoke(
        *this,
        [this]
        {
            // Looked up rather than taken from GameManager::Instance, which would create a manager
            // in a World that has none.
            const GameManager* game = GetWorld().FindObjectOfType<GameManager>();
            // Without a manager there is no state to object, so the panel opens. With one, a loss
            // followed by a change to Gameplay before the delay ends reads Gameplay here and opens
            // nothing.
            if (!game || game->GetGameState() == GameState::GameOverLose)
                Open(GetWorld(), PanelNameID::GameoverLose, true, true);
        },
        UiConfig(GetWorld()).losePanelDelay);
}

// ---- Button lock and visibility ----

void GUIManager::ButtonOnClick()
{
    // Further clicks while the lock runs neither extend nor restart it. In a World without a lock
    // the click has no effect here.
    if (GUIEventSystemLock* lock = GUIEventSystemLock::instance(GetWorld()).Get())
        lock->LockForTime();
}

void GUIManager::OnGUIChangeVisibility()
{
    CanvasGroup* group = GetComponent<CanvasGroup>();
    // The first call adds the group if the object has none; later calls find that one, so groups
    // do not pile up.
    if (!group)
        group = &GetGameObject().AddComponent<CanvasGroup>();
    // Only the alpha changes. The object stays active, so a hidden interface keeps its state
    // subscription and goes on switching panels, and they are right when it is shown again.
    group->Alpha = UiConfig(GetWorld()).GuiVisible ? 1.0f : 0.0f;
}
} // namespace tether
