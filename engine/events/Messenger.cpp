/*
 * Keeps the channels behind the typed templates in the header. The first listener added under a
 * name fixes its argument types, and later adds, removes and broadcasts are checked against them,
 * which is what makes casting the stored void pointers back sound. Removing the last listener
 * drops the channel, freeing the name for other types.
 */
#include "engine/events/Messenger.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>

namespace tether
{
namespace
{
// "tether::Messenger::Signature<GameState, GameState>" reads as "(GameState, GameState)".
std::string SignatureName(const std::type_info& signature)
{
    int status = 0;
    // The demangler allocates its result with malloc, hence free below, which accepts null when
    // demangling fails.
    char* demangled = abi::__cxa_demangle(signature.name(), nullptr, nullptr, &status);
    std::string text = status == 0 && demangled ? demangled : signature.name();
    std::free(demangled);
    // First '<' to last '>' keeps nested templates whole: "Signature<Box<int>, float>" gives
    // "(Box<int>, float)", and "Signature<>" gives "()".
    const std::size_t open = text.find('<');
    const std::size_t close = text.rfind('>');
    if (open != std::string::npos && close != std::string::npos && close > open)
        text = fmt::format("({})", std::string_view(text).substr(open + 1, close - open - 1));
    return text;
}
} // namespace

Messenger::Channel& Messenger::ChannelFor(const std::string& name, const std::type_info& signature)
{
    auto found = _channels.find(name);
    if (found != _channels.end())
    {
        CheckSignature(name, found->second, signature);
        return found->second;
    }
    Channel channel;
    channel.signature = signature;
    channel.signatureName = SignatureName(signature);
    channel.listeners = std::make_shared<std::vector<Listener>>();
    // A map node stays put when other names are added, so the returned reference holds until this
    // channel is erased.
    return _channels.emplace(name, std::move(channel)).first->second;
}

void Messenger::CheckSignature(const std::string& name, const Channel& channel,
                               const std::type_info& signature) const
{
    if (channel.signature != std::type_index(signature))
        throw MessengerError(fmt::format("Messenger: event \"{}\" has listeners taking {}, not {}", name,
                                         channel.signatureName, SignatureName(signature)));
}

void Messenger::RemoveKey(const std::string& name, const std::type_info& signature, const ListenerKey& key)
{
    auto found = _channels.find(name);
    if (found == _channels.end())
        return;
    CheckSignature(name, found->second, signature);
    auto& listeners = *found->second.listeners;
    auto it =
        std::find_if(listeners.rbegin(), listeners.rend(), [&](const Listener& l) { return l.key == key; });
    // A reverse iterator's base() is one past its element, so next(it).base() is the element
    // itself: with keys A, B, A, removing A erases index 2.
    if (it != listeners.rend())
        listeners.erase(std::next(it).base());
    if (listeners.empty())
        _channels.erase(found);
}

int Messenger::ListenerCount(const std::string& name) const
{
    auto found = _channels.find(name);
    return found == _channels.end() ? 0 : static_cast<int>(found->second.listeners->size());
}
} // namespace tether
