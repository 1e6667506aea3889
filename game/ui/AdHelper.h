#pragma once
// A one-time sequence of scale highlights, started when the component is created: after StartOffset
// seconds, each object of HighlightSequence in turn is scaled towards ScaleTo over HighhlightTime, eased by
// GameplayConfiguration.AdHighlightAnimCurve (a curve that rises and falls back to 0 makes each object
// pulse back to its size), then the next follows HighhlightTime later. It never repeats.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"

#include <vector>

namespace tether
{
class AdHelper final : public Component
{
    TETHER_COMPONENT(AdHelper)

public:
    std::vector<Ref<GameObject>> HighlightSequence;
    float ScaleTo = 1.15f;       // uniform scale
    float HighhlightTime = 0.5f; // seconds of scaled time per object
    float StartOffset = 0.5f;    // seconds of scaled time before the first

    static void Describe(Fields<AdHelper>& fields);

private:
    void Awake() override;
    Routine Highlight();
};
} // namespace tether
