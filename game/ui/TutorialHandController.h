#pragma once
// The tutorial's hand: a looping press, drag and release. The controller's own transform carries the hand
// through world space (the Hand object, a user-interface element, follows its screen point); each pass
// places it at start, shows the hand and sets the animator's "Press" flag, waits PressDelay, moves it to
// end over 1 second (linear), sets "Release", waits ReleaseDelay, hides the hand and waits
// BetweenAnimsDelay. All waits are seconds of scaled time.
//
// StopAnimation ends every pass at once and hides the hand; a move already under way still reaches end.

#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "game/core/SingletonBehaviour.h"

#include <glm/vec3.hpp>

namespace tether
{
class Animator;

class TutorialHandController final : public SingletonBehaviour<TutorialHandController>
{
    TETHER_COMPONENT(TutorialHandController)

public:
    static constexpr const char* Press_b = "Press";
    static constexpr const char* Release_b = "Release";
    static constexpr float kMoveTime = 1.0f; // seconds from start to end

    Ref<GameObject> Hand;           // shown and hidden; moves with this transform
    Ref<tether::Animator> Animator; // the press and release poses
    float PressDelay = 0.5f;        // seconds pressing before the move
    float ReleaseDelay = 0.4f;      // seconds of the release pose
    float BetweenAnimsDelay = 0.6f; // seconds hidden before the next pass

    static void Describe(Fields<TutorialHandController>& fields);

    // Starts a pass loop between two world points; one already running is not stopped.
    void PressMoveAndReleaseAnim(const glm::vec3& start, const glm::vec3& end);
    void StopAnimation();

    bool IsRepeating() const { return _repeat; }

private:
    Routine HandLoop(glm::vec3 start, glm::vec3 end);

    bool _repeat = false;
};
} // namespace tether
