#pragma once
// Internal to engine/physics: the state behind one PhysicsWorld, made of the parts named below, and the
// operations that take more than one of them (registration, building, the step). Nothing outside this
// folder includes it (Bullet's headers stay out of game code).
//
//   BulletWorld       the Bullet objects, layers, groups and the pair filter      (BulletWorld.h)
//   BodyRegistry      slots of bodies and colliders, building shapes, lookups     (BodyRegistry.h)
//   BodySync          settings and poses between the components and Bullet       (BodySync.h)
//   SpringForces      the spring joints' forces and collision ignores            (SpringForces.h)
//   HingeConstraints  the hinge joints' Bullet constraints                       (HingeConstraints.h)
//   TriggerPairs      touching trigger pairs and their enter / stay / exit calls  (TriggerPairs.h)

#include "engine/core/Ref.h"
#include "engine/physics/BodyRegistry.h"
#include "engine/physics/BodySync.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/HingeConstraints.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SpringForces.h"
#include "engine/physics/TriggerPairs.h"

#include <vector>

namespace tether
{
class Collider;
class Rigidbody;
class World;

// The Bullet world comes first, so that it is made before and destroyed after everything in it.
struct PhysicsState : BulletWorld
{
    explicit PhysicsState(World& owner);
    ~PhysicsState();

    World& world;
    BodyRegistry registry;
    BodySync sync;
    SpringForces springs;
    HingeConstraints hinges;
    TriggerPairs triggers;
    std::vector<Handle> brokenJoints; // joints that broke this step, for their OnBreak
    // For benchmarks: while on, the time spent inside Bullet's stepSimulation adds up in bulletStepSeconds,
    // over bulletSteps steps (two reads of the monotonic clock a step, so off unless asked for).
    bool timeBulletSteps = false;
    double bulletStepSeconds = 0.0;
    std::int64_t bulletSteps = 0;

    // ---- Registration (from the components' OnEnable and OnDisable) ----
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);

    // The body's slot with the component's fields applied, or nullptr while it is not simulated.
    BodySlot* SlotOf(const Rigidbody& rb);
    // Builds what changed since the last flush: colliders, then bodies' shapes, then the lists.
    void Flush();
    // Brings what a query on the layers of layerMask sees up to date. False when nothing in the world is on
    // those layers: the query can find nothing, and need not walk the broadphase.
    bool PrepareQuery(std::uint32_t layerMask = ~0u);
    void Step(float dt);

private:
    void FireJointBreaks();
};
} // namespace tether
