// ScreenView: the main camera's projection of world points onto the screen, as the bot's finger needs it.

#include "app/bot/ScreenView.h"

#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_access.hpp>

namespace tether::bot
{
namespace
{
// A fraction of the screen's width (and height) kept clear at each edge: a press there might miss.
constexpr float kScreenMargin = 0.03f;
} // namespace

ScreenView ScreenView::Of(const Camera* camera, const Screen& screen)
{
    ScreenView view;
    if (!camera)
        return view;
    view.Valid = true;
    view.Orthographic = camera->Orthographic;
    view.WorldToView = camera->ViewMatrix();
    view.WorldToClip = camera->ProjectionMatrix() * view.WorldToView;
    view.Width = static_cast<float>(screen.Width);
    view.Height = static_cast<float>(screen.Height);
    view.Size = camera->ScreenSize();
    return view;
}

bool ScreenView::OnScreen(const glm::vec3& world) const
{
    if (!Valid)
        return false;
    // As Camera::WorldToScreenPoint, through the camera's matrices: the depth in front of the camera, and
    // the clip position over w (the depth, or 1 for an orthographic camera).
    const glm::vec4 point(world, 1.0f);
    const float depth = glm::dot(glm::row(WorldToView, 2), point);
    if (depth <= 0.0f)
        return false;
    const glm::vec4 clip = WorldToClip * point;
    const float w = Orthographic ? 1.0f : clip.w;
    const glm::vec2 screen = (glm::vec2(clip) / w * 0.5f + 0.5f) * Size;
    const float marginX = kScreenMargin * Width;
    const float marginY = kScreenMargin * Height;
    return !(screen.x < marginX || screen.y < marginY || screen.x > Width - marginX ||
             screen.y > Height - marginY);
}

std::optional<glm::vec2> ScreenPointOn(const Camera* camera, const Screen& screen, const glm::vec3& world)
{
    if (!camera)
        return std::nullopt;
    const glm::vec3 point = camera->WorldToScreenPoint(world);
    const float marginX = kScreenMargin * static_cast<float>(screen.Width);
    const float marginY = kScreenMargin * static_cast<float>(screen.Height);
    if (point.z <= 0.0f || point.x < marginX || point.y < marginY ||
        point.x > static_cast<float>(screen.Width) - marginX ||
        point.y > static_cast<float>(screen.Height) - marginY)
        return std::nullopt;
    return glm::vec2(point);
}
} // namespace tether::bot
