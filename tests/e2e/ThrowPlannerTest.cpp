// The autoplay bot's planner keeps its last climb plan for a plan asked again of the same scene. On the first
// level, with the rig at rest, a plan asked again is the same, and after each change of something the search
// reads (the camera, so that other finger points are on screen; a ball's place; the launch force) the kept
// planner's plan is the one a fresh planner makes, and not the plan from before the change.

#include "app/bot/ThrowPlanner.h"

#include "E2eSupport.h"
#include "engine/assets/Resources.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Storage.h"
#include "engine/render/Camera.h"
#include "game/core/GameManager.h"
#include "game/core/GameplayConfiguration.h"
#include "game/player/InputManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

using namespace tether;

namespace
{
namespace fs = std::filesystem;

// A finger held at one screen point, or lifted.
struct Finger final : InputSource
{
    PointerFrame Frame;
    PointerFrame Next(std::int64_t) override { return Frame; }
};

// The plan's throw and its aim, the parts a stale plan would get wrong.
void ExpectSamePlan(const bot::ThrowPlan& a, const bot::ThrowPlan& b)
{
    EXPECT_EQ(a.Ball.Get(), b.Ball.Get());
    EXPECT_EQ(a.TouchWorld, b.TouchWorld);
    EXPECT_EQ(a.Score, b.Score);
    EXPECT_EQ(a.Target.Get(), b.Target.Get());
    EXPECT_EQ(a.PressAfter, b.PressAfter);
    EXPECT_EQ(a.StickPoint, b.StickPoint);
}

bool Differ(const bot::ThrowPlan& a, const bot::ThrowPlan& b)
{
    return a.Ball.Get() != b.Ball.Get() || a.TouchWorld != b.TouchWorld || a.Score != b.Score;
}
} // namespace

TEST(ThrowPlanner, KeptClimbPlanIsReusedOnlyWhileWhatTheSearchReadsStaysTheSame)
{
    // The folder goes only after the World: its storage thread may still be writing there until then.
    const fs::path data = e2e::FreshTestDirectory("planner");
    {
        World world{5};
        world.GetLog().SetQuiet(true);
        world.GetSystem<Storage>().SetDataDirectory(data);
        auto source = std::make_unique<Finger>();
        Finger& finger = *source;
        world.GetSystem<Input>().SetSource(std::move(source));
        Resources::LoadScene(world, "main");
        const auto frames = [&world](int count)
        {
            for (int i = 0; i < count; ++i)
                world.Frame(1.0f / 60.0f);
        };
        // Start the first level with a press away from the balls, then let the rig settle.
        frames(20);
        finger.Frame = PointerFrame{true, glm::vec2(270.0f, 480.0f), false};
        frames(2);
        finger.Frame.Down = false;
        frames(120);
        ASSERT_EQ(GameManager::Instance(world).GetGameState(), GameState::Gameplay);
        InputManager* rig = InputManager::instance(world).Get();
        ASSERT_TRUE(rig && rig->IsIdle());

        bot::ThrowPlanner kept(world);
        const bot::ThrowPlan first = kept.PlanClimb(*rig);
        ASSERT_TRUE(first.Ball.Get());
        ExpectSamePlan(kept.PlanClimb(*rig), first);

        Camera* camera = Camera::Main(world);
        ASSERT_TRUE(camera);
        Rigidbody* anchor = rig->OtherBall(*first.Ball.Get());
        GameplayConfiguration& config = *GameplayConfiguration::Instance(world);
        const float maxForce = config.MaxForce;
        const struct
        {
            const char* what;
            std::function<void()> change;
        } changes[] = {
            {"the camera rises", [&] { camera->GetTransform().Translate(glm::vec3(0.0f, 4.0f, 0.0f)); }},
            {"the anchor moves", [&] { anchor->GetTransform().Translate(glm::vec3(0.4f, 0.0f, 0.0f)); }},
            {"launches are weaker", [&] { config.MaxForce *= 0.8f; }},
        };
        bot::ThrowPlan before = first;
        for (const auto& c : changes)
        {
            SCOPED_TRACE(c.what);
            c.change();
            const bot::ThrowPlan fresh = bot::ThrowPlanner(world).PlanClimb(*rig);
            ASSERT_TRUE(Differ(fresh, before))
                << "the change must change the plan for the test to see a stale one";
            ExpectSamePlan(kept.PlanClimb(*rig), fresh);
            before = fresh;
        }
        config.MaxForce = maxForce;
    }
    fs::remove_all(data);
}
