/*
 * Publishes a Text's fields and its SetText method by name for reflection.
 */
#include "engine/ui/Text.h"

namespace tether
{
void Text::Describe(Fields<Text>& fields)
{
    // The published name differs from the member: renaming Value must leave this string alone, or
    // content authored under "Text" loses its field.
    fields.Add("Text", &Text::Value);
    fields.Add("FontSize", &Text::FontSize);
    fields.Add("Color", &Text::Color);
    fields.Add("Alignment", &Text::Alignment);
    fields.Add("VerticalAlignment", &Text::VerticalAlignment);
    fields.Add("Font", &Text::Font);
    fields.Add("Wrap", &Text::Wrap);
    fields.Add("LineSpacing", &Text::LineSpacing);
    fields.Add("OutlineWidth", &Text::OutlineWidth);
    fields.Add("OutlineColor", &Text::OutlineColor);
    fields.Add("RaycastTarget", &Text::RaycastTarget);
    fields.Method("SetText", &Text::SetText);
}
} // namespace tether
