/*
 * Holds the object to one world rotation by rewriting it each Update; every enable records it
 * afresh.
 */
#include "game/tools/FreeRotateHandle.h"

#include "engine/core/Transform.h"

namespace tether
{
void FreeRotateHandle::OnEnable()
{
    rot = GetTransform().Rotation();
}

void FreeRotateHandle::Update()
{
    GetTransform().SetRotation(rot);
}
} // namespace tether
