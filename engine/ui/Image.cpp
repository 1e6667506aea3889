/*
 * Publishes an Image's fields and its fill setter by name for reflection, and implements that
 * setter.
 */
#include "engine/ui/Image.h"

#include <algorithm>

namespace tether
{
void Image::Describe(Fields<Image>& fields)
{
    fields.Add("Color", &Image::Color);
    fields.Add("CornerRadius", &Image::CornerRadius);
    fields.Add("FillAmount", &Image::FillAmount);
    fields.Add("FillMethod", &Image::FillMethod);
    fields.Add("FillFromEnd", &Image::FillFromEnd);
    fields.Add("BorderWidth", &Image::BorderWidth);
    fields.Add("BorderColor", &Image::BorderColor);
    fields.Add("Icon", &Image::Icon);
    fields.Add("IconColor", &Image::IconColor);
    fields.Add("IconSize", &Image::IconSize);
    fields.Add("RaycastTarget", &Image::RaycastTarget);
    fields.Method("SetFillAmount", &Image::SetFillAmount);
}

void Image::SetFillAmount(float amount)
{
    // A direct write to FillAmount bypasses this limit, so DrawImage clamps again; here 1.3 is
    // stored as 1.
    FillAmount = std::clamp(amount, 0.0f, 1.0f);
}
} // namespace tether
