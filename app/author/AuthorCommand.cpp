// tether-author's one run: arguments, load, operation, write-back.
//
//   ---- Arguments ----
//   ---- Files ----
//   ---- The run ----

#include "app/author/AuthorCommand.h"

#include "app/author/JsonTextEdit.h"
#include "engine/assets/JsonReading.h"
#include "engine/assets/LoadError.h"
#include "engine/assets/ObjectTreeWriter.h"
#include "engine/assets/ObjectTrees.h"
#include "engine/assets/Resources.h"
#include "engine/core/World.h"
#include "game/GameTypes.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <system_error>

namespace tether::author
{
namespace
{
namespace fs = std::filesystem;

// Thrown to end the run with one line for the user. It is not a std::exception, so
// RunAuthorCommand needs a handler of its own for it.
struct Refusal
{
    std::string message;
};

// ---- Arguments ----

struct Arguments
{
    fs::path file;
    std::string objectPath;
    std::string component;
    std::string operation;
    fs::path assets; // empty: found from the file's place
};

constexpr const char* kUsage = "usage: tether-author FILE OBJECT-PATH Component.Operation [--assets DIR] "
                               "(OBJECT-PATH \".\" is the root)";

// Options may stand before, between or after the three positional arguments; when --assets is
// repeated, the last one counts.
Arguments Parse(const std::vector<std::string>& args)
{
    Arguments parsed;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i)
    {
        if (args[i] == "--assets")
        {
            if (i + 1 >= args.size())
                throw Refusal{"--assets needs a folder"};
            parsed.assets = args[++i];
        }
        else if (args[i] == "--help" || args[i] == "-h")
            throw Refusal{kUsage};
        else
            positional.push_back(args[i]);
    }
    if (positional.size() != 3)
        throw Refusal{kUsage};
    parsed.file = positional[0];
    parsed.objectPath = positional[1];
    // The first dot divides the two names, so "Door.Open.Fast" gives component "Door" and
    // operation "Open.Fast". A dot at either end would leave one name empty and is refused.
    const std::size_t dot = positional[2].find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == positional[2].size())
        throw Refusal{"\"" + positional[2] + "\": expected Component.Operation"};
    parsed.component = positional[2].substr(0, dot);
    parsed.operation = positional[2].substr(dot + 1);
    return parsed;
}

// ---- Files ----

std::string ReadWhole(const fs::path& path)
{
    // Binary mode keeps line ends as they are on disk, since this text is later compared with the
    // rewritten one and saved as the backup.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw Refusal{path.string() + ": cannot be read"};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes path through a temporary file in the same folder, renamed over it.
void WriteAtomically(const fs::path& path, const std::string& text)
{
    // The same folder means the same file system, which the rename needs to replace the file in
    // one step. For "a.json" the name is "a.json.tmp".
    const fs::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // Buffered text may fail only when it reaches the disk, so it is flushed before the
        // stream's state is tested. The enclosing block then closes the file ahead of the rename.
        out.flush();
        if (!out)
        {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            throw Refusal{temporary.string() + ": cannot be written"};
        }
    }
    std::error_code error;
    fs::rename(temporary, path, error);
    if (error)
    {
        fs::remove(temporary, error);
        throw Refusal{path.string() + ": cannot be replaced"};
    }
}

// The assets folder a file belongs to: the parent of its scenes/ or templates/ folder, else its own folder.
fs::path AssetsRootOf(const fs::path& file)
{
    // Made absolute first because a bare file name has no parent folder. "assets/scenes/main.json"
    // leads to assets, while "assets/other/a.json" leads to assets/other.
    const fs::path folder = fs::absolute(file).parent_path();
    const std::string name = folder.filename().string();
    return name == "scenes" || name == "templates" ? folder.parent_path() : folder;
}

// A World that keeps its log lines to itself; the errors written meanwhile are the run's failures.
struct QuietWorld
{
    // A fixed seed, so that repeated runs start from the same random source.
    World world{1};
    std::vector<std::string> errors;
    explicit QuietWorld(const fs::path& assets)
    {
        world.GetLog().SetQuiet(true);
        // The listener keeps this object's address, so a QuietWorld has to stay where it was made.
        world.GetLog().SetListener(
            [this](LogLevel level, std::string_view line)
            {
                if (level == LogLevel::Error)
                    errors.emplace_back(line);
            });
        Resources::SetRoot(world, assets);
    }
};

// ---- The run ----

