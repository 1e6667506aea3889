/*
 * Splits a spline in place, with all the work done once in Start.
 */
#include "game/level/Test.h"

namespace tether
{
void Test::Describe(Fields<Test>& fields)
{
    fields.Add("Spline", &Test::Spline);
}

void Test::Start()
{
    tether::Spline* spline = Spline.Get();
    if (!spline)
        return;
    // Copied before any point is overwritten, so the copy starts from the uncut spline.
    tether::Spline& copy = spline->CreateCopy();
    const std::vector<glm::vec3> points = spline->Slice(0, 0.5f);
    const int m = static_cast<int>(points.size());
    const int h = m / 2;
    for (int index = h; index >= 0; --index)
        spline->SetControlPoint(index, points[static_cast<std::size_t>(index)]);
    // With 7 points h is 3: points 0 to 3 stay, 3 to 6 become the copy's 0 to 3, and both share
    // point 3.
    for (int index = h; index < m; ++index)
        copy.SetControlPoint(index - h, points[static_cast<std::size_t>(index)]);
}
} // namespace tether
