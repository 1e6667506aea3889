#pragma once
// A service of one World (physics, input, tweens, rendering, storage...). A system is created on first use
// by World::GetSystem<T>() with the World as its only argument. Whenever they were created, systems take
// part in the frame in the one order declared below (a system names its place with
// `static constexpr SystemOrder kOrder`), and are destroyed in the reverse of it after every object of the
// World is gone. Systems without a place (the game's own, test doubles) come after the
// declared ones, in creation order.

#include <concepts>
#include <cstdint>

namespace tether
{
class World;

// The order of the engine's systems in every frame step and, reversed, in teardown. What depends on what:
// UI events read the pointer Input has just read; the rope steps after the Bullet step has moved the
// bodies its ends hang on; the canvas overlay draws through the renderer and leaves it before it goes.
enum class SystemOrder : int
{
    Storage,
    Preferences,
    Analytics,
    Haptics,
    Assets,
    Input,
    UiEvents,
    Screen,
    Physics,
    Rope,
    Tweens,
    VirtualCameras,
    Impulses,
    Renderer,
    CanvasOverlay,
    Unordered, // everything without a declared place, in creation order
};

template <class T> constexpr SystemOrder SystemOrderOf()
{
    if constexpr (requires {
                      {
                          T::kOrder
                          } -> std::convertible_to<SystemOrder>;
                  })
        return T::kOrder;
    else
        return SystemOrder::Unordered;
}

class WorldSystem
{
public:
    virtual ~WorldSystem() = default;

    // Frame step 2, once per physics step, after every FixedUpdate of that step.
    virtual void OnPhysicsStep(float /*fixedDeltaTime*/) { Missing(kPhysicsStepHook); }
    // Frame step 3: read the pointer and the back key for this frame.
    virtual void OnInput() { Missing(kInputHook); }
    // Frame step 5, after routines and delayed calls: tweens advance here.
    virtual void OnAfterUpdate() { Missing(kAfterUpdateHook); }
    // Frame step 7: drawing (only systems that draw do anything).
    virtual void OnRender() { Missing(kRenderHook); }
    // Frame step 8, after destructions and end-of-frame routines.
    virtual void OnEndOfFrame() { Missing(kEndOfFrameHook); }

private:
    friend class World;
    enum Hook : int
    {
        kPhysicsStepHook,
        kInputHook,
        kAfterUpdateHook,
        kRenderHook,
        kEndOfFrameHook,
        kHookCount
    };
    static constexpr std::uint8_t BitOf(Hook hook) { return static_cast<std::uint8_t>(1u << hook); }
    void Missing(Hook hook) { _missingHooks |= BitOf(hook); }
    bool Lacks(Hook hook) const { return _missingHooks & BitOf(hook); }

    // The hooks whose base, which does nothing, has run: the World calls a system only for the others.
    std::uint8_t _missingHooks = 0;
};
} // namespace tether
