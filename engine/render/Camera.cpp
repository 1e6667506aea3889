/*
 * Turns the camera's lens fields and its Transform into matrices for drawing and into screen/world
 * conversions. The conversions skip the matrices: they read the pose once as a Basis, then scale
 * by HalfExtentsAt, so no matrix has to be inverted. WorldToScreenPoint and ScreenToWorldPoint
 * undo each other and must change together with ProjectionMatrix, or touches drift from what is
 * drawn. Nothing is cached, so each call sees the current Transform and Screen.
 */
#include "engine/render/Camera.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Screen.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace tether
{
void Camera::Describe(Fields<Camera>& fields)
{
    fields.Add("FieldOfView", &Camera::FieldOfView);
    fields.Add("Orthographic", &Camera::Orthographic);
    fields.Add("OrthographicSize", &Camera::OrthographicSize);
    fields.Add("NearClipPlane", &Camera::NearClipPlane);
    fields.Add("FarClipPlane", &Camera::FarClipPlane);
    fields.Add("BackgroundColor", &Camera::BackgroundColor);
}

Camera* Camera::Main(World& world)
{
    return world.FindObjectOfType<Camera>(
        [](const Camera& camera)
        { return camera.IsActiveAndEnabled() && camera.GetGameObject().CompareTag("MainCamera"); });
}

glm::vec2 Camera::ScreenSize() const
{
    const Screen& screen = GetWorld().GetSystem<Screen>();
    // A zero-sized (minimised) window must not turn every conversion into NaN.
    return glm::vec2(std::max(screen.Width, 1), std::max(screen.Height, 1));
}

float Camera::Aspect() const
{
    const glm::vec2 size = ScreenSize();
    return size.x / size.y;
}

glm::mat4 Camera::ViewMatrix() const
{
    const Transform& transform = GetTransform();
    const glm::vec3 eye = transform.Position();
    // The target is one unit ahead of the eye, as only its direction matters.
    return glm::lookAtLH(eye, eye + transform.Forward(), transform.Up());
}

glm::mat4 Camera::ProjectionMatrix() const
{
    if (Orthographic)
    {
        // The depth of 0 is a placeholder: the orthographic branch of HalfExtentsAt ignores it.
        const glm::vec2 half = HalfExtentsAt(0.0f);
        return glm::orthoLH_NO(-half.x, half.x, -half.y, half.y, NearClipPlane, FarClipPlane);
    }
    // Needs NearClipPlane above 0: at 0 every depth would land on 1 and depth testing could not
    // order surfaces.
    return glm::perspectiveLH_NO(glm::radians(FieldOfView), Aspect(), NearClipPlane, FarClipPlane);
}

Camera::Basis Camera::WorldBasis() const
{
    const Transform& transform = GetTransform();
    const glm::quat rotation = transform.Rotation(); // as Right(), Up() and Forward() work them out
    return Basis{transform.Position(), rotation * glm::vec3(1, 0, 0), rotation * glm::vec3(0, 1, 0),
                 rotation * glm::vec3(0, 0, 1)};
}

glm::vec2 Camera::HalfExtentsAt(float depth, const glm::vec2& size) const
{
    // With a 60 degree field of view at depth 10, half the height is 10 * tan(30) = 5.77; on 1920
    // x 1080 half the width is then 10.26.
    const float halfHeight =
        Orthographic ? OrthographicSize : depth * std::tan(glm::radians(FieldOfView) * 0.5f);
    return glm::vec2(halfHeight * (size.x / size.y), halfHeight);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const
{
    const Basis basis = WorldBasis();
    const glm::vec3 offset = world - basis.Eye;
    const glm::vec3 view(glm::dot(offset, basis.Right), glm::dot(offset, basis.Up),
                         glm::dot(offset, basis.Forward));
    // Perspective divides by the depth; the extents at depth 1 give the same result as the projection.
    const glm::vec2 size = ScreenSize();
    const glm::vec2 half = HalfExtentsAt(Orthographic ? 0.0f : 1.0f, size);
    const float divide = Orthographic ? 1.0f : view.z;
    // A perspective point level with the eye has depth 0 and no projection; it gets the screen
    // centre rather than a division by zero.
    const glm::vec2 ndc = divide != 0.0f ? glm::vec2(view) / (half * divide) : glm::vec2(0.0f);
    return glm::vec3((ndc * 0.5f + 0.5f) * size, view.z);
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const
{
    return ScreenToWorldPoint(screen, WorldBasis(), ScreenSize());
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen, const Basis& basis, const glm::vec2& size) const
{
    // Pixels to -1..1 across the screen: x = 480 of 1920 gives 0.25 * 2 - 1 = -0.5, halfway from
    // the centre to the left edge.
    const glm::vec2 ndc = glm::vec2(screen) / size * 2.0f - 1.0f;
    const glm::vec2 view = ndc * HalfExtentsAt(screen.z, size);
    return basis.Eye + basis.Right * view.x + basis.Up * view.y + basis.Forward * screen.z;
}

Ray Camera::ScreenPointToRay(const glm::vec2& screenPx) const
{
    const Basis basis = WorldBasis();
    const glm::vec2 size = ScreenSize();
    // Orthographic rays are parallel: the pixel moves the origin across the near plane, and the
    // direction stays Forward.
    if (Orthographic)
        return Ray(ScreenToWorldPoint(glm::vec3(screenPx, NearClipPlane), basis, size), basis.Forward);
    // The point at depth 1 gives a direction whose forward part is 1, so the near plane is `near` along it
    // (and a near plane at 0 still gives a direction).
    const glm::vec3 throughDepth1 = ScreenToWorldPoint(glm::vec3(screenPx, 1.0f), basis, size) - basis.Eye;
    return Ray(basis.Eye + throughDepth1 * NearClipPlane, throughDepth1);
}
} // namespace tether
