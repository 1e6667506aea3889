/*
 * Picks direct children out of a whole-subtree listing, and destroys children either at the end of
 * the frame or at once. The deferred version can walk the live child list because its requests
 * remove nothing yet. The immediate version walks a separately collected vector, so children
 * leaving the hierarchy do not disturb the loop.
 */
#include "game/util/TransformExtensions.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace tether
{
std::vector<Transform*> TransformExtensions::QV_GetFirstLevelChildren(Transform& parent, bool includeInactive)
{
    // The depth-first listing already leaves out inactive objects and everything below them.
    std::vector<Transform*> children;
    // Deeper descendants are listed too; the parent comparison drops them.
    for (Transform* transform : parent.GetGameObject().GetComponentsInChildren<Transform>(includeInactive))
        if (transform->Parent() == &parent)
            children.push_back(transform);
    return children;
}

glm::vec3 TransformExtensions::positionNoY(const Transform& transform)
{
    glm::vec3 position = transform.Position();
    position.y = 0.0f;
    return position;
}

Transform& TransformEx::QV_DestroyAllChildren(Transform& transform)
{
    for (Transform* child : transform.Children())
        transform.GetWorld().Destroy(child->GetGameObject());
    return transform;
}

Transform& TransformEx::QV_DestroyImmediateAllChildren(Transform& transform)
{
    for (Transform* child : TransformExtensions::QV_GetFirstLevelChildren(transform, true))
        transform.GetWorld().DestroyImmediate(child->GetGameObject());
    return transform;
}
} // namespace tether
