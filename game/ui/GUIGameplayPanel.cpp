#include "game/ui/GUIGameplayPanel.h"

#include "engine/core/World.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTree.h"
#include "game/core/GameManager.h"
#include "game/core/Message.h"
#include "game/player/InputManager.h"

#include <string>

namespace tether
{
void GUIGameplayPanel::Describe(Fields<GUIGameplayPanel>& fields)
{
    fields.Add("LevelProgressImage", &GUIGameplayPanel::LevelProgressImage);
    fields.Add("TapMeterPanel", &GUIGameplayPanel::TapMeterPanel);
    fields.Add("TapMeterProgressImage", &GUIGameplayPanel::TapMeterProgressImage);
    fields.Add("EnemiesProgress", &GUIGameplayPanel::EnemiesProgress);
    fields.Add("GemsCountText", &GUIGameplayPanel::GemsCountText);
    fields.Add("CoinIcon", &GUIGameplayPanel::CoinIcon);
    fields.Add("LastShotPanel", &GUIGameplayPanel::LastShotPanel);
    fields.Method("OnCoinsUpdated", &GUIGameplayPanel::OnCoinsUpdated);
    fields.Method("OnShow", &GUIGameplayPanel::OnShow);
    fields.Method("SetTapMeterActive", &GUIGameplayPanel::SetTapMeterActive);
    fields.Method("SetTapMeter", &GUIGameplayPanel::SetTapMeter);
    fields.Method("UpdateLevelProgres", &GUIGameplayPanel::UpdateLevelProgres);
}

// ---- Coins ----

void GUIGameplayPanel::OnCoinsUpdated()
{
    const int coins = GameManager::Instance(GetWorld()).Progress.coins;
    const bool gained = _coinsShown && coins > _displayedCoins;
    _displayedCoins = coins;
    _coinsShown = true;
    if (tether::Text* label = GemsCountText.Get())
        label->SetText(std::to_string(_displayedCoins));
    Transform* icon = CoinIcon.Get();
    if (!gained || !icon)
        return;
    // A landing coin swells the icon, which settles back; the next coin restarts the pulse.
    Tweens& tweens = GetWorld().GetSystem<Tweens>();
    tweens.Kill("CoinIconPulse");
    icon->SetLocalScale(glm::vec3(kCoinPulseScale));
    tweens.Scale(*icon, 1.0f, kCoinPulseTime).SetId("CoinIconPulse");
}

void GUIGameplayPanel::OnShow()
{
    OnCoinsUpdated();
}

glm::vec3 GUIGameplayPanel::GetCoinPanelPos() const
{
    World& world = GetWorld();
    const Camera* camera = Camera::Main(world);
    const Transform* icon = CoinIcon.Get();
    if (!camera || !icon)
        return glm::vec3(0.0f, kCoinPointLift, 0.0f);
    // The icon's screen point: its pivot as laid out on the canvas; an object off the canvas is taken to
    // sit in screen pixels already.
    glm::vec2 screen(icon->Position());
    if (const std::optional<UiNode> node = FindUiNode(icon->GetGameObject()))
        screen = node->Offset + node->Scale * (node->Local.Position + node->Local.Size * node->Pivot);
    const std::optional<RaycastHit> hit = world.GetSystem<PhysicsWorld>().Raycast(
        camera->ScreenPointToRay(screen), kCoinRayLength, LayerMask::GetMask(GetWorld(), "Input"));
    const glm::vec3 point = hit ? hit->Point : glm::vec3(0.0f); // a miss reads as the zero point
    return point + glm::vec3(0.0f, 1.0f, 0.0f) * kCoinPointLift;
}

// ---- Tap meter and level progress ----

void GUIGameplayPanel::SetTapMeterActive(bool active)
{
    if (Image* bar = TapMeterProgressImage.Get())
        bar->SetFillAmount(0.0f);
    if (GameObject* meter = TapMeterPanel.Get())
        meter->SetActive(active);
}

void GUIGameplayPanel::SetTapMeter(float value)
{
    if (Image* bar = TapMeterProgressImage.Get())
        bar->SetFillAmount(value); // the image clamps it to 0..1
}

void GUIGameplayPanel::UpdateLevelProgres(float progress)
{
    _desiredLevelProgress = progress;
}

// ---- Last-shot notice ----

void GUIGameplayPanel::OnEnable()
{
    SetResting(Pass::Update, false); // the notice may have been shown meanwhile
    if (_listening)
        return;
    GetWorld().GetMessenger().Add<GameState, GameState>(Message::PostGameStateChange, this,
                                                        &GUIGameplayPanel::OnGameStateChange);
    _listening = true;
}

void GUIGameplayPanel::OnDestroy()
{
    if (!_listening)
        return;
    GetWorld().GetMessenger().Remove<GameState, GameState>(Message::PostGameStateChange, this,
                                                           &GUIGameplayPanel::OnGameStateChange);
    _listening = false;
}

void GUIGameplayPanel::OnGameStateChange(GameState gameState, GameState /*previousGameState*/)
{
    if (gameState != GameState::Yardstick)
        return; // the notice is not hidden by a state change
    if (GameObject* notice = LastShotPanel.Get())
    {
        notice->SetActive(true);
        SetResting(Pass::Update, false);
    }
}

void GUIGameplayPanel::Update()
{
    GameObject* notice = LastShotPanel.Get();
    if (!notice || !notice->ActiveSelf())
    {
        // Nothing to hide until the notice is shown, which only the Yardstick state (or an enable) does.
        SetResting(Pass::Update, true);
        return;
    }
    const InputManager* rig = InputManager::instance(GetWorld()).Get();
    if (rig && !rig->IsIdle())
        notice->SetActive(false);
}
} // namespace tether
