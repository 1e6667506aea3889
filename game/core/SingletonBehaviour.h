#pragma once
// The base of components the game needs exactly one of, reached through Instance(world):
//
//     GameManager& game = GameManager::Instance(world);
//
// The lookup never fails. Each World caches its own instance; when that is gone (its object swept at the
// end of the frame in which it was destroyed), the scene is searched for an active T; when there is none, a
// fresh default-valued T is created on an object named "<T>_EMERGENCY_SINGLETON". A second instance is not
// rejected here: a subclass that must be unique compares itself with Instance() when it is created.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/InstanceSlot.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

#include <string>

namespace tether
{
template <class T> class SingletonBehaviour : public Component
{
public:
    static T& Instance(World& world)
    {
        Ref<T>& cached = InstanceSlot<T>::Of(world);
        if (T* current = cached.Get())
            return *current;
        return FindOrCreate(world, cached);
    }

private:
    // The first call of a World, and a call after its instance went: kept out of line, so that the lookup
    // every caller inlines is the cached one alone.
    [[gnu::noinline]] static T& FindOrCreate(World& world, Ref<T>& cached)
    {
        T* current = world.FindObjectOfType<T>();
        if (!current)
        {
            GameObject& object = world.CreateObject(std::string(T::kTypeName) + "_EMERGENCY_SINGLETON");
            current = &object.AddComponent<T>();
        }
        cached = current;
        return *current;
    }
};
} // namespace tether
