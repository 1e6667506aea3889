#include "engine/events/Messenger.h"

#include <fmt/format.h>

#include <algorithm>

namespace tether
{
Messenger::Channel& Messenger::ChannelFor(const std::string& name, const std::type_info& signature, bool create)
{
    auto found = _channels.find(name);
    if (found != _channels.end())
    {
        CheckSignature(name, found->second, signature);
        return found->second;
    }
    (void)create;
    Channel channel;
    channel.signature = signature;
    channel.signatureName = signature.name();
    channel.listeners = std::make_shared<std::vector<Listener>>();
    return _channels.emplace(name, std::move(channel)).first->second;
}

void Messenger::CheckSignature(const std::string& name, const Channel& channel, const std::type_info& signature) const
{
    if (channel.signature != std::type_index(signature))
        throw MessengerError(fmt::format("Messenger: event \"{}\" has listeners of another signature ({} vs {})",
                                         name, channel.signatureName, signature.name()));
}

void Messenger::RemoveKey(const std::string& name, const std::type_info& signature, const ListenerKey& key)
{
    auto found = _channels.find(name);
    if (found == _channels.end())
        return;
    CheckSignature(name, found->second, signature);
    auto& listeners = *found->second.listeners;
    auto it = std::find_if(listeners.begin(), listeners.end(), [&](const Listener& l) { return l.key == key; });
    if (it != listeners.end())
        listeners.erase(it);
    if (listeners.empty())
        _channels.erase(found);
}

int Messenger::ListenerCount(const std::string& name) const
{
    auto found = _channels.find(name);
    return found == _channels.end() ? 0 : static_cast<int>(found->second.listeners->size());
}
} // namespace tether
