#pragma once
// "The" instance of a component type in one World: the game's singletons and the few classes that keep a
// current instance live here, one slot per type and World, instead of in statics shared by every World.
//
//     Ref<InputManager>& current = InstanceSlot<InputManager>::Of(world);
//
// The slot holds a Ref, so it reads as empty once its target is destroyed.

#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace tether
{
template <class T> class InstanceSlot final
{
public:
    static Ref<T>& Of(World& world) { return world.Local<InstanceSlot<T>>()._instance; }

private:
    Ref<T> _instance;
};
} // namespace tether
