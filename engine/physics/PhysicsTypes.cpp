/*
 * Hands the physics component types to the shared TypeRegistry in one call; it creates no bodies
 * and no world. Just the concrete collider shapes are added, not the Collider base that
 * SphereCollider inherits its described fields from.
 */
#include "engine/EngineTypes.h"
#include "engine/core/Reflection.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConvexCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/SpringJoint.h"
#include "engine/physics/TriggerEvents.h"

namespace tether
{
void RegisterPhysicsTypes()
{
    TypeRegistry& registry = TypeRegistry::Instance();
    registry.Add<Rigidbody>();
    registry.Add<SphereCollider>();
    registry.Add<BoxCollider>();
    registry.Add<CapsuleCollider>();
    registry.Add<ConvexCollider>();
    registry.Add<SpringJoint>();
    registry.Add<HingeJoint>();
    registry.Add<TriggerEvents>();
}
} // namespace tether
