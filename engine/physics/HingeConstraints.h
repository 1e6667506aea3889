#pragma once
// Internal to engine/physics: the Bullet hinge constraints behind the enabled HingeJoints. A constraint is
// built once the joint's bodies are simulated and in the world, built again when a body or ConnectedBody
// changes, and dropped when it breaks.

#include "engine/core/Ref.h"

#include <memory>
#include <vector>

class btHingeConstraint;

namespace tether
{
class HingeJoint;
class World;
struct BodyRegistry;
struct BulletWorld;

class HingeConstraints
{
public:
    HingeConstraints(World& world, BulletWorld& bullet, BodyRegistry& registry);
    ~HingeConstraints();

    void Add(HingeJoint& joint);
    void Remove(HingeJoint& joint);
    // No hinge joint is enabled: the steps need not call Step and CheckBreaks.
    bool Empty() const { return _entries.empty(); }
    // Before a step of dt seconds: builds, rebuilds or drops constraints for the bodies now.
    void Step(float dt);
    // After a step: joints whose constraint broke go on `broken` and are destroyed at the end of the frame.
    void CheckBreaks(std::vector<Handle>& broken);
    // Drops the constraints on a body leaving the simulation.
    void DropBody(int body);
    void DropAll();

private:
    struct Entry
    {
        HingeJoint* joint = nullptr;
        std::unique_ptr<btHingeConstraint> constraint;
        int bodyA = -1, bodyB = -1;
        float thresholdDt = 0.0f; // the step length the breaking threshold was set for
    };

    void Build(Entry& entry);
    void Drop(Entry& entry);

    World& _world;
    BulletWorld& _bullet;
    BodyRegistry& _registry;
    std::vector<Entry> _entries; // in registration order
};
} // namespace tether
