#pragma once
// A small particle system: trails, splashes, shatter pieces and confetti. Particles are simulated in the
// emitter's LateUpdate on scaled game time (a time scale of 0 freezes them); the renderer only reads them.
// They draw from a random stream of their own, one per World seeded from the World's seed, never from the
// World's Random: so nothing the game draws depends on them, and where no renderer draws (headless runs)
// the emitters simulate and emit nothing at all, and hold no particles, with the game's run unchanged.
//
// Particles live in world space: once emitted they no longer follow the emitter. Continuous emission
// spreads each frame's new particles along the path the emitter moved, so a fast ball leaves an unbroken
// trail.
//
// Lifecycle: each time the emitter is enabled (its object activated) it starts afresh: the particles are
// cleared, Emitting returns to its authored value and BurstOnEnable particles are emitted at once. While
// disabled it holds no particles. Switching emission off (SetEmitting(false)) lets emitted particles live on.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <optional>
#include <vector>

namespace tether
{
// Where particles start and which way they fly (Direction is the axis of Hemisphere and Cone):
//   Point       at the emitter, in every direction
//   Sphere      inside a ball of ShapeRadius, outward from its centre
//   Hemisphere  inside a ball of ShapeRadius, outward on the Direction side
//   Cone        on a disc of ShapeRadius across Direction, within ConeAngle of Direction
//   Box         inside a cube of half-size ShapeRadius, along Direction
TETHER_ENUM(EmitterShape, std::int32_t, Point, Sphere, Hemisphere, Cone, Box)
// Soft: a round dot with a soft edge (trails, splashes); Square: a flat spinning piece (confetti, shards).
TETHER_ENUM(ParticleLook, std::int32_t, Soft, Square)

struct Particle
{
    glm::vec3 Position{0.0f}; // world units
    glm::vec3 Velocity{0.0f}; // world units per second
    glm::vec4 Tint{1.0f};     // the palette colour picked at emission (white without a palette)
    float Age = 0.0f;         // seconds since emission
    float Lifetime = 1.0f;    // seconds
    float SizeFactor = 1.0f;  // this particle's share of the emitter's size
    float Rotation = 0.0f;    // degrees about the view axis
    float Spin = 0.0f;        // degrees per second

    float Life() const { return Lifetime > 0.0f ? Age / Lifetime : 1.0f; } // 0 at birth .. 1 at death
};

class ParticleEmitter final : public Component
{
    TETHER_COMPONENT(ParticleEmitter)

public:
    bool Emitting = true;        // continuous emission on when enabled; switch at run time with SetEmitting
    float Rate = 20.0f;          // particles per second of game time while emitting
    int BurstOnEnable = 0;       // particles emitted at once each time the emitter is enabled
    int MaxParticles = 200;      // emission stops while this many are alive
    float Lifetime = 1.0f;       // seconds
    float LifetimeSpread = 0.2f; // each lifetime varies by up to this fraction, 0..1
    float Speed = 1.0f;          // world units per second at emission
    float SpeedSpread = 0.3f;    // each speed varies by up to this fraction, 0..1
    EmitterShape Shape = EmitterShape::Sphere;
    glm::vec3 Direction{0.0f, 1.0f, 0.0f};        // local axis of Hemisphere, Cone and Box
    float ShapeRadius = 0.1f;                     // world units
    float ConeAngle = 25.0f;                      // degrees from Direction (Cone)
    float StartSize = 0.2f;                       // world units across, at birth
    float EndSize = 0.0f;                         // world units across, at death
    glm::vec4 StartColor{1.0f, 1.0f, 1.0f, 1.0f}; // RGBA at birth
    glm::vec4 EndColor{1.0f, 1.0f, 1.0f, 0.0f};   // RGBA at death (blended linearly over the life)
    std::vector<glm::vec4> Palette; // when set, each particle's colour is multiplied by one picked at random
    float Gravity = 0.0f;           // multiples of 9.81 world units per second squared, downward
    float Drag = 0.0f;              // share of the velocity lost per second
    float SpinSpeed = 0.0f;         // degrees per second at most, either way (Square)
    ParticleLook Look = ParticleLook::Soft;

    static void Describe(Fields<ParticleEmitter>& fields);

    // ---- Commands ----
    void SetEmitting(bool emitting) { Emitting = emitting; }
    bool IsEmitting() const { return Emitting; }
    // Emits count particles now, at the emitter's current pose (even while emission is off).
    void Emit(int count);
    void Clear() { _particles.clear(); }

    // ---- What the renderer reads ----
    const std::vector<Particle>& Particles() const { return _particles; }
    glm::vec4 ColorOf(const Particle& particle) const;
    float SizeOf(const Particle& particle) const; // world units across

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    bool Drawn() const; // a renderer that draws is there to show the particles
    void Simulate(float deltaTime);
    void EmitAlong(int count, const glm::vec3& from, const glm::vec3& to, float deltaTime);
    void EmitOne(const glm::vec3& origin, float age);

    std::vector<Particle> _particles;
    bool _authoredEmitting = true;
    float _emitDebt = 0.0f;                 // fractional particles carried to the next frame
    std::optional<glm::vec3> _lastPosition; // world position at the end of the last frame drawn
};
} // namespace tether
