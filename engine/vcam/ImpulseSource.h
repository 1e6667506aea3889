#pragma once
// Camera shakes. An ImpulseSource emits an impulse: a short shake of the real camera's position that
// starts with the impulse's velocity and dies away to nothing after Duration. Impulses from all sources
// add up; the CameraBrain adds their sum to its camera each late update. The shake is a pure function
// of the time since the impulse (no randomness), so runs replay exactly.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/WorldSystem.h"

#include <glm/vec3.hpp>

#include <vector>

namespace tether
{
class World;

class ImpulseSource final : public Component
{
    TETHER_COMPONENT(ImpulseSource)

public:
    glm::vec3 DefaultVelocity{0.0f, -1.0f, 0.0f}; // world units per second: the camera's initial kick
    float Duration = 0.3f;                        // seconds until the shake is gone
    float Frequency = 8.0f;                       // shakes per second
    bool IgnoreTimeScale = false;                 // true: the shake runs on real time

    static void Describe(Fields<ImpulseSource>& fields);

    void GenerateImpulse();                                                // with DefaultVelocity
    void GenerateImpulse(float force);                                     // DefaultVelocity * force
    void GenerateImpulse(const glm::vec3& velocity);                       // any direction and strength
    void GenerateImpulseWithForce(float force) { GenerateImpulse(force); } // for scene bindings
};

// The impulses of one World that are still shaking.
class ImpulseRegistry final : public WorldSystem
{
public:
    static constexpr SystemOrder kOrder = SystemOrder::Impulses;
    explicit ImpulseRegistry(World& world) : _world(world) {}

    struct Impulse
    {
        glm::vec3 Velocity{0.0f};
        float Duration = 0.0f;
        float Frequency = 0.0f;
        bool Unscaled = false;
        double StartTime = 0.0; // on the impulse's clock
    };

    // Starts an impulse now.
    void Add(const glm::vec3& velocity, float duration, float frequency, bool unscaled);
    // The sum of every impulse's displacement now, world units.
    glm::vec3 CurrentOffset() const;
    int ActiveCount() const;

    // One impulse's displacement `age` seconds after it started: velocity * sin(wt) / w, fading as
    // (1 - age / duration)^2, exactly 0 from `duration` on.
    static glm::vec3 Displacement(const glm::vec3& velocity, float duration, float frequency, double age);

    void OnEndOfFrame() override;

private:
    double Now(bool unscaled) const;

    World& _world;
    std::vector<Impulse> _impulses;
};
} // namespace tether
