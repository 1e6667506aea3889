// BodySync: component settings to Bullet, Transforms moved by code to Bullet, and poses back after a step.
//
// Index
//   ---- Settings ----
//   ---- Poses ----

#include "engine/physics/BodySync.h"

#include "engine/core/World.h"
#include "engine/physics/BodyRegistry.h"
#include "engine/physics/BulletConvert.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace tether
{
namespace
{
constexpr int kFrozenPositionBits[3] = {Rigidbody::kFreezePositionX, Rigidbody::kFreezePositionY,
                                        Rigidbody::kFreezePositionZ};
constexpr int kFrozenRotationBits[3] = {Rigidbody::kFreezeRotationX, Rigidbody::kFreezeRotationY,
                                        Rigidbody::kFreezeRotationZ};

// Whether Size bytes at a and b are the same, word by word without a call (Size a multiple of 8).
template <std::size_t Size> bool SameBits(const void* a, const void* b)
{
    static_assert(Size % 8 == 0);
    std::uint64_t x[Size / 8], y[Size / 8];
    std::memcpy(x, a, Size);
    std::memcpy(y, b, Size);
    std::uint64_t differ = 0;
    for (std::size_t i = 0; i < Size / 8; ++i)
        differ |= x[i] ^ y[i];
    return differ == 0;
}

bool NoNegativeZero(const btMatrix3x3& basis)
{
    bool none = true;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            none &= std::bit_cast<std::uint32_t>(basis[row][column]) != 0x80000000u;
    return none;
}
} // namespace

// ---- Settings ----

void BodySync::ApplySettings(BodySlot& s)
{
    const Rigidbody& rb = *s.rb;
    btRigidBody& body = *s.body;
    const int layer = std::clamp(rb.GetGameObject().GetLayer(), 0, 31);
    const bool force = !s.applied;

    // Kind and layer decide which pairs the body forms: take it out and put it back for them.
    const bool readd = s.inWorld && (force || rb.IsKinematic != s.kinematic || layer != s.layer);
    if (readd)
        registry.RemoveBodyFromWorld(s);

    if (force || rb.IsKinematic != s.kinematic || rb.Mass != s.mass)
    {
        const bool wasKinematic = s.kinematic;
        if (rb.IsKinematic)
        {
            body.setMassProps(0.0f, btVector3(0, 0, 0)); // marks it static; kinematic is what we want
            body.setCollisionFlags((body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                                   ~btCollisionObject::CF_STATIC_OBJECT);
            body.forceActivationState(DISABLE_DEACTIVATION);
        }
        else
        {
            const float mass = std::max(rb.Mass, 1e-6f);
            btVector3 inertia(0, 0, 0);
            if (body.getCollisionShape() == &bullet.emptyShape)
                inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass); // a ball of radius 0.5
            else
                body.getCollisionShape()->calculateLocalInertia(mass, inertia);
            body.setCollisionFlags(body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                                btCollisionObject::CF_STATIC_OBJECT));
            body.setMassProps(mass, inertia);
            body.updateInertiaTensor();
            if (force || wasKinematic)
            {
                body.forceActivationState(ACTIVE_TAG);
                body.activate(true);
            }
        }
        if (s.applied && rb.IsKinematic != wasKinematic)
        {
            // A switch starts at rest, with no push left over from kinematic moves.
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            body.setInterpolationWorldTransform(body.getWorldTransform());
            body.clearForces();
        }
        s.kinematic = rb.IsKinematic;
        s.mass = rb.Mass;
    }

    if (force || readd || rb.UseGravity != s.useGravity)
    {
        if (rb.UseGravity)
        {
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(bullet.gravity);
        }
        else
        {
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(btVector3(0, 0, 0));
        }
        s.useGravity = rb.UseGravity;
    }

    if (force || rb.Constraints != s.constraints)
    {
        const int constraints = rb.Constraints;
        btVector3 linear(1, 1, 1), angular(1, 1, 1);
        btVector3 velocity = body.getLinearVelocity(), spin = body.getAngularVelocity();
        const btVector3& position = body.getWorldTransform().getOrigin();
        for (int axis = 0; axis < 3; ++axis)
        {
            if (constraints & kFrozenPositionBits[axis])
            {
                linear[axis] = 0;
                velocity[axis] = 0;
                if (force || !(s.constraints & kFrozenPositionBits[axis]))
                    s.frozen[axis] = position[axis]; // the plane it is frozen on
            }
            if (constraints & kFrozenRotationBits[axis])
            {
                angular[axis] = 0;
                spin[axis] = 0;
            }
        }
        body.setLinearFactor(linear);
        body.setAngularFactor(angular);
        if (!rb.IsKinematic)
        {
            body.setLinearVelocity(velocity);
            body.setAngularVelocity(spin);
        }
        s.constraints = constraints;
    }

    if (force || rb.Drag != s.drag || rb.AngularDrag != s.angularDrag)
    {
        s.drag = rb.Drag;
        s.angularDrag = rb.AngularDrag;
        s.dampingDt = 0.0f;
        ApplyDamping(s, lastDt > 0.0f ? lastDt : world.GetTime().FixedDeltaTime);
    }

    s.layer = layer;
    s.objectLayer = rb.GetGameObject().GetLayer();
    // As compared by SettingsApplied (equal values, perhaps other bits: a zero's sign).
    s.mass = rb.Mass;
    s.drag = rb.Drag;
    s.angularDrag = rb.AngularDrag;
    int flags = kFlagBodyObject | kFlagMoving;
    if (!rb.IsKinematic)
        flags |= kFlagDynamic;
    if (body.getCollisionShape() == &bullet.emptyShape)
        flags |= kFlagNoShape;
    body.setUserIndex3(PackFlags(flags, layer, registry.IndexOf(rb)));
    s.applied = true;
    if (readd && !s.dirty)
        registry.AddBodyToWorld(s);
}

