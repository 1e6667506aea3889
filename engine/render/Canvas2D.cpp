/*
 * Records rectangles and text as commands in call order for the backend to draw later, dropping
 * calls that would show nothing.
 */
#include "engine/render/Canvas2D.h"

namespace tether
{
void Canvas2D::DrawRect(const Rect2D& box, const RectStyle& style)
{
    if (box.Size.x <= 0.0f || box.Size.y <= 0.0f || style.FillAmount <= 0.0f)
        return;
    Command command;
    command.Type = Command::Kind::Rect;
    command.Box = box;
    command.Rect = style;
    _commands.push_back(std::move(command));
}

void Canvas2D::DrawText(std::string_view utf8, const Rect2D& box, const TextStyle& style)
{
    if (utf8.empty() || style.Size <= 0.0f)
        return;
    Command command;
    command.Type = Command::Kind::Text;
    command.Box = box;
    command.Text = style;
    // Copied because the command outlives this call, and the caller's view may not.
    command.Utf8 = std::string(utf8);
    _commands.push_back(std::move(command));
}

glm::vec2 Canvas2D::MeasureText(std::string_view utf8, const TextStyle& style, float wrapWidth) const
{
    // Without a measurer, text of any length measures as zero.
    return _measurer ? _measurer(utf8, style, wrapWidth) : glm::vec2(0.0f);
}
} // namespace tether
