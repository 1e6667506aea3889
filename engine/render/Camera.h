#pragma once
// The camera the scene is drawn through, and the screen/world conversions the game makes with it.
// Everything here works from the camera's own parameters and the Screen system's size, with no window
// or GL context, so headless runs convert touches exactly as windowed ones do.
//
// Frames: world space is left-handed (+X right, +Y up, +Z away from the viewer). The camera looks
// along its Transform's Forward (+Z) with its Up (+Y) up, so a point on its Right (+X) shows right of
// the screen centre. Screen space is pixels with the origin at the bottom left; a screen point's z is
// the depth in world units in front of the camera, measured along Forward.

#include "engine/core/Component.h"
#include "engine/core/Ray.h"
#include "engine/core/Reflection.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace tether
{
class World;

class Camera final : public Component
{
    TETHER_COMPONENT(Camera)

public:
    float FieldOfView = 60.0f; // degrees, vertical (perspective only)
    bool Orthographic = false;
    float OrthographicSize = 5.0f; // world units, half the visible height (orthographic only)
    float NearClipPlane = 0.3f;    // world units in front of the camera
    float FarClipPlane = 1000.0f;  // world units in front of the camera
    glm::vec4 BackgroundColor{0.19f, 0.30f, 0.47f, 1.0f}; // RGBA, cleared before drawing

    static void Describe(Fields<Camera>& fields);

    // The first active and enabled camera whose object is tagged "MainCamera", or nullptr.
    static Camera* Main(World& world);

    // ---- Lens and matrices ----
    glm::vec2 ScreenSize() const; // pixels, from the Screen system
    float Aspect() const;         // width / height
    // World to camera space (left-handed, +Z forward); the camera's scale is ignored.
    glm::mat4 ViewMatrix() const;
    // Camera space to GL clip space (depth -1..1 from the near to the far plane).
    glm::mat4 ProjectionMatrix() const;

    // ---- Conversions ----
    // The ray from the near plane through a screen point (pixels): from the eye for a perspective
    // camera, along Forward for an orthographic one.
    Ray ScreenPointToRay(const glm::vec2& screenPx) const;
    Ray ScreenPointToRay(const glm::vec3& screenPx) const { return ScreenPointToRay(glm::vec2(screenPx)); }
    // (x, y) pixels and z = depth in front of the camera, world units. Points behind the camera get a
    // negative depth (their x, y are mirrored through the centre, as a projection does).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // The world point at screen (x, y) pixels and depth z world units in front of the camera.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;

private:
    // The camera's world position and axes, read from its Transform once per conversion.
    struct Basis
    {
        glm::vec3 Eye;
        glm::vec3 Right;
        glm::vec3 Up;
        glm::vec3 Forward;
    };
    Basis WorldBasis() const;
    // Half the visible width and height at depth `depth` (the depth does not matter orthographically), on
    // a screen of `size` pixels.
    glm::vec2 HalfExtentsAt(float depth, const glm::vec2& size) const;
    glm::vec2 HalfExtentsAt(float depth) const { return HalfExtentsAt(depth, ScreenSize()); }
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen, const Basis& basis, const glm::vec2& size) const;
};
} // namespace tether
