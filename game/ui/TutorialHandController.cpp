/*
 * Plays the hand's demonstration as a coroutine whose waits space out the animator flags, the
 * tween and the hiding. PressMoveAndReleaseAnim raises _repeat and starts the loop; StopAnimation
 * lowers it and stops the routines.
 */
#include "game/ui/TutorialHandController.h"

#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Animator.h"

namespace tether
{
void TutorialHandController::Describe(Fields<TutorialHandController>& fields)
{
    fields.Add("Hand", &TutorialHandController::Hand);
    fields.Add("Animator", &TutorialHandController::Animator);
    fields.Add("PressDelay", &TutorialHandController::PressDelay);
    fields.Add("ReleaseDelay", &TutorialHandController::ReleaseDelay);
    fields.Add("BetweenAnimsDelay", &TutorialHandController::BetweenAnimsDelay);
    fields.Method("StopAnimation", &TutorialHandController::StopAnimation);
}

void TutorialHandController::PressMoveAndReleaseAnim(const glm::vec3& start, const glm::vec3& end)
{
    // HandLoop tests this before its first pass, so it is raised before the routine starts.
    _repeat = true;
    StartRoutine(HandLoop(start, end));
}

void TutorialHandController::StopAnimation()
{
    _repeat = false;
    StopAllRoutines();
    if (GameObject* hand = Hand.Get())
        hand->SetActive(false);
}

// Both points are taken by value because the coroutine outlives the call that starts it;
// references to a caller's locals would dangle after the first wait.
Routine TutorialHandController::HandLoop(glm::vec3 start, glm::vec3 end)
{
    while (_repeat)
    {
        GetTransform().SetPosition(start);
        if (GameObject* hand = Hand.Get())
            hand->SetActive(true);
        if (tether::Animator* animator = Animator.Get())
        {
            // The previous pass ended with this flag set, so it is cleared before the new press.
            animator->SetBool(Release_b, false);
            animator->SetBool(Press_b, true);
        }
        co_await Seconds(PressDelay);

        GetWorld().GetSystem<Tweens>().Move(GetTransform(), end, kMoveTime).SetEase(Ease::Linear);
        // The tween runs on its own; this equal wait holds the release back until the move's time
        // is up. With the default delays a pass lasts 0.5 + 1 + 0.4 + 0.6 = 2.5 seconds.
        co_await Seconds(kMoveTime);

        if (tether::Animator* animator = Animator.Get())
        {
            animator->SetBool(Press_b, false);
            animator->SetBool(Release_b, true);
        }
        co_await Seconds(ReleaseDelay);

        if (GameObject* hand = Hand.Get())
            hand->SetActive(false);
        co_await Seconds(BetweenAnimsDelay);
    }
}
} // namespace tether
