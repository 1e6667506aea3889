/*
 * Plays one pass of scale tweens from a routine that Awake starts. The routine paces itself by
 * sleeping for each tween's length, so one object's tween has had its time before the next begins.
 */
#include "game/ui/AdHelper.h"

#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "game/core/GameplayConfiguration.h"

namespace tether
{
void AdHelper::Describe(Fields<AdHelper>& fields)
{
    fields.Add("HighlightSequence", &AdHelper::HighlightSequence);
    fields.Add("ScaleTo", &AdHelper::ScaleTo);
    fields.Add("HighhlightTime", &AdHelper::HighhlightTime);
    fields.Add("StartOffset", &AdHelper::StartOffset);
}

void AdHelper::Awake()
{
    StartRoutine(Highlight());
}

Routine AdHelper::Highlight()
{
    co_await Seconds(StartOffset);
    // A copy: the list is the authored one, but a highlight may run long after creation.
    const std::vector<Ref<GameObject>> sequence = HighlightSequence;
    for (const Ref<GameObject>& ref : sequence)
    {
        // A reference that resolves to null gets no tween but still uses up its slot, so later
        // objects keep their times: with the defaults the third starts at 0.5 + 2 * 0.5 = 1.5 s.
        if (GameObject* object = ref.Get())
        {
            TweenHandle pulse =
                GetWorld().GetSystem<Tweens>().Scale(object->GetTransform(), ScaleTo, HighhlightTime);
            if (const GameplayConfiguration* config = GameplayConfiguration::Instance(GetWorld()))
                pulse.SetEase(config->AdHighlightAnimCurve);
        }
        co_await Seconds(HighhlightTime);
    }
}
} // namespace tether
