#pragma once
// A service that takes part in the frame (physics, input, tweens, rendering...). Systems are created on
// first use by World::GetSystem<T>() with the World as their only argument, called in creation order,
// and destroyed in reverse order after every object of the World is gone.

namespace tether
{
class World;

class WorldSystem
{
public:
    virtual ~WorldSystem() = default;

    // Frame step 2, once per physics step, after every FixedUpdate of that step.
    virtual void OnPhysicsStep(float /*fixedDeltaTime*/) {}
    // Frame step 3: read the pointer and the back key for this frame.
    virtual void OnInput() {}
    // Frame step 5, after routines and delayed calls: tweens advance here.
    virtual void OnAfterUpdate() {}
    // Frame step 7: drawing (only systems that draw do anything).
    virtual void OnRender() {}
    // Frame step 8, after destructions and end-of-frame routines.
    virtual void OnEndOfFrame() {}
};
} // namespace tether
