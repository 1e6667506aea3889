#pragma once
// Named, typed broadcasts. Every listener of one name takes the same argument types (up to three).
// A broadcast is synchronous: it calls the listeners registered when it began, in registration order;
// a name nobody listens to is dropped silently. Adding, removing or broadcasting with other argument
// types than the name's listeners is a programming error and throws MessengerError.
//
//     messenger.Add<GameState, GameState>("PostGameStateChange", this, &CameraManager::OnGameStateChange);
//     messenger.Remove<GameState, GameState>("PostGameStateChange", this, &CameraManager::OnGameStateChange);
//     messenger.Broadcast<GameState, GameState>("PostGameStateChange", next, previous);

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace tether
{
class MessengerError : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

// Identifies one registration so that it can be removed: an owner and the bytes of a member function
// pointer, or a key chosen by the caller for a free function.
struct ListenerKey
{
    const void* owner = nullptr;
    unsigned char function[2 * sizeof(void*)] = {};

    bool operator==(const ListenerKey& other) const
    {
        return owner == other.owner && std::memcmp(function, other.function, sizeof(function)) == 0;
    }
};

class Messenger
{
public:
    template <class... Args>
    void Add(const std::string& name, ListenerKey key, std::function<void(Args...)> fn)
    {
        static_assert(sizeof...(Args) <= 3, "messenger events carry at most three arguments");
        Channel& channel = ChannelFor(name, typeid(Signature<Args...>));
        channel.listeners->push_back(
            Listener{key, std::make_shared<std::function<void(Args...)>>(std::move(fn))});
    }

    template <class... Args, class C, class M> void Add(const std::string& name, C* owner, M method)
    {
        Add<Args...>(
            name, KeyOf(owner, method),
            std::function<void(Args...)>([owner, method](Args... args) { (owner->*method)(args...); }));
    }

    // Removes one registration with this key (the latest, when it was added more than once); nothing when
    // there is none. The name's entry goes away with its last listener, so that it may be reused later
    // with another signature.
    template <class... Args> void Remove(const std::string& name, ListenerKey key)
    {
        RemoveKey(name, typeid(Signature<Args...>), key);
    }

    template <class... Args, class C, class M> void Remove(const std::string& name, C* owner, M method)
    {
        Remove<Args...>(name, KeyOf(owner, method));
    }

    template <class... Args> void Broadcast(const std::string& name, Args... args)
    {
        auto found = _channels.find(name);
        if (found == _channels.end())
            return;
        CheckSignature(name, found->second, typeid(Signature<Args...>));
        // Copy the list: listeners added or removed by a listener take effect from the next broadcast.
        const std::vector<Listener> snapshot = *found->second.listeners;
        for (const Listener& listener : snapshot)
            (*static_cast<std::function<void(Args...)>*>(listener.function.get()))(args...);
    }

    // Listeners of name; 0 when it has none (and so no entry).
    int ListenerCount(const std::string& name) const;
    void Clear() { _channels.clear(); }

    template <class C, class M> static ListenerKey KeyOf(C* owner, M method)
    {
        static_assert(sizeof(M) <= sizeof(ListenerKey::function), "member function pointer too large");
        ListenerKey key;
        key.owner = owner;
        std::memcpy(key.function, &method, sizeof(M));
        return key;
    }

private:
    template <class... Args> struct Signature
    {
    };

    struct Listener
    {
        ListenerKey key;
        std::shared_ptr<void> function;
    };

    struct Channel
    {
        std::type_index signature = typeid(void);
        std::string signatureName;
        std::shared_ptr<std::vector<Listener>> listeners;
    };

    Channel& ChannelFor(const std::string& name, const std::type_info& signature);
    void CheckSignature(const std::string& name, const Channel& channel,
                        const std::type_info& signature) const;
    void RemoveKey(const std::string& name, const std::type_info& signature, const ListenerKey& key);

    std::map<std::string, Channel, std::less<>> _channels;
};
} // namespace tether
