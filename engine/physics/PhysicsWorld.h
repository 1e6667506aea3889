#pragma once
// The rigid-body simulation of one World, on Bullet. Created on first use with
// world.GetSystem<PhysicsWorld>(); Rigidbody, the colliders and the joints register with it while they
// are enabled, and it owns every Bullet object behind them.
//
// Each physics step of the frame (after every FixedUpdate) it:
//   1. builds what changed: new or re-enabled colliders and bodies, compound shapes, joints;
//   2. picks up Transforms moved by code (static colliders, kinematic bodies, teleported dynamic bodies);
//   3. applies kinematic MovePosition/MoveRotation targets and the spring joints' forces;
//   4. steps Bullet once by fixedDeltaTime (stepSimulation(dt, 0));
//   5. writes the poses of moving dynamic bodies back to their Transforms, with frozen axes made exact;
//   6. compares the trigger contacts with the last step's and calls OnTriggerEnter/Stay/Exit.
//
// Trigger callbacks go to the enabled components of both colliders' objects (and of the body's object
// when a collider is a body's child), pair by pair in the order the colliders were enabled, the earlier
// one's side first. A collider that is switched off, deactivated or destroyed while touching ends its
// pairs at once with OnTriggerExit to the side that stays. Callbacks may destroy objects, switch
// colliders and add forces: each call re-checks that both sides are still there.
//
// Queries (ray and sphere casts, overlaps) see the bodies as the last step (or a teleport) left them,
// colliders enabled since, and static colliders as of the last step or SyncTransforms().

#include "engine/core/WorldSystem.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tether
{
class Collider;
class HingeJoint;
class Rigidbody;
class SpringJoint;
class World;
struct PhysicsState;
struct Ray;

class PhysicsWorld final : public WorldSystem
{
public:
    static constexpr SystemOrder kOrder = SystemOrder::Physics;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // Casts longer than this are cut to it, so that hit distances keep millimetre precision.
    static constexpr float kMaxCastDistance = 10000.0f;

    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Metres per second squared; (0, -9.81, 0) unless changed.
    glm::vec3 Gravity() const;
    void SetGravity(const glm::vec3& gravity);

    // What QueryTriggers::UseGlobal means.
    bool QueriesHitTriggers = true;

    // ---- Queries (world space; direction need not be unit length) ----
    std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                      float maxDistance = kInfinity,
                                      std::uint32_t layerMask = LayerMask::kDefaultRaycastLayers,
                                      QueryTriggers triggers = QueryTriggers::UseGlobal);
    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = kInfinity,
                                      std::uint32_t layerMask = LayerMask::kDefaultRaycastLayers,
                                      QueryTriggers triggers = QueryTriggers::UseGlobal);
    // Every collider the ray crosses, nearest first (one hit per collider).
    std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                       float maxDistance = kInfinity,
                                       std::uint32_t layerMask = LayerMask::kDefaultRaycastLayers,
                                       QueryTriggers triggers = QueryTriggers::UseGlobal);
    // The first collider a sphere of `radius` meets when swept from origin along direction.
    std::optional<RaycastHit> SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                         float maxDistance = kInfinity,
                                         std::uint32_t layerMask = LayerMask::kDefaultRaycastLayers,
                                         QueryTriggers triggers = QueryTriggers::UseGlobal);
    // Colliders touching or inside the sphere, in creation order.
    std::vector<Ref<Collider>> OverlapSphere(const glm::vec3& center, float radius,
                                             std::uint32_t layerMask = LayerMask::kEverything,
                                             QueryTriggers triggers = QueryTriggers::UseGlobal);

    // Brings the simulation up to date with the scene now (queries and steps do it themselves).
    void SyncTransforms();

    // ---- Drawing between steps ----
    // Where to draw a body when `fraction` (0..1) of a physics step has passed since the last step: its
    // pose at the start of that step blended toward its pose after it (world position, rotation). Nullopt
    // when the body is not simulated, did not move in the step, or code has moved it since: draw its
    // Transform as it is then.
    std::optional<std::pair<glm::vec3, glm::quat>> InterpolatedPose(const Rigidbody& rb, float fraction);

    // ---- Frame ----
    void OnPhysicsStep(float fixedDeltaTime) override;

    // Number of Bullet collision objects (bodies, static colliders, triggers); for tests.
    int CollisionObjectCount() const;

    // Internal: the state behind the components (engine/physics only).
    PhysicsState& State() { return *_state; }
    World& GetWorld() const { return _world; }

private:
    World& _world;
    std::unique_ptr<PhysicsState> _state;
};
} // namespace tether
