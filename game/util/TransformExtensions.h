#pragma once
// Hierarchy helpers: the direct children of a transform, a position without y, and destroying children.

#include <glm/vec3.hpp>

#include <vector>

namespace tether
{
class Transform;

class TransformExtensions
{
public:
    // The direct children in sibling order; inactive ones (and all of parent's when it is inactive) are
    // left out unless includeInactive.
    static std::vector<Transform*> QV_GetFirstLevelChildren(Transform& parent, bool includeInactive);
    // World position with y = 0.
    static glm::vec3 positionNoY(const Transform& transform);
};

class TransformEx
{
public:
    // Requests destruction of every direct child's object (active or not); they go at the end of the frame.
    static Transform& QV_DestroyAllChildren(Transform& transform);
    // Destroys every direct child's object now, in sibling order.
    static Transform& QV_DestroyImmediateAllChildren(Transform& transform);
};
} // namespace tether
