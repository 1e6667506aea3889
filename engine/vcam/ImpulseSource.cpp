/*
 * Turns each call on a source into a timed record in the World's registry and works out the shake
 * from those records on demand. Nothing is stepped per frame: CurrentOffset recomputes every
 * displacement from the record's age, so reading it twice in a frame gives the same sum. A record
 * past its duration adds zero, so dropping it in OnEndOfFrame only keeps the list short.
 */
#include "engine/vcam/ImpulseSource.h"

#include "engine/core/World.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace tether
{
void ImpulseSource::Describe(Fields<ImpulseSource>& fields)
{
    fields.Add("DefaultVelocity", &ImpulseSource::DefaultVelocity);
    fields.Add("Duration", &ImpulseSource::Duration);
    fields.Add("Frequency", &ImpulseSource::Frequency);
    fields.Add("IgnoreTimeScale", &ImpulseSource::IgnoreTimeScale);
    // GenerateImpulse is overloaded, so the cast is needed to pick the version without arguments.
    fields.Method("GenerateImpulse", static_cast<void (ImpulseSource::*)()>(&ImpulseSource::GenerateImpulse));
    fields.Method("GenerateImpulseWithForce", &ImpulseSource::GenerateImpulseWithForce);
}

void ImpulseSource::GenerateImpulse()
{
    GenerateImpulse(DefaultVelocity);
}
void ImpulseSource::GenerateImpulse(float force)
{
    GenerateImpulse(DefaultVelocity * force);
}

void ImpulseSource::GenerateImpulse(const glm::vec3& velocity)
{
    GetWorld().GetSystem<ImpulseRegistry>().Add(velocity, Duration, Frequency, IgnoreTimeScale);
}

// ---- ImpulseRegistry ----

double ImpulseRegistry::Now(bool unscaled) const
{
    // An impulse's start and its age must be read from the same clock, so both go through here
    // with the flag stored in the record.
    const Time& time = _world.GetTime();
    return unscaled ? time.UnscaledTime : time.ScaledTime;
}

void ImpulseRegistry::Add(const glm::vec3& velocity, float duration, float frequency, bool unscaled)
{
    // Such an impulse could never move the camera, as Displacement gives zero for it at any age.
    if (duration <= 0.0f)
        return;
    _impulses.push_back(Impulse{velocity, duration, frequency, unscaled, Now(unscaled)});
}

glm::vec3 ImpulseRegistry::Displacement(const glm::vec3& velocity, float duration, float frequency,
                                        double age)
{
    if (age <= 0.0 || age >= duration)
        return glm::vec3(0.0f);
    // The floor of 0.01 keeps omega above zero for the division below. Dividing by omega makes the
    // initial speed equal to velocity, whatever the frequency. Example: speed 1, frequency 8,
    // duration 0.3 and age 0.03125 give omega 50.27, a sine of 1 and a fade of 0.896, so about
    // 0.016 units.
    const double omega = 2.0 * glm::pi<double>() * std::max(frequency, 0.01f);
    const double fade = 1.0 - age / duration;
    return velocity * static_cast<float>(std::sin(omega * age) / omega * fade * fade);
}

glm::vec3 ImpulseRegistry::CurrentOffset() const
{
    glm::vec3 sum(0.0f);
    for (const Impulse& impulse : _impulses)
        sum += Displacement(impulse.Velocity, impulse.Duration, impulse.Frequency,
                            Now(impulse.Unscaled) - impulse.StartTime);
    return sum;
}

int ImpulseRegistry::ActiveCount() const
{
    // The test is the exact opposite of the one in OnEndOfFrame, so the count is right even before
    // finished records are dropped.
    return static_cast<int>(std::count_if(_impulses.begin(), _impulses.end(),
                                          [this](const Impulse& i)
                                          { return Now(i.Unscaled) - i.StartTime < i.Duration; }));
}

void ImpulseRegistry::OnEndOfFrame()
{
    std::erase_if(_impulses,
                  [this](const Impulse& i) { return Now(i.Unscaled) - i.StartTime >= i.Duration; });
}
} // namespace tether
