#pragma once
// Internal to engine/physics: the forces of the enabled SpringJoints, applied before each Bullet step, and
// the collisions a joint turns off between its two bodies.

#include "engine/core/Ref.h"

#include <vector>

namespace tether
{
class SpringJoint;
class World;
struct BodyRegistry;
struct BodySlot;
struct BulletWorld;

class SpringForces
{
public:
    SpringForces(World& world, BulletWorld& bullet, BodyRegistry& registry)
        : _world(world), _bullet(bullet), _registry(registry)
    {
    }

    void Add(SpringJoint& joint);
    void Remove(SpringJoint& joint);
    // Applies each joint's impulse for a step of dt seconds. A joint whose force would exceed its
    // BreakForce breaks instead: it goes on `broken` and is destroyed at the end of the frame.
    void Step(float dt, std::vector<Handle>& broken);
    // A body leaves the simulation: its pairs collide again, and their joints are set up afresh once both
    // bodies are back.
    void UnlinkBody(int body);

private:
    struct IgnoreLink // two bodies kept from colliding by a joint
    {
        const SpringJoint* owner = nullptr;
        int bodyA = -1, bodyB = -1;
    };

    // Fixes the anchors in the bodies' frames for the current pair of bodies.
    void Configure(SpringJoint& joint, BodySlot& own, BodySlot* connected);
    void Link(const SpringJoint& owner, int bodyA, int bodyB);
    void Unlink(const SpringJoint& owner);
    // The two bodies of a link collide again (while both still have a btRigidBody).
    void Restore(const IgnoreLink& link);

    World& _world;
    BulletWorld& _bullet;
    BodyRegistry& _registry;
    std::vector<SpringJoint*> _springs; // in registration order
    std::vector<IgnoreLink> _links;
};
} // namespace tether
