/*
 * Keeps a list of the player-tagged bodies inside the trigger and blows on what it holds.
 * OnTriggerEnter and OnTriggerExit are the two places that change the list; FixedUpdate reads it
 * to push those bodies and the rope held by RopeManager. Update stands apart from this: it turns
 * the blades and has no part in the wind.
 */
#include "game/objects/FanController.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/rope/Rope.h"
#include "game/core/NameTables.h"
#include "game/player/RopeManager.h"

#include <algorithm>

namespace tether
{
void FanController::Describe(Fields<FanController>& fields)
{
    fields.Add("Rotator", &FanController::Rotator);
    fields.Add("RotationSpeed", &FanController::RotationSpeed);
    fields.Add("WindForce", &FanController::WindForce);
    fields.Add("RopeForceMultiplier", &FanController::RopeForceMultiplier);
}

void FanController::Update()
{
    Transform* blades = Rotator.Get();
    if (!blades)
        return;
    // Blades with no body or collider on or under them (looked at once: blades are built with their fan)
    // are only ever seen drawn. Where nothing draws they stay as they are, and drawing that starts later
    // spins them on from there.
    if (_bladesChecked != Rotator)
    {
        // Remembering which Rotator was examined keeps the two child searches off later frames;
        // assigning another one runs them again.
        _bladesChecked = Rotator;
        const GameObject& object = blades->GetGameObject();
        _bladesOnlyDrawn =
            !object.GetComponentInChildren<Collider>(true) && !object.GetComponentInChildren<Rigidbody>(true);
    }
    if (_bladesOnlyDrawn)
        if (const Renderer* renderer = GetWorld().FindSystem<Renderer>(); !renderer || !renderer->Draws())
            return;
    blades->Rotate(glm::vec3(RotationSpeed * GetWorld().GetTime().DeltaTime, 0.0f, 0.0f));
}

void FanController::OnTriggerEnter(Collider& other)
{
    if (other.CompareTag(game::Tags::PLAYER))
        _rigidbodiesAffected.emplace_back(other.AttachedRigidbody());
}

// Takes out only the first matching entry, so a body listed twice stays listed until its second
// exit.
void FanController::OnTriggerExit(Collider& other)
{
    if (!other.CompareTag(game::Tags::PLAYER))
        return;
    const Ref<Rigidbody> body(other.AttachedRigidbody());
    const auto first = std::find(_rigidbodiesAffected.begin(), _rigidbodiesAffected.end(), body);
    if (first != _rigidbodiesAffected.end())
        _rigidbodiesAffected.erase(first);
}

void FanController::FixedUpdate()
{
    const glm::vec3 right = GetTransform().Right();
    for (const Ref<Rigidbody>& entry : _rigidbodiesAffected)
        if (Rigidbody* body = entry.Get())
            body->AddForce(-WindForce * right);
    if (_rigidbodiesAffected.empty())
        return;
    // With WindForce 10 and RopeForceMultiplier 0.5, each listed body is pushed with 10 against
    // right and the rope with 5.
    if (tether::Rope* rope = RopeManager::Instance(GetWorld()).Rope.Get())
        rope->AddForce(-RopeForceMultiplier * WindForce * right);
}
} // namespace tether