void Run(const Arguments& args, std::ostream& out)
{
    // The type tables must be complete before the load makes components and before the operation
    // is looked up by name.
    RegisterAllTypes();
    const fs::path file = fs::absolute(args.file);
    const fs::path assets = args.assets.empty() ? AssetsRootOf(file) : fs::absolute(args.assets);
    // Kept unchanged to the end: it is the base of the rewrite, the test for a change and the
    // content of the backup.
    const std::string text = ReadWhole(file);
    const std::string shown = args.file.string();

    QuietWorld run(assets);
    GameObject* root = nullptr;
    try
    {
        root = &assets::LoadObjectTree(run.world, file.string(), false);
    }
    catch (const LoadError& error)
    {
        throw Refusal{error.what()};
    }
    // The parsed form of the file before the operation, which the snapshot and the writer below
    // both take alongside the live tree.
    const assets::Json original = assets::ParseJson(text, shown);

    GameObject* object = root;
    if (args.objectPath != "." && !args.objectPath.empty())
    {
        Transform* found = root->GetTransform().Find(args.objectPath);
        if (!found)
            throw Refusal{shown + ": no object at \"" + args.objectPath + "\""};
        object = &found->GetGameObject();
    }
    Component* component = nullptr;
    // When the object has several components of this type, the first one is used.
    for (const auto& candidate : object->Components())
        if (candidate->TypeName() == args.component)
        {
            component = candidate.get();
            break;
        }
    if (!component)
        throw Refusal{shown + ": no " + args.component + " on \"" + args.objectPath + "\""};
    const MethodInfo* method = TypeRegistry::Instance().Of(*component).FindMethod(args.operation);
    if (!method)
        throw Refusal{args.component + " has no operation " + args.operation};
    // The command line has no place for an argument value, so such an operation is refused before
    // anything is changed.
    if (method->arg != ArgKind::None)
        throw Refusal{args.component + "." + args.operation +
                      " takes an argument; only operations without one run here"};

    // Has to be taken before the operation runs, because afterwards the tree holds only the new
    // state.
    const assets::PlacementSnapshot placements = assets::SnapshotPlacements(*root, original);
    // The operation's own log lines are the author's report.
    run.world.GetLog().ClearLines();
    InvokeMethod(*component, args.operation);
    // Printed before the errors are looked at, so the report is seen even when the run is then
    // refused. Nothing has been written by this point, so a refusal here leaves the file as it
    // was.
    for (const std::string& line : run.world.GetLog().Lines())
        out << line << '\n';
    if (!run.errors.empty())
        throw Refusal{args.component + "." + args.operation + " failed: " + run.errors.front()};

    std::string updatedText;
    try
    {
        updatedText = RewriteJsonText(text, original, assets::WriteObjectTree(*root, &original, &placements));
    }
    catch (const std::exception& error)
    {
        throw Refusal{shown + ": the result cannot be written: " + error.what()};
    }
    // With no difference in the text, neither the file nor an earlier backup is touched.
    if (updatedText == text)
    {
        out << shown << ": unchanged\n";
        return;
    }
    // The result must load before it replaces anything.
    const fs::path check = file.string() + ".check";
    // The trial copy sits beside the file, as "main.json.check" for "main.json", so that the same
    // bytes that pass the load can later be renamed into place.
    WriteAtomically(check, updatedText);
    {
        // A second World, because the first already holds the tree the operation changed; this one
        // shows what a fresh load makes of the text.
        QuietWorld verify(assets);
        try
        {
            assets::LoadObjectTree(verify.world, check.string(), false);
        }
        catch (const LoadError& error)
        {
            std::error_code ignored;
            fs::remove(check, ignored);
            throw Refusal{shown + ": the result would not load: " + error.Problem()};
        }
    }
    // The backup comes before the replacement, so the old text is on disk under its second name
    // when the file changes. It overwrites the .bak of an earlier run.
    WriteAtomically(fs::path(file.string() + ".bak"), text);
    std::error_code error;
    // Until this rename the file still has its old content; if it fails, the trial copy is removed
    // and the file stays.
    fs::rename(check, file, error);
    if (error)
    {
        fs::remove(check, error);
        throw Refusal{shown + ": cannot be replaced"};
    }
    out << shown << ": saved (the old file is " << shown << ".bak)\n";
}
} // namespace

// Gives 0 when the file was saved or needed no change and 1 for every failure caught here. The
// usage text asked for with --help travels as a Refusal too, so it goes to err and also ends with
// 1.
int RunAuthorCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    try
    {
        Run(Parse(args), out);
        return 0;
    }
    catch (const Refusal& refusal)
    {
        err << "tether-author: " << refusal.message << '\n';
    }
    catch (const LoadError& error)
    {
        err << "tether-author: " << error.what() << '\n';
    }
    catch (const std::exception& error)
    {
        err << "tether-author: " << error.what() << '\n';
    }
    return 1;
}
} // namespace tether::author
