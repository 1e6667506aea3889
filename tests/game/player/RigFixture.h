#pragma once
// A tiny level built in code around one player rig, with a finger the test moves by hand.
//
//   camera    at (0, 0, -10) looking +z, tagged MainCamera, 540 x 960 pixels
//   touch     a plane on layer "Input" whose front face is at z = 1, so a held ball sits at z = 0
//   rig       "Rig" with InputManager; "BallLeft" and "BallRight" (radius 0.25, layer Player, tag Player,
//             each with a "Touch" sphere of radius 0.4 on layer PlayerInput), a spring joint between them
//   walls     AddWall(): boxes on layer "Wall" behind the balls (front face at z = 1.25), optionally tagged
//             "SpecialArea" with a SpecialArea of the given kind
//   game      a GameManager with a hand-placed level (DEBUG_LEVEL), entered into Gameplay on request
//
// Physics steps once per frame (fixed step = frame = 1/60 s) so that a test can count steps in frames.

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/SpringJoint.h"
#include "engine/render/Camera.h"
#include "game/camera/TimeManager.h"
#include "game/core/GameManager.h"
#include "game/core/GameTestWorld.h"
#include "game/core/GameplayConfiguration.h"
#include "game/core/NameTables.h"
#include "game/level/LevelManager.h"
#include "game/player/InputManager.h"
#include "game/player/SpecialArea.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace tether::test
{
// The finger: whatever the test last set, every frame.
class ManualPointer final : public InputSource
{
public:
    PointerFrame Frame;
    PointerFrame Next(std::int64_t /*frame*/) override { return Frame; }
};

class RigFixture : public ::testing::Test
{
protected:
    static constexpr float kFrame = 1.0f / 60.0f;
    static constexpr float kPlaneZ = 1.0f; // front face of the touch plane
    static constexpr float kWallZ = 1.25f; // front face of the walls

    GameTestWorld game;
    World& world = game.world;
    std::shared_ptr<GameplayConfiguration> config = std::make_shared<GameplayConfiguration>();
    ManualPointer* pointer = nullptr;
    Camera* camera = nullptr;
    BoxCollider* touchPlane = nullptr;
    InputManager* rig = nullptr;
    Rigidbody* left = nullptr;
    Rigidbody* right = nullptr;
    SpringJoint* joint = nullptr;
    GameManager* manager = nullptr;

    void SetUp() override { EnterGameplay(); }

    RigFixture()
    {
        config->DEBUG_LEVEL = true;
        config->RigidbodiesMaxDistance = 2.0f;
        config->MaxForce = 10.0f;
        config->BoosterForceModifier = 1.5f;
        config->YardstickForceModifier = 0.6f;
        config->MaxBallsDistance = 4.0f;
        config->UseSlowMo = false;
        config->SlowMoThreshold = 2.0f;
        config->PlayerStuckWatchdogTime = 1.0f;
        GameplayConfiguration::SetInstance(world, config);
        world.GetTime().FixedDeltaTime = kFrame;
        // The main scene's long-lived time manager (one made on demand would reset the scale on its first
        // frame).
        world.CreateObject("TimeManager").AddComponent<TimeManager>();

        auto source = std::make_unique<ManualPointer>();
        pointer = source.get();
        world.GetSystem<Input>().SetSource(std::move(source));

        GameObject& cameraObject = world.CreateObject("Main Camera");
        cameraObject.SetTag(game::Tags::MAIN_CAMERA);
        cameraObject.GetTransform().SetPosition(glm::vec3(0.0f, 0.0f, -10.0f));
        camera = &cameraObject.AddComponent<Camera>();

        touchPlane = &AddBox("TouchPlane", game::Layers::INPUT, glm::vec3(0.0f, 0.0f, kPlaneZ + 0.05f),
                             glm::vec3(200, 200, 0.1f));
        BuildRig();
    }

    // ---- Building ----

    int Layer(const char* name) { return LayerMask::NameToLayer(world, name); }

    BoxCollider& AddBox(const char* name, const char* layer, const glm::vec3& center, const glm::vec3& size)
    {
        GameObject& object = world.CreateInertObject(name);
        object.SetLayer(Layer(layer));
        object.GetTransform().SetPosition(center);
        BoxCollider& box = object.AddComponent<BoxCollider>();
        box.Size = size;
        world.Activate(object);
        return box;
    }

    // A wall behind the play plane covering the rectangle centre +- size / 2 in x-y.
    BoxCollider& AddWall(const char* name, const glm::vec2& center, const glm::vec2& size,
                         std::optional<SpecialAreaType> area = std::nullopt)
    {
        GameObject& object = world.CreateInertObject(name);
        object.SetLayer(Layer(game::Layers::WALL));
        object.GetTransform().SetPosition(glm::vec3(center, kWallZ + 0.25f));
        BoxCollider& box = object.AddComponent<BoxCollider>();
        box.Size = glm::vec3(size, 0.5f);
        if (area)
        {
            object.SetTag(game::Tags::SPECIAL_AREA);
            object.AddComponent<SpecialArea>().Type = *area;
        }
        world.Activate(object);
        return box;
    }

    Rigidbody& AddBall(GameObject& rigObject, const char* name, const glm::vec3& position)
    {
        GameObject& ball = world.CreateInertObject(name, &rigObject.GetTransform());
        ball.SetLayer(Layer(game::Layers::PLAYER));
        ball.SetTag(game::Tags::PLAYER);
        ball.GetTransform().SetPosition(position);
        Rigidbody& body = ball.AddComponent<Rigidbody>();
        body.Mass = 1.0f;
        body.Drag = 0.5f;
        body.IsKinematic = true;
        body.Constraints = Rigidbody::kFreezePositionZ | Rigidbody::kFreezeRotation;
        ball.AddComponent<SphereCollider>().Radius = 0.25f;
        GameObject& touch = world.CreateInertObject("Touch", &ball.GetTransform());
        touch.SetLayer(Layer(game::Layers::PLAYER_INPUT));
        SphereCollider& touchShape = touch.AddComponent<SphereCollider>();
        touchShape.Radius = 0.4f;
        touchShape.IsTrigger = true;
        return body;
    }

    void BuildRig()
    {
        GameObject& rigObject = world.CreateInertObject("Rig");
        rig = &rigObject.AddComponent<InputManager>();
        left = &AddBall(rigObject, "BallLeft", glm::vec3(0.0f, 0.0f, 0.0f));
        right = &AddBall(rigObject, "BallRight", glm::vec3(1.0f, 0.0f, 0.0f));
        joint = &left->GetGameObject().AddComponent<SpringJoint>();
        joint->ConnectedBody = right;
        joint->AutoConfigureConnectedAnchor = false;
        joint->MaxDistance = 1.5f;
        joint->Spring = 40.0f;
        joint->Damper = 1.0f;
        GameObject& follow = world.CreateInertObject("CameraFollow", &rigObject.GetTransform());
        rig->RigidbodyLeft = left;
        rig->RigidbodyRight = right;
        rig->CameraFollow = &follow.GetTransform();
        auto effect = [&](const char* name, bool active) -> GameObject&
        {
            GameObject& object = world.CreateInertObject(name, &rigObject.GetTransform());
            object.SetActive(active);
            return object;
        };
        rig->DefaultTrialParticles = {&effect("TrailDefault", true)};
        rig->BoostTrialParticles = {&effect("TrailBoost", false)};
        rig->LeftSplashParticle = &effect("SplashLeft", false);
        rig->RightSplashParticle = &effect("SplashRight", false);
        world.Activate(rigObject);
    }

    // Puts a ball at a point, stuck (kinematic) or hanging free.
    void PlaceBall(Rigidbody& ball, const glm::vec2& xy, bool stuck)
    {
        ball.SetKinematic(stuck);
        ball.SetPosition(glm::vec3(xy, 0.0f));
        ball.SetVelocity(glm::vec3(0.0f));
    }

    // A GameManager with this hand-placed level, carried through Menu into Gameplay.
    void EnterGameplay()
    {
        GameObject& level = world.CreateInertObject("Level");
        level.AddComponent<LevelManager>().SetEnabled(false); // placed by hand: it creates no rig of its own
        world.Activate(level);
        GameObject& managerObject = world.CreateObject("GameManager");
        manager = &managerObject.AddComponent<GameManager>();
        Frame(); // first frame: Menu
        manager->StartFirstLevel();
        Frames(2);
        ASSERT_EQ(manager->GetGameState(), GameState::Gameplay);
    }

    // ---- The finger ----

    glm::vec2 ScreenOf(const glm::vec3& worldPoint) const
    {
        return glm::vec2(camera->WorldToScreenPoint(worldPoint));
    }

    void Frame() { world.Frame(kFrame); }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }

    void FingerDownAt(const glm::vec2& screen)
    {
        pointer->Frame.Down = true;
        pointer->Frame.Position = screen;
    }
    void FingerUp() { pointer->Frame.Down = false; }

    // A press on a ball, one frame.
    void Grab(const Rigidbody& ball)
    {
        FingerDownAt(ScreenOf(ball.GetTransform().Position()));
        Frame();
    }
    // Keeps the finger on the touch plane over xy until the held ball has been placed there.
    void DragTo(const glm::vec2& xy)
    {
        FingerDownAt(ScreenOf(glm::vec3(xy, kPlaneZ)));
        Frames(3);
    }
    void Release()
    {
        FingerUp();
        Frame();
    }
    // A press and a release anywhere: the stick-now command while a ball flies.
    void Tap(const glm::vec2& screen = glm::vec2(270.0f, 480.0f))
    {
        FingerDownAt(screen);
        Frame();
        Release();
    }

    // Grab `ball`, pull it to xy and let go.
    void Throw(const Rigidbody& ball, const glm::vec2& xy)
    {
        Grab(ball);
        DragTo(xy);
        Release();
    }
};
} // namespace tether::test
