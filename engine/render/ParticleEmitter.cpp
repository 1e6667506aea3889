#include "engine/render/ParticleEmitter.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace tether
{
namespace
{
constexpr float kGravity = 9.81f; // world units per second squared
// Mixed into the World's seed for the particles' stream, so that it is not the game's own sequence.
constexpr std::uint64_t kStreamSalt = 0x70617274696331ull;

// The particles' random stream of a World: seeded on first use from the World's seed.
struct ParticleStream
{
    Random random{1};
    bool seeded = false;
};

Random& ParticleRandom(World& world)
{
    ParticleStream& stream = world.Local<ParticleStream>();
    if (!stream.seeded)
    {
        stream.random.Seed(world.GetRandom().GetSeed() ^ kStreamSalt);
        stream.seeded = true;
    }
    return stream.random;
}

glm::vec3 RandomUnitVector(Random& random)
{
    // Uniform on the sphere: uniform height, uniform angle around.
    const float z = random.Range(-1.0f, 1.0f);
    const float angle = random.Range(0.0f, glm::two_pi<float>());
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return glm::vec3(r * std::cos(angle), r * std::sin(angle), z);
}

glm::vec3 RandomInBall(Random& random, float radius)
{
    // Cube root keeps the density even through the ball.
    return RandomUnitVector(random) * (radius * std::cbrt(random.Value()));
}

// Two unit vectors that with axis form an orthonormal frame.
void Basis(const glm::vec3& axis, glm::vec3& u, glm::vec3& v)
{
    const glm::vec3 helper = std::abs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    u = glm::normalize(glm::cross(axis, helper));
    v = glm::cross(axis, u);
}

float Spread(Random& random, float value, float spread)
{
    const float s = std::clamp(spread, 0.0f, 1.0f);
    return value * random.Range(1.0f - s, 1.0f + s);
}
} // namespace

void ParticleEmitter::Describe(Fields<ParticleEmitter>& fields)
{
    fields.Add("Emitting", &ParticleEmitter::Emitting);
    fields.Add("Rate", &ParticleEmitter::Rate);
    fields.Add("BurstOnEnable", &ParticleEmitter::BurstOnEnable);
    fields.Add("MaxParticles", &ParticleEmitter::MaxParticles);
    fields.Add("Lifetime", &ParticleEmitter::Lifetime);
    fields.Add("LifetimeSpread", &ParticleEmitter::LifetimeSpread);
    fields.Add("Speed", &ParticleEmitter::Speed);
    fields.Add("SpeedSpread", &ParticleEmitter::SpeedSpread);
    fields.Add("Shape", &ParticleEmitter::Shape);
    fields.Add("Direction", &ParticleEmitter::Direction);
    fields.Add("ShapeRadius", &ParticleEmitter::ShapeRadius);
    fields.Add("ConeAngle", &ParticleEmitter::ConeAngle);
    fields.Add("StartSize", &ParticleEmitter::StartSize);
    fields.Add("EndSize", &ParticleEmitter::EndSize);
    fields.Add("StartColor", &ParticleEmitter::StartColor);
    fields.Add("EndColor", &ParticleEmitter::EndColor);
    fields.Add("Palette", &ParticleEmitter::Palette);
    fields.Add("Gravity", &ParticleEmitter::Gravity);
    fields.Add("Drag", &ParticleEmitter::Drag);
    fields.Add("SpinSpeed", &ParticleEmitter::SpinSpeed);
    fields.Add("Look", &ParticleEmitter::Look);
    fields.Method("Clear", &ParticleEmitter::Clear);
    fields.Method("SetEmitting", &ParticleEmitter::SetEmitting);
    fields.Method("Emit", &ParticleEmitter::Emit);
}

void ParticleEmitter::Awake()
{
    _authoredEmitting = Emitting;
}

void ParticleEmitter::OnEnable()
{
    // The LateUpdate that follows forgets the position taken here unless a drawing renderer appears first.
    SetResting(Pass::LateUpdate, false);
    _particles.clear();
    _emitDebt = 0.0f;
    Emitting = _authoredEmitting;
    _lastPosition = GetTransform().Position();
    if (BurstOnEnable > 0)
        Emit(BurstOnEnable);
}

void ParticleEmitter::OnDisable()
{
    _particles.clear();
}

bool ParticleEmitter::Drawn() const
{
    const Renderer* renderer = GetWorld().FindSystem<Renderer>();
    return renderer && renderer->Draws();
}

void ParticleEmitter::LateUpdate()
{
    Renderer* renderer = GetWorld().FindSystem<Renderer>();
    if (!renderer || !renderer->Draws())
    {
        // Nobody shows them: none to keep, none to emit, and no need to know where the emitter is. Drawing
        // that starts later begins where the emitter is then. Until then (a drawing renderer can only come
        // in place of this one) or the next enable, LateUpdate would do just this again: rest from it.
        _particles.clear();
        _emitDebt = 0.0f;
        _lastPosition.reset();
        if (renderer)
        {
            renderer->HoldResting(*this);
            SetResting(Pass::LateUpdate, true);
        }
        return;
    }
    const glm::vec3 position = GetTransform().Position();
    if (!_lastPosition)
        _lastPosition = position;
    const float deltaTime = GetWorld().GetTime().DeltaTime;
    Simulate(deltaTime);
    if (Emitting && Rate > 0.0f && deltaTime > 0.0f)
    {
        _emitDebt += Rate * deltaTime;
        const int count = static_cast<int>(_emitDebt);
        _emitDebt -= static_cast<float>(count);
        EmitAlong(count, *_lastPosition, position, deltaTime);
    }
    _lastPosition = position;
}

void ParticleEmitter::Simulate(float deltaTime)
{
    if (deltaTime <= 0.0f)
        return;
    const glm::vec3 gravity(0.0f, -kGravity * Gravity, 0.0f);
    const float keep = std::max(0.0f, 1.0f - Drag * deltaTime);
    for (Particle& particle : _particles)
    {
        particle.Age += deltaTime;
        particle.Velocity = (particle.Velocity + gravity * deltaTime) * keep;
        particle.Position += particle.Velocity * deltaTime;
        particle.Rotation += particle.Spin * deltaTime;
    }
    // Stable removal keeps the drawing order (oldest first) the same from frame to frame.
    std::erase_if(_particles, [](const Particle& p) { return p.Age >= p.Lifetime; });
}

void ParticleEmitter::Emit(int count)
{
    if (!Drawn())
        return;
    const glm::vec3 position = GetTransform().Position();
    EmitAlong(count, position, position, 0.0f);
}

void ParticleEmitter::EmitAlong(int count, const glm::vec3& from, const glm::vec3& to, float deltaTime)
{
    for (int i = 0; i < count; ++i)
    {
        if (static_cast<int>(_particles.size()) >= MaxParticles)
            return;
        // Spread the frame's particles along the path moved, the oldest at the start of it, and age them by
        // the part of the frame since they left, so a trail reads as even dots.
        const float along = static_cast<float>(i + 1) / static_cast<float>(count);
        EmitOne(from + (to - from) * along, (1.0f - along) * deltaTime);
    }
}

void ParticleEmitter::EmitOne(const glm::vec3& origin, float age)
{
    Random& random = ParticleRandom(GetWorld());
    const glm::quat rotation = GetTransform().Rotation();
    const float axisLength = glm::length(Direction);
    const glm::vec3 axis = axisLength > 0.0f ? Direction / axisLength : glm::vec3(0, 1, 0);

    glm::vec3 offset(0.0f);
    glm::vec3 direction = axis;
    switch (Shape)
    {
        case EmitterShape::Point:
            direction = RandomUnitVector(random);
            break;
        case EmitterShape::Sphere:
            offset = RandomInBall(random, ShapeRadius);
            direction = RandomUnitVector(random);
            if (glm::length(offset) > 1e-5f)
                direction = glm::normalize(offset);
            break;
        case EmitterShape::Hemisphere:
            direction = RandomUnitVector(random);
            if (glm::dot(direction, axis) < 0.0f)
                direction = -direction;
            offset = direction * (ShapeRadius * std::cbrt(random.Value()));
            break;
        case EmitterShape::Cone:
        {
            glm::vec3 u, v;
            Basis(axis, u, v);
            const float discAngle = random.Range(0.0f, glm::two_pi<float>());
            const float discRadius = ShapeRadius * std::sqrt(random.Value());
            offset = (u * std::cos(discAngle) + v * std::sin(discAngle)) * discRadius;
            // Uniform over the spherical cap within ConeAngle of the axis.
            const float cosMax = std::cos(glm::radians(std::clamp(ConeAngle, 0.0f, 180.0f)));
            const float cosTheta = random.Range(cosMax, 1.0f);
            const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
            const float around = random.Range(0.0f, glm::two_pi<float>());
            direction = axis * cosTheta + (u * std::cos(around) + v * std::sin(around)) * sinTheta;
            break;
        }
        case EmitterShape::Box:
            offset =
                glm::vec3(random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f)) *
                ShapeRadius;
            break;
    }

    Particle particle;
    particle.Velocity = rotation * direction * Spread(random, Speed, SpeedSpread);
    particle.Position = origin + rotation * offset + particle.Velocity * age;
    particle.Lifetime = std::max(1e-3f, Spread(random, Lifetime, LifetimeSpread));
    particle.Age = std::min(age, particle.Lifetime * 0.5f);
    particle.SizeFactor = random.Range(0.75f, 1.0f);
    if (!Palette.empty())
        particle.Tint = Palette[static_cast<std::size_t>(random.Range(0, static_cast<int>(Palette.size())))];
    if (Look == ParticleLook::Square)
    {
        particle.Rotation = random.Range(0.0f, 360.0f);
        particle.Spin = random.Range(-SpinSpeed, SpinSpeed);
    }
    _particles.push_back(particle);
}

glm::vec4 ParticleEmitter::ColorOf(const Particle& particle) const
{
    const float t = std::clamp(particle.Life(), 0.0f, 1.0f);
    return particle.Tint * (StartColor + (EndColor - StartColor) * t);
}

float ParticleEmitter::SizeOf(const Particle& particle) const
{
    const float t = std::clamp(particle.Life(), 0.0f, 1.0f);
    return std::max(0.0f, (StartSize + (EndSize - StartSize) * t) * particle.SizeFactor);
}
} // namespace tether
