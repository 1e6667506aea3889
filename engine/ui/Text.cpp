#include "engine/ui/Text.h"

namespace tether
{
void Text::Describe(Fields<Text>& fields)
{
    fields.Add("Text", &Text::Value);
    fields.Add("FontSize", &Text::FontSize);
    fields.Add("Color", &Text::Color);
    fields.Add("Alignment", &Text::Alignment);
    fields.Method("SetText", &Text::SetText);
}
} // namespace tether
