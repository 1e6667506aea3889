#pragma once
// The base of components the game needs exactly one of, reached through Instance(world):
//
//     GameManager& game = GameManager::Instance(world);
//
// The lookup never fails. When the cached instance is gone (its object swept at the end of the frame in
// which it was destroyed, or it belongs to another World), the scene is searched for an active T; when there
// is none, a fresh default-valued T is created on an object named "<T>_EMERGENCY_SINGLETON". A second
// instance is not rejected here: a subclass that must be unique compares itself with Instance() when it is
// created.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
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
        T* current = _instance.Get();
        if (!current || &current->GetWorld() != &world)
        {
            current = world.FindObjectOfType<T>();
            _instance = current;
        }
        if (!current)
        {
            GameObject& object = world.CreateObject(std::string(T::kTypeName) + "_EMERGENCY_SINGLETON");
            current = &object.AddComponent<T>();
            _instance = current;
        }
        return *current;
    }

protected:
    static inline Ref<T> _instance;
};
} // namespace tether
