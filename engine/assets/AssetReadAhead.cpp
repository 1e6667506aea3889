// Asset files parsed ahead on a helper thread (see AssetReadAhead.h).
//
// Index
//   ---- Templates a tree names ----
//   ---- The helper ----
//   ---- Taking a file ----

#include "engine/assets/AssetReadAhead.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace tether::assets
{
// ---- Templates a tree names ----

namespace
{
// The component type whose "Template" field spawns a template (engine/assets/TemplateSpawner.h).
constexpr std::string_view kSpawnerType = "TemplateSpawner";
constexpr std::string_view kSpawnerField = "Template";

bool IsScenePath(std::string_view relative)
{
    return relative.starts_with("scenes/") || relative.starts_with("templates/");
}

void AddTemplate(const Json& name, std::vector<std::string>& named)
{
    if (!name.is_string() || name.get_ref<const std::string&>().empty())
        return;
    std::string relative = "templates/" + name.get_ref<const std::string&>() + ".json";
    if (std::find(named.begin(), named.end(), relative) == named.end())
        named.push_back(std::move(relative));
}

// A component {"type": "TemplateSpawner", "Template": ...}, or an override of one (typeKey "component").
void AddSpawned(const Json& component, std::string_view typeKey, std::vector<std::string>& named)
{
    if (!component.is_object())
        return;
    const auto type = component.find(typeKey);
    if (type == component.end() || !type->is_string() || type->get_ref<const std::string&>() != kSpawnerType)
        return;
    if (const auto spawned = component.find(kSpawnerField); spawned != component.end())
        AddTemplate(*spawned, named);
}

// Each element of the array object[key], when there is one.
template <class Visit> void EachOf(const Json& object, std::string_view key, Visit visit)
{
    if (const auto found = object.find(key); found != object.end() && found->is_array())
        for (const Json& element : *found)
            visit(element);
}

// Recursion is bounded: ParseJson refuses trees nested deeper than kMaxJsonNesting.
void AddNamedIn(const Json& object, std::vector<std::string>& named)
{
    if (!object.is_object())
        return;
    if (const auto placed = object.find("template"); placed != object.end())
        AddTemplate(*placed, named);
    EachOf(object, "components", [&named](const Json& component) { AddSpawned(component, "type", named); });
    EachOf(object, "overrides", [&named](const Json& entry) { AddSpawned(entry, "component", named); });
    EachOf(object, "children", [&named](const Json& child) { AddNamedIn(child, named); });
}
} // namespace

std::vector<std::string> TemplatesNamedIn(const Json& tree)
{
    std::vector<std::string> named;
    AddNamedIn(tree, named);
    return named;
}

// ---- The helper ----

AssetReadAhead::AssetReadAhead(std::filesystem::path root, std::vector<std::string> files)
    : _root(std::move(root))
{
    for (std::string& relative : files)
        _entries.emplace_back(std::move(relative));
    _thread = std::jthread([this](std::stop_token stop) { Run(std::move(stop)); });
}

AssetJson AssetReadAhead::Parse(const std::string& relative)
{
    AssetJson file = ReadAssetJson(_root, relative);
    if (!IsScenePath(relative))
        return file;
    // Queued before the file is published, so that a load taking it finds them queued when it comes to
    // them.
    std::vector<std::string> named = TemplatesNamedIn(file.json);
    const std::lock_guard lock(_mutex);
    for (std::string& name : named)
        if (std::none_of(_entries.begin(), _entries.end(),
                         [&name](const Entry& entry) { return entry.relative == name; }))
            _entries.emplace_back(std::move(name));
    return file;
}

void AssetReadAhead::Run(std::stop_token stop)
{
    while (!stop.stop_requested())
    {
        Entry* entry = nullptr;
        {
            const std::lock_guard lock(_mutex);
            while (_next < _entries.size() && _entries[_next].state != State::Queued)
                ++_next;
            if (_next == _entries.size())
                return;
            entry = &_entries[_next++];
            entry->state = State::Parsing;
        }
        // An entry's name never changes, and a deque keeps it in place while others are queued.
        std::optional<AssetJson> parsed;
        std::exception_ptr failure;
        try
        {
            parsed = Parse(entry->relative);
        }
        catch (...)
        {
            failure = std::current_exception();
        }
        const std::lock_guard lock(_mutex);
        entry->parsed = std::move(parsed);
        entry->failure = failure;
        entry->state = State::Done;
        _changed.notify_all(); // a load may be waiting for it
    }
}

// ---- Taking a file ----

std::optional<AssetJson> AssetReadAhead::Take(const std::string& relative)
{
    std::unique_lock lock(_mutex);
    const auto found = std::find_if(_entries.begin(), _entries.end(),
                                    [&relative](const Entry& queued)
                                    { return queued.relative == relative && queued.state != State::Taken; });
    if (found == _entries.end())
        return std::nullopt;
    Entry& entry = *found; // a reference stays valid while the helper queues more
    if (entry.state == State::Queued)
    {
        // Not begun: parsing it here is quicker than waiting for the helper to come to it.
        entry.state = State::Taken;
        lock.unlock();
        return Parse(relative);
    }
    // Begun: the helper is nearer the end of it than this thread would be, and when the two share a CPU,
    // waiting hands it the CPU (parsing it here as well would do the work twice).
    _changed.wait(lock, [&entry] { return entry.state == State::Done; });
    entry.state = State::Taken;
    if (entry.failure)
        std::rethrow_exception(std::exchange(entry.failure, nullptr));
    return std::exchange(entry.parsed, std::nullopt);
}

AssetJson TakeOrReadAssetJson(AssetReadAhead* readAhead, const std::filesystem::path& root,
                              const std::string& relative)
{
    if (readAhead && readAhead->Root() == root)
        if (std::optional<AssetJson> parsed = readAhead->Take(relative))
            return std::move(*parsed);
    return ReadAssetJson(root, relative);
}
} // namespace tether::assets
