// The screen effects, small behaviours, path, tile map and authoring components load from one scene file
// with their fields and run headless together for a few seconds.

#include "engine/assets/Resources.h"
#include "engine/assets/Tilemap.h"
#include "engine/core/World.h"
#include "engine/path/BezierPath.h"
#include "engine/path/Spline.h"
#include "engine/tween/Animation.h"
#include "engine/vcam/ImpulseSource.h"
#include "game/camera/CameraShake.h"
#include "game/camera/FollowGO.h"
#include "game/util/TilemapExtensions.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

using namespace tether;

// Loads one scene, checks what must hold before a frame has run, then starts a shake, runs the
// world and checks where the components ended up. Later checks look objects up by path, so they
// depend on the names in the scene file.
TEST(ComponentsLoad, EveryNewComponentLoadsFromJsonAndRunsHeadless)
{
    World world{4};
    world.GetLog().SetQuiet(true);
    // Must come before LoadScene, which finds the scene by its bare name.
    Resources::SetRoot(world, std::string(TETHER_TEST_DATA_DIR) + "/authoring");
    GameObject& scene = Resources::LoadScene(world, "Behaviours");
    // Held as a Ref because the object is destroyed during the run; the Ref then tests false,
    // where a raw pointer would dangle.
    Ref<GameObject> spark = world.Find("Behaviours/Spark");
    EXPECT_EQ(world.GetSystem<ImpulseRegistry>().ActiveCount(), 1); // EnableEvents fired DEBUG_Shake

    CameraShake* shake = CameraShake::instance(world);
    ASSERT_NE(shake, nullptr);
    EXPECT_EQ(shake->Amplitude, 0.05f);
    EXPECT_EQ(world.Find("Behaviours/Coin")->GetComponent<Animation>()->GetClip("Spin")->Speed, 0.5f);
    const Tilemap& grid = *world.Find("Behaviours/Grid")->GetComponent<Tilemap>();
    EXPECT_EQ(TilemapExtensions::GetNumberOfTiles(grid), 2);
    // One of the 2 tiles counted above is animated, so the type filter must leave the other out.
    EXPECT_EQ(TilemapExtensions::GetTiles<AnimatedTile>(grid).size(), 1u);

    shake->Shake();
    // 180 frames of 1/60 s make 3 s, the time the checks below rely on.
    for (int frame = 0; frame < 180; ++frame)
        world.Frame(1.0f / 60.0f);

    EXPECT_FALSE(spark); // its DestroyGO ran both stages
    EXPECT_EQ(world.Find("Behaviours/Jumper")->GetTransform().LocalPosition(), glm::vec3(0.0f, 3.0f, 0.0f));
    const FollowGO& follower = *world.Find("Behaviours/Follower")->GetComponent<FollowGO>();
    // Compared by distance with a tolerance, unlike the exact match for the Jumper above.
    EXPECT_NEAR(glm::distance(follower.moveOffset, glm::vec3(0.0f, 2.0f, 0.0f)), 0.0f, 1e-5f);
    EXPECT_EQ(world.Find("Behaviours/Experiment/Spline")->GetComponent<Spline>()->ControlPoints.size(), 2u);
    EXPECT_NE(world.Find("Behaviours/Experiment/Spline copy"), nullptr);
    EXPECT_EQ(world.Find("Behaviours/Path/Bezier")->GetComponent<BezierPath>()->NumSegments(), 1);
    EXPECT_GT(world.Find("Behaviours/Path/Rider")->GetTransform().Position().x, 0.5f);
    (void)scene;
}
