// The renderer's overlay list (what the UI draws through) and the per-renderer material copies.

#include "engine/render/Renderer.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include <vector>

namespace tether
{
namespace
{
// A renderer that only runs the overlays, as a backend does once per frame.
class OverlayOnlyRenderer final : public Renderer
{
public:
    using Renderer::Renderer;
    void DrawFrame(Canvas2D& canvas) { DrawOverlays(canvas); }
};

TEST(Renderer, OverlaysRunByOrderThenAdditionAndMayRemoveThemselves)
{
    World world;
    OverlayOnlyRenderer renderer(world);
    std::vector<int> calls;
    int selfRemoving = 0;
    renderer.AddOverlay([&](Canvas2D&) { calls.push_back(1); }, 10);
    selfRemoving = renderer.AddOverlay(
        [&](Canvas2D&)
        {
            calls.push_back(2);
            renderer.RemoveOverlay(selfRemoving);
        },
        0);
    const int removedByOther = renderer.AddOverlay([&](Canvas2D&) { calls.push_back(4); }, 10);
    renderer.AddOverlay(
        [&](Canvas2D&)
        {
            calls.push_back(3);
            renderer.RemoveOverlay(removedByOther);
        },
        5);

    Canvas2D canvas({540.0f, 960.0f}, nullptr);
    renderer.DrawFrame(canvas);
    EXPECT_EQ(calls, (std::vector<int>{2, 3, 1}));
    calls.clear();
    renderer.DrawFrame(canvas);
    EXPECT_EQ(calls, (std::vector<int>{3, 1}));
    EXPECT_FALSE(renderer.HasOverlay(selfRemoving));
}

TEST(Renderer, OverlaysMoveWithTheirIdsToAReplacingRenderer)
{
    World world;
    Renderer& first = world.GetSystem<Renderer>();
    EXPECT_FALSE(first.Draws()) << "headless runs get the null renderer";
    int drawn = 0;
    const int id = first.AddOverlay([&](Canvas2D&) { ++drawn; });
    auto second = std::make_unique<OverlayOnlyRenderer>(world);
    second->TakeOverlaysFrom(first);
    OverlayOnlyRenderer& replacement =
        static_cast<OverlayOnlyRenderer&>(world.SetSystem<Renderer>(std::move(second)));
    ASSERT_TRUE(replacement.HasOverlay(id));
    Canvas2D canvas({540.0f, 960.0f}, nullptr);
    replacement.DrawFrame(canvas);
    EXPECT_EQ(drawn, 1);
    EXPECT_NE(replacement.AddOverlay([](Canvas2D&) {}), id) << "new ids never repeat adopted ones";
}

TEST(MeshRenderer, CopyOfATemplateOwnsItsMaterial)
{
    World world;
    GameObject& source = world.CreateObject("Wall");
    MeshRenderer& original = source.AddComponent<MeshRenderer>();
    original.Mesh = MeshShape::Box;
    original.Material.Pattern = MaterialPattern::Stripes;
    original.SetMaterialColor({0.2f, 0.4f, 0.6f, 1.0f});

    MeshRenderer& copy = world.Instantiate(original);
    EXPECT_EQ(copy.MaterialColor(), original.MaterialColor());
    EXPECT_EQ(copy.Material.Pattern, MaterialPattern::Stripes);
    copy.SetMaterialColor({1.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(original.MaterialColor(), glm::vec4(0.2f, 0.4f, 0.6f, 1.0f));
}
} // namespace
} // namespace tether
