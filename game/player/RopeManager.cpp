#include "game/player/RopeManager.h"

#include "engine/core/Assert.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RopeRenderer.h"
#include "engine/rope/Rope.h"
#include "game/core/GameplayConfiguration.h"
#include "game/core/Message.h"
#include "game/player/InputManager.h"

#include <glm/common.hpp>

#include <algorithm>

namespace tether
{
void RopeManager::Describe(Fields<RopeManager>& fields)
{
    fields.Add("LeftRopeBody", &RopeManager::LeftRopeBody);
    fields.Add("RightRopeBody", &RopeManager::RightRopeBody);
    fields.Add("Rope", &RopeManager::Rope);
    fields.Add("RopeCursor", &RopeManager::RopeCursor);
    fields.Add("RopeRenderer", &RopeManager::RopeRenderer);
}

float RopeManager::LengthFor(float defaultLength, float distanceNoZ, bool rigIdle)
{
    if (!rigIdle)
        return defaultLength;
    // d in [0, 2] maps linearly onto [6, 0]; farther apart adds nothing.
    const float extra = kCloseExtraLength - kCloseExtraLength / kCloseFadeDistance * distanceNoZ;
    return defaultLength + std::max(0.0f, extra);
}

float RopeManager::StretchFor(float distanceNoZ, float maxDistance)
{
    if (distanceNoZ <= kStretchColorStart * maxDistance)
        return 0.0f;
    const float span = (kStretchColorFull - kStretchColorStart) * maxDistance;
    return std::clamp((distanceNoZ - kStretchColorStart * maxDistance) / span, 0.0f, 1.0f);
}

const GameplayConfiguration& RopeManager::Config() const
{
    const GameplayConfiguration* config = GameplayConfiguration::Instance(GetWorld());
    TETHER_ASSERT(config, "the rope needs a GameplayConfiguration asset in assets/_Configuration");
    return *config;
}

// ---- Creation and listeners ----

void RopeManager::Awake()
{
    if (const tether::Rope* rope = Rope.Get())
        _defaultLength = rope->RestLength;
    if (const Rigidbody* left = LeftRopeBody.Get())
        _defaultPositionLeft = left->Position();
    if (const Rigidbody* right = RightRopeBody.Get())
        _defaultPositionRight = right->Position();
    if (const tether::RopeRenderer* renderer = RopeRenderer.Get())
        _defaultRopeColor = renderer->MaterialColor();
}

void RopeManager::OnEnable()
{
    GetWorld().GetMessenger().Add<GameState, GameState>(Message::PostGameStateChange, this,
                                                        &RopeManager::OnGameStateChange);
}

void RopeManager::OnDisable()
{
    GetWorld().GetMessenger().Remove<GameState, GameState>(Message::PostGameStateChange, this,
                                                           &RopeManager::OnGameStateChange);
}

void RopeManager::OnGameStateChange(GameState gameState, GameState /*previousGameState*/)
{
    if (gameState == GameState::Menu)
        StartRoutine(ResetRoutine());
}

Routine RopeManager::ResetRoutine()
{
    if (Rigidbody* left = LeftRopeBody.Get())
        left->SetPosition(_defaultPositionLeft);
    if (Rigidbody* right = RightRopeBody.Get())
        right->SetPosition(_defaultPositionRight);
    if (tether::Rope* rope = Rope.Get())
        rope->ResetParticles();
    co_await NextFrame();
    if (tether::Rope* rope = Rope.Get())
        rope->ResetParticles();
}

// ---- Per frame: length and colour ----

void RopeManager::Update()
{
    const InputManager* rig = InputManager::instance(GetWorld()).Get();
    if (!rig)
        return;
    const float distance = rig->RigidbodiesDistanceNoZ();
    // The rope keeps the length it was last sent to until it is sent another: most frames ask for the one
    // it already has, and asking again would change nothing (its step brings its settings up to date).
    if (const tether::RopeCursor* cursor = RopeCursor.Get())
        if (tether::Rope* rope = cursor->Resolve())
            if (const float length = LengthFor(_defaultLength, distance, rig->IsIdle());
                rope->LengthCursor() != length)
                rope->SetLengthCursor(length);
    if (tether::RopeRenderer* renderer = RopeRenderer.Get())
    {
        const GameplayConfiguration& config = Config();
        const float t =
            StretchFor(distance, config.RigidbodiesMaxDistance); // setting the length moves no ball
        renderer->SetMaterialColor(glm::mix(_defaultRopeColor, config.RopeStretchColor, t));
    }
}

// ---- Per physics step: the ends follow the balls, the shake ----

void RopeManager::Follow(Rigidbody& end, const glm::vec3& ball)
{
    // A kinematic body the step does not move stays where it is: an end already on its ball (the ball
    // stuck or at rest) needs no move, and the step leaves it exactly as a move onto the same point would.
    if (end.Position() != ball)
        end.MovePosition(ball);
}

void RopeManager::FixedUpdate()
{
    const InputManager* rig = InputManager::instance(GetWorld()).Get();
    if (!rig)
        return;
    // Moving the ends moves no ball, so the positions read here also give the balls' distance below.
    const Rigidbody* left = rig->RigidbodyLeft.Get();
    const Rigidbody* right = rig->RigidbodyRight.Get();
    glm::vec3 leftAt{0.0f}, rightAt{0.0f};
    if (left)
    {
        leftAt = left->Position();
        if (Rigidbody* end = LeftRopeBody.Get())
            Follow(*end, leftAt);
    }
    if (right)
    {
        rightAt = right->Position();
        if (Rigidbody* end = RightRopeBody.Get())
            Follow(*end, rightAt);
    }
    if (!rig->IsIdle())
        return;
    const float distance = left && right ? InputManager::DistanceNoZ(leftAt, rightAt) : 0.0f;
    // The timer is asked only once the rope is taut enough, so the first qualifying step shakes.
    if (distance >= kShakeThreshold * Config().RigidbodiesMaxDistance &&
        _ropeStretchVibrationTimer.Check(GetWorld().GetTime()))
        if (tether::Rope* rope = Rope.Get())
            rope->AddForce({kShakeForce, 0.0f, 0.0f});
}
} // namespace tether
