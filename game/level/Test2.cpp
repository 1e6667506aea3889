/*
 * Start sets the follower's position and its Offset from the same parameter, so the two agree.
 */
#include "game/level/Test2.h"

#include "engine/core/Transform.h"

namespace tether
{
void Test2::Describe(Fields<Test2>& fields)
{
    fields.Add("m_splineFollow", &Test2::m_splineFollow);
}

void Test2::Start()
{
    SplineFollow* follow = m_splineFollow.Get();
    const Spline* spline = follow ? follow->Spline.Get() : nullptr;
    if (!spline)
        return;
    m_reparam.Init(*spline);
    // A Speed of 2 gives a distance of 6.8 along the spline.
    const float t = m_reparam.DistanceToT(follow->Speed * kDistanceFactor);
    follow->GetTransform().SetPosition(spline->Evaluate(t));
    follow->Offset = t;
}
} // namespace tether
