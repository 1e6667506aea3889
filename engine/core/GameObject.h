#pragma once
// A named entity of the scene: an active flag, a layer, a tag, one Transform (always its first
// component) and the components it owns. Created, found and destroyed through its World.

#include "engine/core/Object.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace tether
{
class Component;
class Transform;
struct TypeInfo;

class GameObject final : public Object
{
public:
    ~GameObject() override;

    const std::string& GetName() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    // Own flag; the object runs only when it and all its parents are active.
    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    int GetLayer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }
    const std::string& GetTag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }

    Transform& GetTransform() const { return *_transform; }

    // Template objects (and objects still being loaded) are inert: they never run and are never found.
    bool IsInert() const { return _inert; }
    bool SurvivesSceneChange() const { return _persistent; }

    // ---- Components ----
    template <class T> T& AddComponent();
    Component& AddComponent(const TypeInfo& type);
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    template <class T> T* GetComponent() const
    {
        for (const auto& component : _components)
            if (T* found = As<T>(component.get()))
                return found;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const
    {
        std::vector<T*> found;
        for (const auto& component : _components)
            if (T* t = As<T>(component.get()))
                found.push_back(t);
        return found;
    }
    // Depth first from this object; inactive objects are skipped unless includeInactive.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

    // Hierarchy shortcuts that do not need Transform.h.
    int ChildCount() const;
    GameObject& Child(int index) const;
    GameObject* ParentObject() const;

private:
    Component& Attach(std::unique_ptr<Component> component);
    // dynamic_cast, with a final component type matched by its exact type (no walk of the bases).
    template <class T, class C> static T* As(C* component)
    {
        if constexpr (std::is_final_v<T> && std::is_base_of_v<Component, T>)
            return typeid(*component) == typeid(T) ? static_cast<T*>(component) : nullptr;
        else
            return dynamic_cast<T*>(component);
    }

    friend class World;
    friend class Component;
    GameObject() = default;

    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _inert = false;
    bool _persistent = false;
    Transform* _transform = nullptr;
    std::vector<std::unique_ptr<Component>> _components;
    std::size_t _listIndex = 0; // position in the World's object list
};
} // namespace tether

namespace tether
{
template <class T> T& GameObject::AddComponent()
{
    return static_cast<T&>(Attach(std::make_unique<T>()));
}

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const
{
    if (!includeInactive && !_activeInHierarchy && !_inert)
        return nullptr;
    if (T* found = GetComponent<T>())
        return found;
    for (int i = 0, n = ChildCount(); i < n; ++i)
        if (T* found = Child(i).template GetComponentInChildren<T>(includeInactive))
            return found;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const
{
    std::vector<T*> found;
    if (!includeInactive && !_activeInHierarchy && !_inert)
        return found;
    for (T* t : GetComponents<T>())
        found.push_back(t);
    for (int i = 0, n = ChildCount(); i < n; ++i)
        for (T* t : Child(i).template GetComponentsInChildren<T>(includeInactive))
            found.push_back(t);
    return found;
}

template <class T> T* GameObject::GetComponentInParent() const
{
    for (const GameObject* o = this; o; o = o->ParentObject())
        if (T* found = o->GetComponent<T>())
            return found;
    return nullptr;
}

namespace detail
{
template <class T> Object* PickComponent(GameObject& object)
{
    return object.GetComponent<T>();
}
} // namespace detail
} // namespace tether
