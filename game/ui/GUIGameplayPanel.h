#pragma once
// The in-game display (the panel with identifier Gameplay): the coin count, a last-shot notice shown when
// the level enters its yardstick phase and hidden as soon as the next shot flies, a tap meter, and the
// world point under the coin icon, where collected coins fly to.

#include "engine/core/Reflection.h"
#include "game/core/GameState.h"
#include "game/core/SingletonBehaviour.h"

#include <glm/vec3.hpp>

#include <vector>

namespace tether
{
class Image;
class RectTransform;
class Text;

class GUIGameplayPanel final : public SingletonBehaviour<GUIGameplayPanel>
{
    TETHER_COMPONENT(GUIGameplayPanel)

public:
    static constexpr float kCoinRayLength = 100.0f; // world units, camera ray through the coin icon
    static constexpr float kCoinPointLift = 0.1f;   // world units above the touch-plane point
    static constexpr float kCoinPulseScale = 1.35f; // the coin icon's size as a coin lands (1: at rest)
    static constexpr float kCoinPulseTime = 0.25f;  // seconds back to rest

    Ref<Image> LevelProgressImage;                   // no operation changes it
    Ref<GameObject> TapMeterPanel;                   // shown and hidden by SetTapMeterActive
    Ref<Image> TapMeterProgressImage;                // its fill amount is the meter's value
    std::vector<Ref<RectTransform>> EnemiesProgress; // markers on the progress bar; not changed
    Ref<tether::Text> GemsCountText;                 // the coin count
    Ref<Transform> CoinIcon;                         // the coin icon on the display
    Ref<GameObject> LastShotPanel;                   // the last-shot notice

    static void Describe(Fields<GUIGameplayPanel>& fields);

    // Writes GameManager's Progress.coins into the counter (AddCoins and AddBonusCoins call it); when the
    // count has grown since it was last shown, the coin icon pulses.
    void OnCoinsUpdated();
    // The same, for scene bindings such as the panel's show hooks.
    void OnShow();
    // The world point under the coin icon: the camera ray through it against the "Input" layer, up to
    // 100 units, plus 0.1 up. A miss counts as the point (0, 0, 0).
    glm::vec3 GetCoinPanelPos() const;
    // Empties the meter, then shows or hides it.
    void SetTapMeterActive(bool active);
    void SetTapMeter(float value);
    void UpdateLevelProgres(float progress);

    // The last coin count written to the counter.
    int DisplayedCoins() const { return _displayedCoins; }
    float DesiredLevelProgress() const { return _desiredLevelProgress; }

private:
    void OnEnable() override;
    void OnDestroy() override;
    void Update() override;
    void OnGameStateChange(GameState gameState, GameState previousGameState);

    float _desiredLevelProgress = 0.0f;
    float _currentLevelLength = 0.0f; // no operation uses it
    float _progressImageWidth = 0.0f; // no operation uses it
    int _displayedCoins = 0;
    bool _coinsShown = false; // the counter has been written once (the first count is no gain)
    bool _listening = false;  // from the first enable until destroyed
};
} // namespace tether
