#pragma once
// Draws a rope as a smooth round tube through a line of points, in its own Material (the rope controller
// tints it with the stretch). The points are the particles of the rope simulation on the Rope object (a
// Rope component of engine/rope); without one, the Points listed here, in world space.
//
// The tube passes through every point, curving smoothly between them (Catmull-Rom), and is Radius thick.

#include "engine/render/Material.h"

#include <glm/vec3.hpp>

#include <vector>

namespace tether
{
class RopeRenderer final : public MaterialRenderer
{
    TETHER_COMPONENT(RopeRenderer)

public:
    Ref<GameObject> Rope;          // the object whose rope simulation is drawn; none: this object's own
    std::vector<glm::vec3> Points; // world-space points drawn when there is no rope simulation
    float Radius = 0.07f;          // world units
    int Sides = 10;                // vertices around the tube
    int Subdivisions = 4;          // tube rings per span between two points

    static void Describe(Fields<RopeRenderer>& fields);

    // The smooth centre line through points: Subdivisions samples per span, both ends included.
    static void SmoothLine(const std::vector<glm::vec3>& points, int subdivisions,
                           std::vector<glm::vec3>& out);
};
} // namespace tether
