#include "engine/ui/Toggle.h"

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace tether
{
void Toggle::Describe(Fields<Toggle>& fields)
{
    fields.Add("IsOn", &Toggle::IsOn);
    fields.Add("Track", &Toggle::Track);
    fields.Add("Knob", &Toggle::Knob);
    fields.Add("OnColor", &Toggle::OnColor);
    fields.Add("OffColor", &Toggle::OffColor);
    fields.Method("SetIsOn", &Toggle::SetIsOn);
}

void Toggle::SetIsOn(bool on)
{
    IsOn = on;
    Apply();
}

void Toggle::Apply()
{
    Image* track = Track.Get() ? Track.Get() : GetComponent<Image>();
    if (track)
        track->Color = IsOn ? OnColor : OffColor;
    if (RectTransform* knob = Knob.Get())
    {
        // Pinned to one end of the track with its pivot on that end, inset towards the middle by the size
        // of its authored x position.
        const float end = IsOn ? 1.0f : 0.0f;
        const float inset = std::abs(knob->AnchoredPosition.x);
        knob->AnchorMin.x = knob->AnchorMax.x = end;
        knob->Pivot.x = end;
        knob->AnchoredPosition.x = IsOn ? -inset : inset;
    }
}
} // namespace tether
