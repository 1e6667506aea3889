#pragma once
// Asset files parsed ahead of their loads, on a helper thread (internal to the assets module; a World's
// AssetLibrary owns one, Resources::ReadSceneAhead starts it).
//
// Start-up reads a scene and the large templates it spawns one after the other on the main thread, and
// parsing is most of that time. The helper parses the files it is given, in order, and after each scene
// or template file the templates that file names (placed {"template": ...} objects and TemplateSpawner
// components), once each. A load then takes the parsed file instead of reading it: the same text parsed
// the same way, so what the load builds, and any message it fails with, is what it would have been.
// Nothing but parsing happens on the helper; every object is still made by the load, in the same order.

#include "engine/assets/JsonReading.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace tether::assets
{
class AssetReadAhead
{
public:
    // Starts parsing root/<each of files> on a helper thread. Throws std::system_error when no thread
    // can be started.
    AssetReadAhead(std::filesystem::path root, std::vector<std::string> files);
    // Stops after the file being parsed and joins the helper.
    ~AssetReadAhead() = default;
    AssetReadAhead(const AssetReadAhead&) = delete;
    AssetReadAhead& operator=(const AssetReadAhead&) = delete;

    const std::filesystem::path& Root() const { return _root; }

    // root/relative parsed, once, and what reading it threw rethrown (the LoadError ReadAssetJson would
    // have thrown): the helper's work when it has begun the file (waiting for its end), parsed here when
    // it has not. nullopt when relative was not queued (then or yet), or was taken already: the caller
    // reads it.
    std::optional<AssetJson> Take(const std::string& relative);

private:
    enum class State
    {
        Queued,
        Parsing, // by the helper
        Done,    // by the helper: parsed or failure is set
        Taken,   // by a load (which parsed it itself when it was still Queued)
    };
    struct Entry
    {
        explicit Entry(std::string file) : relative(std::move(file)) {}
        std::string relative;
        State state = State::Queued;
        std::optional<AssetJson> parsed;
        std::exception_ptr failure;
    };

    void Run(std::stop_token stop);
    // Reads and parses relative, and queues the templates it names; throws what ReadAssetJson throws.
    AssetJson Parse(const std::string& relative);

    std::filesystem::path _root;
    std::mutex _mutex;
    std::condition_variable _changed; // an entry Done
    std::deque<Entry> _entries;       // in the order parsed; a deque, so that entries stay where they are
    std::size_t _next = 0;            // the first entry the helper has not looked at
    std::jthread _thread;             // last: started once the rest exists, and joined first
};

// The templates a scene or template file names, as relative paths ("templates/Wall.json"), in the order
// they appear, each once: placed templates and the templates of TemplateSpawner components (also in an
// override). A malformed tree simply names fewer; the load reports what is wrong with it.
std::vector<std::string> TemplatesNamedIn(const Json& tree);

// root/relative parsed: taken from the read-ahead when it has it for this root, read now otherwise.
AssetJson TakeOrReadAssetJson(AssetReadAhead* readAhead, const std::filesystem::path& root,
                              const std::string& relative);
} // namespace tether::assets