void BodySync::SyncAllSettings(float dt)
{
    for (BodySlot* slot : registry.bodyList)
    {
        BodySlot& s = *slot;
        SyncSettings(s);
        if (dt != s.dampingDt)
            ApplyDamping(s, dt);
    }
}

void BodySync::ApplyDamping(BodySlot& s, float dt)
{
    if (dt <= 0.0f || dt == s.dampingDt)
        return;
    s.dampingDt = dt;
    // Bullet scales velocity by (1 - d)^dt each step; choose d so that this is 1 / (1 + drag * dt).
    const auto damping = [dt](float drag)
    { return drag <= 0.0f ? 0.0f : 1.0f - std::pow(1.0f + drag * dt, -1.0f / dt); };
    s.body->setDamping(damping(s.drag), damping(s.angularDrag));
}

// ---- Poses ----

void BodySync::Teleport(BodySlot& s, const btTransform& pose)
{
    s.body->setWorldTransform(pose);
    s.body->setInterpolationWorldTransform(pose);
    s.frozen = ToGlm(pose.getOrigin());
    if (s.inWorld)
        bullet.dynamics->updateSingleAabb(s.body.get());
    FollowTriggers(s);
    Wake(s);
    aabbsStale = true;
}

void BodySync::FollowTriggers(BodySlot& s)
{
    const btTransform& pose = s.body->getWorldTransform();
    int plainBasis = -1; // unknown yet
    for (int c : s.triggers)
    {
        ColliderSlot& cs = registry.colliders[static_cast<std::size_t>(c)];
        if (!cs.object)
            continue;
        // A basis times the identity is the basis itself, bit for bit, unless it holds a -0 (which the
        // sum of products can turn into +0): then the trigger takes the body's basis and only its origin
        // is worked out, as the product works it out.
        if (!cs.offsetTurns && plainBasis < 0)
            plainBasis = NoNegativeZero(pose.getBasis()) ? 1 : 0;
        if (!cs.offsetTurns && plainBasis == 1)
            cs.object->setWorldTransform(btTransform(pose.getBasis(), pose(cs.offset.getOrigin())));
        else
            cs.object->setWorldTransform(pose * cs.offset);
    }
}

void BodySync::WriteTransform(BodySlot& s)
{
    const btTransform& pose = s.body->getWorldTransform();
    Transform& t = s.rb->GetTransform();
    // Onto a Transform untouched since it was written, the same basis, bit for bit, would give the same
    // rotation: then only the position is written (most moves do not turn: frozen rotations, kinematic
    // moves), or nothing at all for the same pose (a kinematic body held in place is moved to where it is
    // each step).
    if (s.hasWritten && SameBits<sizeof(btMatrix3x3)>(&pose.getBasis(), &s.written.getBasis()) &&
        !s.pose.Changed())
    {
        if (SameBits<sizeof(btVector3)>(&pose.getOrigin(), &s.written.getOrigin()))
            return;
        t.SetPosition(ToGlm(pose.getOrigin()));
        s.pose.OwnMoveSeen();
        s.written.setOrigin(pose.getOrigin());
        return;
    }
    t.SetPositionAndRotation(ToGlm(pose.getOrigin()), ToGlm(pose.getRotation()));
    s.pose.Watch(t);
    s.written = pose;
    s.hasWritten = true;
}

void BodySync::Wake(BodySlot& s)
{
    if (!s.kinematic)
        s.body->activate(true);
}

