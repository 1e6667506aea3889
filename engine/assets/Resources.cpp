#include "engine/assets/Resources.h"

namespace tether
{
namespace
{
std::filesystem::path& RootPath()
{
    static std::filesystem::path root = "assets";
    return root;
}
} // namespace

void Resources::SetRoot(std::filesystem::path root) { RootPath() = std::move(root); }
const std::filesystem::path& Resources::Root() { return RootPath(); }
} // namespace tether
