#include "engine/rope/Rope.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/rope/RopeSystem.h"

#include <algorithm>
#include <optional>

namespace tether
{
namespace
{
std::optional<glm::vec3> EndPosition(const Ref<Transform>& end)
{
    if (const Transform* transform = end.Get())
        return transform->Position();
    return std::nullopt;
}
} // namespace

void Rope::Describe(Fields<Rope>& fields)
{
    fields.Add("StartEnd", &Rope::StartEnd);
    fields.Add("EndEnd", &Rope::EndEnd);
    fields.Add("ParticleCount", &Rope::ParticleCount);
    fields.Add("RestLength", &Rope::RestLength);
    fields.Add("Mass", &Rope::Mass);
    fields.Add("Damping", &Rope::Damping);
    fields.Add("Gravity", &Rope::Gravity);
    fields.Add("Iterations", &Rope::Iterations);
    fields.Add("Substeps", &Rope::Substeps);
    fields.Add("LengthChangeSpeed", &Rope::LengthChangeSpeed);
    fields.Method("ResetParticles", &Rope::ResetParticles);
    fields.Method("SetLengthCursor", &Rope::SetLengthCursor);
}

void Rope::EnsureConfigured()
{
    if (!_configured)
    {
        _configured = true;
        _simulation = RopeSimulation(RopeSettings{}, RestLength);
    }
    // The fields are the live settings; a new particle count rebuilds the rope at its next step.
    RopeSettings& settings = _simulation.Settings();
    settings.ParticleCount = std::max(2, ParticleCount);
    settings.Mass = Mass;
    settings.Damping = Damping;
    settings.Gravity = Gravity;
    settings.Iterations = std::max(1, Iterations);
    settings.Substeps = std::max(1, Substeps);
    settings.LengthChangeSpeed = LengthChangeSpeed;
}

void Rope::OnEnable()
{
    GetWorld().GetSystem<RopeSystem>().Add(*this);
}
void Rope::OnDisable()
{
    GetWorld().GetSystem<RopeSystem>().Remove(*this);
}

float Rope::Length() const
{
    return _configured ? _simulation.Length() : RestLength;
}

void Rope::SetLengthCursor(float length)
{
    EnsureConfigured();
    _simulation.SetLengthCursor(length);
}

float Rope::LengthCursor() const
{
    return _configured ? _simulation.LengthCursor() : RestLength;
}

float Rope::ActualLength() const
{
    return _simulation.ActualLength();
}

void Rope::AddForce(const glm::vec3& force)
{
    EnsureConfigured();
    _simulation.AddForce(force);
}

void Rope::ResetParticles()
{
    EnsureConfigured();
    _simulation.Reset(EndPosition(StartEnd), EndPosition(EndEnd));
}

void Rope::Step(float fixedDeltaTime, bool particlesRead)
{
    if (!particlesRead && _configured)
    {
        // Only the length moves: of the settings it needs just its speed. The others are taken up again
        // by whatever reads or moves the particles next (each of those configures the rope first).
        _simulation.Settings().LengthChangeSpeed = LengthChangeSpeed;
        _simulation.StepUnread(fixedDeltaTime);
        return;
    }
    EnsureConfigured();
    if (particlesRead)
        _simulation.Step(fixedDeltaTime, EndPosition(StartEnd), EndPosition(EndEnd));
    else
        _simulation.StepUnread(fixedDeltaTime);
}

void Rope::LateUpdate()
{
    // The rope steps right after the Bullet step, but code may move the ends' bodies after that (a ball
    // placed under the finger, a rig teleported): keep the drawn ends on them. Unread, the rope rests from
    // this pass (RopeSystem), and the particles are rebuilt between the ends before anyone reads them again.
    _simulation.PlaceEnds(EndPosition(StartEnd), EndPosition(EndEnd));
}

// ---- RopeCursor ----

void RopeCursor::Describe(Fields<RopeCursor>& fields)
{
    fields.Add("Target", &RopeCursor::Target);
    fields.Method("ChangeLength", &RopeCursor::ChangeLength);
}

Rope* RopeCursor::Resolve() const
{
    if (Rope* rope = Target.Get())
        return rope;
    // Components are only ever added after the others, so the first Rope stays the first while it lives.
    // A copy of this object copies the reference too: the Rope found must be on this object.
    if (Rope* own = _own.Get(); own && &own->GetGameObject() == &GetGameObject())
        return own;
    Rope* rope = GetComponent<Rope>();
    _own = rope;
    return rope;
}

void RopeCursor::ChangeLength(float length)
{
    if (Rope* rope = Resolve())
        rope->SetLengthCursor(length);
}
} // namespace tether
