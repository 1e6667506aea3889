#pragma once
// The look of an on/off switch: a track image coloured OnColor or OffColor, and a knob that sits at the
// track's right end when on and at its left end when off. The click comes from a Button on the same
// object, bound to whatever owns the setting, which then calls SetIsOn.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <glm/vec4.hpp>

namespace tether
{
class Image;
class RectTransform;

class Toggle final : public Component
{
    TETHER_COMPONENT(Toggle)

public:
    bool IsOn = true;
    Ref<Image> Track;        // unset: the Image on this object
    Ref<RectTransform> Knob; // moved between the track's ends; optional
    glm::vec4 OnColor{0.30f, 0.78f, 0.47f, 1.0f};
    glm::vec4 OffColor{0.55f, 0.57f, 0.62f, 1.0f};

    static void Describe(Fields<Toggle>& fields);

    void SetIsOn(bool on);

private:
    void OnEnable() override { Apply(); }
    void Apply();
};
} // namespace tether
