#pragma once
// The autoplay bot's view of the screen: where the main camera shows a world point, and whether that is far
// enough inside the screen for a finger to press there. A ScreenView holds the camera's projection, taken
// once per plan, for the search's many "is this point on screen" questions; ScreenPointOn asks the camera
// itself. Screen points are pixels with the origin at the bottom left.

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <optional>

namespace tether
{
class Camera;
class Screen;
} // namespace tether

namespace tether::bot
{
struct ScreenView
{
    bool Valid = false;
    bool Orthographic = false;
    glm::mat4 WorldToView{1.0f};
    glm::mat4 WorldToClip{1.0f};
    glm::vec2 Size{1.0f};              // pixels, as the camera converts with them
    float Width = 0.0f, Height = 0.0f; // pixels, the screen's

    // The projection of `camera` (none: an invalid view, on which nothing is on screen).
    static ScreenView Of(const Camera* camera, const Screen& screen);
    // Whether ScreenPointOn() would find `world` on screen.
    bool OnScreen(const glm::vec3& world) const;
};

// Where `camera` shows `world`: in front of it and inside the screen less its margin; empty otherwise.
std::optional<glm::vec2> ScreenPointOn(const Camera* camera, const Screen& screen, const glm::vec3& world);
} // namespace tether::bot