void BodySync::SyncFromTransforms()
{
    for (BodySlot* slot : registry.bodyList)
    {
        BodySlot& s = *slot;
        if (!s.pose.Changed())
            continue;
        const Transform& t = s.rb->GetTransform();
        s.pose.Watch(t);
        s.hasWritten = false; // the Transform holds what code put there now
        Teleport(s, btTransform(ToBt(t.Rotation()), ToBt(t.Position())));
    }
    // Static colliders: only after a change to a watched transform (a static one or its ancestors).
    const std::uint64_t moves = Transform::WatchedMoves(world);
    if (moves == staticMoves)
        return;
    staticMoves = moves;
    for (ColliderSlot* slot : registry.staticList)
    {
        ColliderSlot& s = *slot;
        if (!s.pose.Changed())
            continue;
        s.pose.Watch(*s.transform);
        s.transform->WatchMoves(); // a re-parented one has new ancestors
        const glm::vec3 scale = s.transform->LossyScale();
        if (scale != s.scale)
        {
            registry.MarkColliderDirty(registry.IndexOf(*s.collider)); // rebuilt with its new size
            continue;
        }
        s.object->setWorldTransform(ShapeFrameWorld(*s.collider, scale));
        bullet.dynamics->updateSingleAabb(s.object.get());
    }
}

void BodySync::RecordStartsAndApplyMoves()
{
    for (BodySlot* slot : registry.bodyList)
    {
        BodySlot& s = *slot;
        s.stepStart = s.body->getWorldTransform();
        s.movedInStep = false; // set by WriteBack for the bodies the step moved
        if (!s.hasMove && !s.hasRotate)
            continue;
        btTransform pose = s.body->getWorldTransform();
        if (s.hasMove)
            pose.setOrigin(s.movePosition);
        if (s.hasRotate)
            pose.setRotation(s.moveRotation);
        s.hasMove = s.hasRotate = false;
        if (s.kinematic)
        {
            // Bullet derives the kinematic velocity, which pushes dynamic bodies, from the old pose.
            s.body->setWorldTransform(pose);
            s.movedThisStep = true;
            FollowTriggers(s);
        }
        else
        {
            Teleport(s, pose);
            WriteTransform(s);
        }
    }
}

void BodySync::WriteBack()
{
    for (BodySlot* slot : registry.bodyList)
    {
        BodySlot& s = *slot;
        btRigidBody& body = *s.body;
        if (s.kinematic)
        {
            if (s.movedThisStep)
            {
                s.movedThisStep = false;
                s.movedInStep = true;
                WriteTransform(s);
            }
            continue;
        }
        if (!s.inWorld || !body.isActive())
            continue; // asleep: nothing moved
        if (s.constraints & Rigidbody::kFreezePosition)
        {
            // The linear factor keeps frozen axes still; this makes them exact whatever the solver did.
            btVector3 origin = body.getWorldTransform().getOrigin();
            btVector3 velocity = body.getLinearVelocity();
            for (int axis = 0; axis < 3; ++axis)
                if (s.constraints & kFrozenPositionBits[axis])
                {
                    origin[axis] = s.frozen[axis];
                    velocity[axis] = 0;
                }
            body.getWorldTransform().setOrigin(origin);
            body.setLinearVelocity(velocity);
        }
        s.movedInStep = true;
        WriteTransform(s);
        FollowTriggers(s);
    }
}

void BodySync::GatherMovingObjects()
{
    _moving.clear();
    const auto add = [this](btCollisionObject& object, bool body)
    {
        const btBroadphaseProxy* proxy = object.getBroadphaseHandle();
        _moving.push_back(MovingObject{
            &object, proxy ? static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) : ~0u, body});
    };
    for (BodySlot* slot : registry.bodyList)
    {
        BodySlot& s = *slot;
        if (s.inWorld)
            add(*s.body, true);
        for (int c : s.triggers)
            if (ColliderSlot& cs = registry.colliders[static_cast<std::size_t>(c)]; cs.inWorld)
                add(*cs.object, false);
    }
    _movingLists = registry.listsVersion;
    _movingObjects = bullet.objectsVersion;
}

void BodySync::RefreshAabbs(std::uint32_t layerMask)
{
    if (!aabbsStale)
        return;
    if (_movingLists != registry.listsVersion || _movingObjects != bullet.objectsVersion)
        GatherMovingObjects();
    bool skipped = false; // left stale for a later query with a wider mask
    for (const MovingObject& m : _moving)
    {
        // The mask first, from the list itself: past the first object left stale, the others outside the
        // mask need not be looked at.
        if (!(m.group & layerMask))
        {
            if (!skipped && (!m.body || m.object->isActive()))
                skipped = true;
            continue;
        }
        if (m.body && !m.object->isActive())
            continue;
        bullet.dynamics->updateSingleAabb(m.object);
    }
    aabbsStale = skipped;
}
} // namespace tether
