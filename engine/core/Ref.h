#pragma once
// Ref<T>: how anything holds another object or component across frames. It never dangles: once the
// target has been swept (or its World destroyed), Get() returns nullptr and the Ref reads as absent.

#include "engine/core/Object.h"

#include <concepts>
#include <cstddef>
#include <type_traits>

namespace tether
{
template <class T> class Ref
{
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target)
    {
        if (target)
            _handle = static_cast<const Object*>(target)->GetHandle();
    }
    Ref(T& target) : Ref(&target) {}
    template <class U>
    requires std::derived_from<U, T> Ref(const Ref<U>& other) : _handle(other.GetHandle()) {}

    // A Ref built from a handle that is known to name a T (used by loaders after a type check).
    static Ref FromHandle(Handle handle)
    {
        Ref ref;
        ref._handle = handle;
        return ref;
    }

    T* Get() const { return static_cast<T*>(ResolveHandle(_handle)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    Handle GetHandle() const { return _handle; }
    Handle& HandleStorage() { return _handle; } // for loaders and template copies only
    void Reset() { _handle = {}; }

    bool operator==(const Ref& other) const { return _handle == other._handle; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    Handle _handle;
};

// Downcast of a Ref, checked: empty when the target is not a U.
template <class U, class T> Ref<U> RefCast(const Ref<T>& ref)
{
    return Ref<U>(dynamic_cast<U*>(ref.Get()));
}
} // namespace tether
