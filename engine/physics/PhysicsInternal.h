#pragma once
// Internal to engine/physics: the Bullet objects behind the components and the bookkeeping of each
// physics step. Nothing outside this folder includes it (Bullet's headers stay out of game code).
//
// Bullet collision objects carry:
//   userIndex / userIndex2  the slot and generation of the component's handle (a Ref, never a pointer):
//                           the Rigidbody for a body, the Collider for a static collider or a trigger;
//   userIndex3              kind bits (ObjectFlags), the collision layer and, for bodies and triggers
//                           attached to bodies, the body's slot + 1 (see PackFlags).

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace tether
{
class GameObject;
class HingeJoint;
class SpringJoint;
class Transform;

// ---- glm <-> Bullet ----
inline btVector3 ToBt(const glm::vec3& v)
{
    return btVector3(v.x, v.y, v.z);
}
inline glm::vec3 ToGlm(const btVector3& v)
{
    return glm::vec3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(const glm::quat& q)
{
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline glm::quat ToGlm(const btQuaternion& q)
{
    return glm::quat(q.w(), q.x(), q.y(), q.z());
}

// A stamp of a Transform and all its ancestors: changes whenever any of their local poses or parents
// change (versions only grow, so an old stamp never comes back).
std::uint64_t TransformChainStamp(const Transform& transform);

// Watches a Transform and its ancestors for changes made by code. Versions only grow and re-parenting
// touches the re-parented transform, so "no watched version changed" means "same pose, same chain".
// The check runs from the transform up and stops at the first change, so an ancestor that has been
// re-parented away (and perhaps destroyed since) is never read.
struct PoseWatch
{
    static constexpr int kLinks = 4;
    const Transform* links[kLinks] = {};
    std::uint64_t versions[kLinks] = {};
    int count = 0;
    std::uint64_t restStamp = 0; // chain stamp above the last link, for deeper hierarchies

    void Watch(const Transform& transform)
    {
        count = 0;
        const Transform* t = &transform;
        for (; t && count < kLinks; t = t->Parent(), ++count)
        {
            links[count] = t;
            versions[count] = t->Version();
        }
        restStamp = t ? TransformChainStamp(*t) : 0;
    }
    bool Changed() const
    {
        for (int i = 0; i < count; ++i)
            if (links[i]->Version() != versions[i])
                return true;
        const Transform* rest = count == kLinks ? links[kLinks - 1]->Parent() : nullptr;
        return rest ? TransformChainStamp(*rest) != restStamp : restStamp != 0;
    }
};

// The frame of a collider's shape in world space: the object's pose moved to the scaled Center.
btTransform ShapeFrameWorld(const Collider& collider, const glm::vec3& scale);

enum ObjectFlags : int
{
    kFlagTrigger = 1 << 0,    // no contact response; reports trigger pairs
    kFlagMoving = 1 << 1,     // a body, or a trigger moving with one
    kFlagDynamic = 1 << 2,    // a dynamic (not kinematic) body
    kFlagNoShape = 1 << 3,    // a body without colliders: takes part in no pair and no query
    kFlagBodyObject = 1 << 4, // the btRigidBody of a Rigidbody
};
constexpr int kFlagBits = 8;
constexpr int kLayerBits = 5;
inline int PackFlags(int flags, int layer, int bodySlot)
{
    return flags | (layer << kFlagBits) | ((bodySlot + 1) << (kFlagBits + kLayerBits));
}
inline int FlagsOf(int packed)
{
    return packed & ((1 << kFlagBits) - 1);
}
inline int LayerOf(int packed)
{
    return (packed >> kFlagBits) & ((1 << kLayerBits) - 1);
}
inline int BodyOf(int packed)
{
    return (packed >> (kFlagBits + kLayerBits)) - 1;
}

// Pairs the broadphase may form: layers that collide, and at least one side that moves (a trigger needs a
// body on either side, a contact needs a dynamic body), never two parts of one body.
struct PairFilter final : btOverlapFilterCallback
{
    const std::array<std::uint32_t, 32>* layerMasks = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

struct ColliderSlot
{
    Collider* collider = nullptr; // registered between its OnEnable and OnDisable; null: a free slot
    std::uint64_t order = 0;      // registration sequence: the order of trigger pairs and query results
    int body = -1;                // the body it is part of (or attached to, for a trigger)
    int childIndex = -1;          // its place in the body's compound shape
    int layer = 0;
    bool trigger = false;
    bool dirty = false;
    bool inWorld = false;
    std::unique_ptr<btCollisionShape> shape;         // null for a shape that cannot be built
    std::unique_ptr<btCollisionObject> object;       // static colliders and triggers only
    btTransform offset = btTransform::getIdentity(); // shape frame in its body's frame
    glm::vec3 scale{1.0f};                           // lossy scale the shape was built with
    const Transform* transform = nullptr;            // the collider's own
    PoseWatch pose;                                  // its Transform when the pose was last read
};

struct BodySlot
{
    Rigidbody* rb = nullptr; // registered between its OnEnable and OnDisable; null: a free slot
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<int> colliders; // collider slots making up the shape, in compound child order
    std::vector<int> triggers;  // trigger collider slots moving with the body
    bool inWorld = false;
    bool dirty = false;   // shape to rebuild and body to (re)add at the next flush
    bool applied = false; // the settings below have been applied once
    // Settings as last applied to Bullet.
    float mass = 0.0f, drag = 0.0f, angularDrag = 0.0f, dampingDt = 0.0f;
    bool useGravity = true, kinematic = false;
    int constraints = 0, layer = 0;
    glm::vec3 frozen{0.0f}; // world position kept on frozen axes
    // Kinematic (or teleport) targets for the next step.
    bool hasMove = false, hasRotate = false, movedThisStep = false;
    btVector3 movePosition{0, 0, 0};
    btQuaternion moveRotation = btQuaternion::getIdentity();
    PoseWatch pose;                // its Transform when the pose was last read or written
    std::uint32_t queryLayers = 0; // layer bits of its colliders
};

struct HingeEntry
{
    HingeJoint* joint = nullptr;
    std::unique_ptr<btHingeConstraint> constraint;
    int bodyA = -1, bodyB = -1;
    float thresholdDt = 0.0f;
};

struct IgnoreLink // two bodies kept from colliding by a joint
{
    const void* owner = nullptr;
    int bodyA = -1, bodyB = -1;
};

struct TriggerPair
{
    std::uint64_t orderA = 0, orderB = 0; // orderA < orderB
    Handle a, b;                          // the colliders
    bool entered = false;                 // its enter went out: only then does an exit follow
    bool operator<(const TriggerPair& o) const
    {
        return orderA != o.orderA ? orderA < o.orderA : orderB < o.orderB;
    }
    bool SameAs(const TriggerPair& o) const { return orderA == o.orderA && orderB == o.orderB; }
};

enum class TriggerPhase
{
    Enter,
    Stay,
    Exit
};

struct TriggerEvent
{
    TriggerPhase phase;
    TriggerPair pair;
};

struct PhysicsState
{
    explicit PhysicsState(World& world);
    ~PhysicsState();

    World& world;
    std::array<std::uint32_t, 32> layerMasks{}; // collision matrix rows, read once
    PairFilter filter;
    btEmptyShape emptyShape; // stands in for the shape of a body while it has none

    // Bullet, in creation order, so that they are destroyed in reverse.
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics;
    btVector3 gravity{0.0f, -9.81f, 0.0f};

    std::deque<BodySlot> bodies; // deques: a slot stays put while new ones are added
    std::vector<int> freeBodies;
    std::deque<ColliderSlot> colliders;
    std::vector<int> freeColliders;
    std::vector<int> bodyList;             // bodies in use, by slot
    std::vector<ColliderSlot*> staticList; // static colliders and static triggers (own objects), by slot
    std::vector<int> dirtyColliders;
    std::vector<int> dirtyBodies;
    bool structureDirty = false;
    bool listsDirty = false;
    bool aabbsStale = false;
    std::uint64_t nextOrder = 1;
    int triggerCount = 0;
    float lastDt = 0.0f;

    std::vector<SpringJoint*> springs;
    std::vector<HingeEntry> hinges;
    std::vector<IgnoreLink> ignoreLinks;
    std::vector<Handle> brokenJoints; // joints that broke this step, for their OnBreak

    std::vector<TriggerPair> pairs;              // touching trigger pairs after the last step, sorted
    std::vector<TriggerPair> newPairs;           // scratch
    std::vector<TriggerEvent> events;            // scratch
    std::deque<std::vector<Handle>> targetStack; // scratch per delivery depth (stable when it grows)
    int deliveryDepth = 0;

    // ---- Registration ----
    int AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    int AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void AddSpring(SpringJoint& joint);
    void RemoveSpring(SpringJoint& joint);
    void AddHinge(HingeJoint& joint);
    void RemoveHinge(HingeJoint& joint);

    void MarkColliderDirty(int slot);
    void MarkBodyDirty(int slot);
    void MarkSubtreeColliders(GameObject& root);

    // ---- Building ----
    void Flush();
    void ResolveCollider(int slot);
    void RebuildBody(int slot);
    void RebuildLists();
    void AddBodyToWorld(BodySlot& s);
    void RemoveBodyFromWorld(BodySlot& s);
    void RemoveOwnObject(ColliderSlot& s);
    int FindOwnerBody(const Collider& collider) const;

    // ---- Bodies ----
    BodySlot* SlotOf(const Rigidbody& rb);
    void SyncSettings(BodySlot& s);
    void ApplyDamping(BodySlot& s, float dt);
    void Teleport(BodySlot& s, const btTransform& pose);
    void FollowTriggers(BodySlot& s);
    void WriteTransform(BodySlot& s);
    void Wake(BodySlot& s);

    // ---- Stepping ----
    void Step(float dt);
    void SyncFromTransforms();
    void ApplyMoves();
    void StepSprings(float dt);
    void ConfigureSpring(SpringJoint& joint, BodySlot& own, BodySlot* connected);
    void StepHinges(float dt);
    void BuildHinge(HingeEntry& entry);
    void DropHinge(HingeEntry& entry);
    void CheckHingeBreaks();
    void WriteBack();
    void PrepareQuery();

    void Link(const void* owner, int bodyA, int bodyB);
    void Unlink(const void* owner);
    void UnlinkBody(int body);

    // ---- Triggers ----
    void ScanTriggers();
    void DeliverEvents();
    void DeliverSide(Collider& self, Rigidbody* selfBody, Collider& other, TriggerPhase phase);
    bool PairCurrent(const TriggerPair& pair) const;
    void ExitPairsOf(Collider& collider);
    void FireJointBreaks();

    // ---- Lookup ----
    Collider* ColliderAt(const btCollisionObject* object, int childIndex) const;
    Rigidbody* BodyAt(const btCollisionObject* object) const;
    Collider* LiveCollider(Handle handle) const;
    // What LiveCollider found for recent handles: a live handle names one object for good, so its cast
    // needs doing once.
    struct KnownCollider
    {
        Handle handle;
        Collider* collider = nullptr;
    };
    mutable KnownCollider knownColliders[64];
    const ColliderSlot* SlotOfCollider(const Collider& collider) const
    {
        return collider._slot >= 0 ? &colliders[static_cast<std::size_t>(collider._slot)] : nullptr;
    }
    Handle HandleOf(const btCollisionObject* object) const;
};
} // namespace tether
