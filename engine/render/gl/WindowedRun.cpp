#include "engine/render/gl/WindowedRun.h"

namespace tether
{
// Replaced by the GL backend; until it lands a windowed run reports that it is not available.
bool RunWindowed(World&, const WindowOptions&, std::string& error)
{
    error = "this build has no window support yet";
    return false;
}
} // namespace tether
