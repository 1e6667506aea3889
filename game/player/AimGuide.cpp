/*
 * Predicts the flight of the held ball and draws it as dots. OnEnable registers Draw as a renderer
 * overlay and OnDisable takes it out again. Draw checks the player's setting, asks PredictFlight
 * for one position per physics step, then picks some of them and projects them through the main
 * camera. PredictFlight is static and reads the rig, the configuration and gravity, so it needs no
 * guide component.
 */
#include "game/player/AimGuide.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Camera.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/Renderer.h"
#include "game/core/GameplayConfiguration.h"
#include "game/player/InputManager.h"
#include "game/player/LaunchRules.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace tether
{
void AimGuide::Describe(Fields<AimGuide>& fields)
{
    fields.Add("Seconds", &AimGuide::Seconds);
    fields.Add("Dots", &AimGuide::Dots);
    fields.Add("DotSize", &AimGuide::DotSize);
    fields.Add("Color", &AimGuide::Color);
    fields.Add("OverlayOrder", &AimGuide::OverlayOrder);
}

bool AimGuide::IsOn(World& world)
{
    return world.GetSystem<Preferences>().GetInt(std::string(kPreferenceKey), 1) != 0;
}

void AimGuide::SetOn(World& world, bool on)
{
    world.GetSystem<Preferences>().SetInt(std::string(kPreferenceKey), on ? 1 : 0);
}

std::vector<glm::vec3> AimGuide::PredictFlight(const InputManager& rig, int steps, float fixedDeltaTime)
{
    std::vector<glm::vec3> points;
    const Rigidbody* thrown = rig.IsTouchDown() ? rig.SelectedRigidbody() : nullptr;
    if (!thrown || steps <= 0 || !(fixedDeltaTime > 0.0f))
        return points;
    const Rigidbody* anchor =
        thrown == rig.RigidbodyLeft.Get() ? rig.RigidbodyRight.Get() : rig.RigidbodyLeft.Get();
    if (!anchor)
        return points;
    World& world = rig.GetWorld();
    const GameplayConfiguration& config = *GameplayConfiguration::Instance(world);
    // These are the inputs InputManager::UseForce gives the same rule, transform positions
    // included; if one call changes without the other, the arc no longer matches the throw.
    const std::optional<LaunchPlan> plan =
        LaunchRules::PlanLaunch(thrown->GetTransform().Position(), anchor->GetTransform().Position(),
                                rig.TouchingAreaTypeOf(*anchor), config.RigidbodiesMaxDistance,
                                config.MaxForce, config.BoosterForceModifier, config.YardstickForceModifier);
    if (!plan)
        return points;

    // As the physics steps a free ball: the impulse sets the velocity, then each step adds gravity,
    // applies the drag and moves.
    const float mass = plan->Yardstick ? LaunchRules::kFinishMass : thrown->Mass;
    // A yardstick throw flies without gravity and with kFinishMass because UseForce sets both on
    // the ball at release, which has not happened yet here.
    const glm::vec3 gravity =
        plan->Yardstick || !thrown->UseGravity ? glm::vec3(0.0f) : world.GetSystem<PhysicsWorld>().Gravity();
    glm::vec3 position = thrown->Position();
    glm::vec3 velocity = plan->Direction * (plan->Impulse / mass);
    points.reserve(static_cast<std::size_t>(steps));
    for (int i = 0; i < steps; ++i)
    {
        velocity += gravity * fixedDeltaTime;
        // Drag 1 with a 0.02 s step keeps 1/1.02, about 98%, of the speed; for drag of zero or
        // more the factor stays positive, so the velocity never flips.
        velocity *= 1.0f / (1.0f + thrown->Drag * fixedDeltaTime);
        position += velocity * fixedDeltaTime;
        points.push_back(position);
    }
    return points;
}

void AimGuide::OnEnable()
{
    // The callback captures this, so the overlay must be removed before the component goes.
    _overlay =
        GetWorld().GetSystem<Renderer>().AddOverlay([this](Canvas2D& canvas) { Draw(canvas); }, OverlayOrder);
}

void AimGuide::OnDisable()
{
    if (_overlay)
        GetWorld().GetSystem<Renderer>().RemoveOverlay(_overlay);
    _overlay = 0;
}

void AimGuide::Draw(Canvas2D& canvas)
{
    World& world = GetWorld();
    const InputManager* rig = InputManager::instance(world).Get();
    const Camera* camera = Camera::Main(world);
    if (!rig || !camera || Dots <= 0 || !(Seconds > 0.0f) || !IsOn(world))
        return;
    // Dots evenly spaced in time over Seconds, each from the step nearest its moment.
    const float step = world.GetTime().FixedDeltaTime > 0.0f ? world.GetTime().FixedDeltaTime : 0.02f;
    // Rounded up so that the arc covers all of Seconds: 0.5 s at 0.02 s gives 25 steps.
    const int steps = std::max(1, static_cast<int>(std::ceil(Seconds / step)));
    const std::vector<glm::vec3> flight = PredictFlight(*rig, steps, step);
    if (flight.empty())
        return;
    const float scale = canvas.Size().y / 1920.0f;
    for (int i = 1; i <= Dots; ++i)
    {
        const float along = static_cast<float>(i) / static_cast<float>(Dots); // 0..1 of the arc
        // Entry 0 is the position after the first step, hence the -1. With 12 dots over 25 steps,
        // dot 1 rounds 2.08 to 2 and reads entry 1, and dot 12 reads entry 24. The clamp matters
        // when dots far outnumber steps: 60 dots would give dot 1 the index -1.
        const auto index = static_cast<std::size_t>(
            std::clamp(static_cast<int>(std::lround(along * static_cast<float>(steps))) - 1, 0, steps - 1));
        const glm::vec3 screen = camera->WorldToScreenPoint(flight[index]);
        if (screen.z <= 0.0f)
            continue; // behind the camera
        // The last dot is half of DotSize, and its alpha below falls to 15% of the colour's own.
        const float size = DotSize * scale * (1.0f - 0.5f * along);
        RectStyle style;
        style.Color = Color;
        style.Color.a *= 1.0f - 0.85f * along; // fading with distance
        style.CornerRadius = size * 0.5f;
        canvas.DrawRect(Rect2D{glm::vec2(screen) - glm::vec2(size * 0.5f), glm::vec2(size)}, style);
    }
}
} // namespace tether
