#include "game/level/PathCreatorHelper.h"

#include "engine/core/World.h"
#include "engine/path/BezierPath.h"

namespace tether
{
void PathCreatorHelper::Describe(Fields<PathCreatorHelper>& fields)
{
    fields.Add("Spline", &PathCreatorHelper::Spline);
    fields.Add("IsReversed", &PathCreatorHelper::IsReversed);
    fields.Method("CreatePathCreator", &PathCreatorHelper::CreatePathCreator);
}

void PathCreatorHelper::CreatePathCreator()
{
    const tether::Spline* spline = Spline.Get();
    if (!spline)
    {
        GetWorld().GetLog().Error("PathCreatorHelper {}: no Spline set", GetName());
        return;
    }
    World& world = GetWorld();
    // The old path goes at once, so that the new one is the only one found. A path on this very object
    // loses only its component: destroying the object would take this helper with it.
    if (BezierPath* old = GetComponentInChildren<BezierPath>(true))
    {
        if (&old->GetGameObject() == &GetGameObject())
            world.DestroyImmediate(*old);
        else
            world.DestroyImmediate(old->GetGameObject());
    }
    GameObject& object = world.CreateObject("PathCreator", &GetTransform());
    object.GetTransform().SetPosition(spline->GetTransform().Position());
    BezierPath& path = object.AddComponent<BezierPath>();
    path.GlobalNormalsAngle = kNormalsAngle;
    const int n = spline->ControlPointCount();
    for (int i = 0; i < n; ++i)
    {
        if (i >= path.NumPoints())
            path.AddSegmentToEnd(glm::vec3(0.0f));
        const int source = IsReversed ? n - 1 - i : i;
        path.SetPoint(i, spline->ControlPoints[static_cast<std::size_t>(source)]);
    }
}
} // namespace tether
