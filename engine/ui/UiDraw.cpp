/*
 * Turns a canvas's tree into rectangle and text calls on a Canvas2D. A first pass maps images to
 * the buttons that tint them; a walk of the tree then draws each node's image and label from its
 * screen rectangle, scale and accumulated alpha. Styles are built afresh on every call, so
 * components are only read and nothing is cached between calls.
 */
#include "engine/ui/UiDraw.h"

#include "engine/core/World.h"
#include "engine/render/Canvas2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTree.h"

#include <algorithm>
#include <map>

namespace tether
{
namespace
{
TextAlign ToTextAlign(TextAlignment alignment)
{
    switch (alignment)
    {
        case TextAlignment::Left:
            return TextAlign::Left;
        case TextAlignment::Right:
            return TextAlign::Right;
        case TextAlignment::Center:
            break;
    }
    return TextAlign::Center;
}

void DrawImage(const Image& image, const UiNode& node, const glm::vec4& tint, Canvas2D& out)
{
    // With unequal axis scales the smaller one sizes the radius, border and icon: at (2, 1.5) a
    // radius of 20 becomes 30 pixels.
    const float unit = std::min(node.Scale.x, node.Scale.y); // screen pixels per canvas unit
    RectStyle style;
    style.Color = image.Color * tint;
    style.Color.a *= node.Alpha;
    // Capped at half the shorter side: on a 100x40 pixel shape, 30 becomes 20.
    style.CornerRadius =
        std::min(image.CornerRadius * unit, 0.5f * std::min(node.Screen.Size.x, node.Screen.Size.y));
    style.FillAmount = std::clamp(image.FillAmount, 0.0f, 1.0f);
    style.Fill = image.FillMethod;
    style.FillFromEnd = image.FillFromEnd;
    style.BorderWidth = image.BorderWidth * unit;
    style.BorderColor = image.BorderColor;
    // Border and icon take only the tint's alpha, so they fade with the button but keep their own
    // hue.
    style.BorderColor.a *= node.Alpha * tint.a;
    // A transparent fill is still drawn when its outline shows, and the icon below does not depend
    // on either.
    if (style.Color.a > 0.0f || (style.BorderWidth > 0.0f && style.BorderColor.a > 0.0f))
        out.DrawRect(node.Screen, style);
    if (image.Icon.empty())
        return;
    TextStyle icon;
    // Without an authored size, a 100x40 pixel shape gets a 24 pixel icon.
    icon.Size = image.IconSize > 0.0f ? image.IconSize * unit
                                      : 0.6f * std::min(node.Screen.Size.x, node.Screen.Size.y);
    icon.Color = image.IconColor;
    icon.Color.a *= node.Alpha * tint.a;
    icon.Weight = FontWeight::Bold;
    out.DrawText(image.Icon, node.Screen, icon);
}

void DrawLabel(const Text& text, const UiNode& node, Canvas2D& out)
{
    const float unit = std::min(node.Scale.x, node.Scale.y);
    TextStyle style;
    style.Size = text.FontSize * unit;
    style.Color = text.Color;
    style.Color.a *= node.Alpha;
    style.Weight = text.Font;
    style.Align = ToTextAlign(text.Alignment);
    style.VerticalAlign = text.VerticalAlignment;
    style.Wrap = text.Wrap;
    style.LineSpacing = text.LineSpacing;
    style.OutlineWidth = text.OutlineWidth * unit;
    style.OutlineColor = text.OutlineColor;
    style.OutlineColor.a *= node.Alpha;
    out.DrawText(text.GetText(), node.Screen, style);
}
} // namespace

void DrawCanvas(const Canvas& canvas, Canvas2D& out)
{
    // Which button tints which image.
    std::map<const Image*, const Button*> tinted;
    // Collected once before the walk, so each image needs just a lookup. A disabled button adds no
    // entry and its image keeps a white tint; if two buttons share a graphic, emplace keeps the
    // first.
    for (const Button* button : canvas.GetWorld().FindObjectsOfType<Button>())
        if (button->IsEnabled())
            if (const Image* graphic = button->Graphic())
                tinted.emplace(graphic, button);

    WalkCanvas(canvas,
               [&](const UiNode& node)
               {
                   // Alpha multiplies down the tree, so nothing below a node at 0 could show.
                   if (node.Alpha <= 0.0f)
                       return false;
                   if (const Image* image = node.Image; image && image->IsEnabled())
                   {
                       const auto found = tinted.find(image);
                       DrawImage(*image, node,
                                 found != tinted.end() ? found->second->Tint() : glm::vec4(1.0f), out);
                   }
                   if (const Text* text = node.Text; text && text->IsEnabled() && !text->GetText().empty())
                       DrawLabel(*text, node, out);
                   return true;
               });
}
} // namespace tether
