#pragma once
// The component of a level panel. It takes its canvas group and listens to the state changes, but writes
// none of its fields: nothing on the screen changes through it.

#include "engine/core/Reflection.h"
#include "game/core/GameState.h"
#include "game/core/SingletonBehaviour.h"

namespace tether
{
class CanvasGroup;
class Image;
class Text;

class GuiLevelPanel final : public SingletonBehaviour<GuiLevelPanel>
{
    TETHER_COMPONENT(GuiLevelPanel)

public:
    Ref<tether::Text> LevelText;      // not written
    Ref<tether::Image> XpProgressBar; // not written
    Ref<tether::Text> EventXpText;    // not written
    Ref<GameObject> LvlAnim;          // not switched

    static void Describe(Fields<GuiLevelPanel>& fields);

    CanvasGroup* Group() const;

private:
    void Awake() override;
    void OnDisable() override;
    void OnGameStateChange(GameState gameState, GameState previousGameState);

    Ref<CanvasGroup> _group; // on this component's own object, taken at creation
    static constexpr const char* _s = "s";
};
} // namespace tether
