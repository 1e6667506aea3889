// The renderer's overlay list (what the UI draws through), the per-renderer material copies, and the render
// components read from scene JSON.

#include "engine/render/Renderer.h"

#include "engine/assets/Resources.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Backdrop.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RopeRenderer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>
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
    // Runs the overlay pass alone, so the lists the tests check hold what the callbacks did and
    // nothing else.
    void DrawFrame(Canvas2D& canvas) { DrawOverlays(canvas); }
};

TEST(Renderer, OverlaysRunByOrderThenAdditionAndMayRemoveThemselves)
{
    World world;
    OverlayOnlyRenderer renderer(world);
    std::vector<int> calls;
    // Declared before its overlay because the callback captures it by reference. The real id is
    // stored only when AddOverlay returns, which is soon enough: the callback first runs in
    // DrawFrame.
    int selfRemoving = 0;
    renderer.AddOverlay([&](Canvas2D&) { calls.push_back(1); }, 10);
    selfRemoving = renderer.AddOverlay(
        [&](Canvas2D&)
        {
            calls.push_back(2);
            renderer.RemoveOverlay(selfRemoving);
        },
        0);
    // Shares order 10 with the first overlay but was added later, so its turn would come last. The
    // order 5 overlay removes it earlier in the same pass, so 4 must be missing from the first
    // frame already, not just from the second.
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
    // Order 0 gives 2, order 5 gives 3, order 10 gives 1.
    EXPECT_EQ(calls, (std::vector<int>{2, 3, 1}));
    calls.clear();
    renderer.DrawFrame(canvas);
    // The order 5 overlay runs again here and removes an id that is already gone, so a repeated
    // removal has to leave the other overlays as they are.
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
    // The overlays move while `first` is still the world's renderer. SetSystem then puts the new
    // renderer in its place, and `first` is not used after that.
    second->TakeOverlaysFrom(first);
    // SetSystem takes ownership and leaves `second` null, so the test goes on through the returned
    // reference. The cast holds because the object just handed over is an OverlayOnlyRenderer.
    OverlayOnlyRenderer& replacement =
        static_cast<OverlayOnlyRenderer&>(world.SetSystem<Renderer>(std::move(second)));
    ASSERT_TRUE(replacement.HasOverlay(id));
    Canvas2D canvas({540.0f, 960.0f}, nullptr);
    replacement.DrawFrame(canvas);
    EXPECT_EQ(drawn, 1);
    // If ids started over in the new renderer, a caller still holding the old id could remove or
    // query somebody else's overlay.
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
    // Equal values alone would also pass with one shared material. Turning the copy red tells the
    // two cases apart: a shared material would turn the original red too.
    copy.SetMaterialColor({1.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(original.MaterialColor(), glm::vec4(0.2f, 0.4f, 0.6f, 1.0f));
}
// The render components as a scene author writes them.
TEST(RenderComponents, LoadFromSceneJson)
{
    // The process id keeps test processes running at the same time from overwriting each other's
    // file.
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("tether_render_components_" + std::to_string(::getpid()) + ".json");
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before LoadScene opens it.
    std::ofstream(file) << R"({
        "name": "Rig",
        "components": [
            {"type": "MeshRenderer", "Mesh": "Sphere", "CastShadow": false, "enabled": false,
             "Material": {"Color": "#FF8000", "Pattern": "Chevrons", "PatternScale": 0.25}},
            {"type": "ParticleEmitter", "Shape": "Cone", "Look": "Square", "Rate": 0, "BurstOnEnable": 3,
             "Palette": [[1, 0, 0, 1], [0, 0, 1, 1]]},
            {"type": "DirectionalLight", "Direction": [0, -1, 0]},
            {"type": "Backdrop", "TopColor": [0.1, 0.2, 0.3, 1]}
        ],
        "children": [{"name": "Rope", "components": [{"type": "RopeRenderer", "Rope": "Rope", "Radius": 0.1,
                                                      "Points": [[0, 0, 0], [1, 2, 3]]}]}]
    })";
    World world;
    world.GetLog().SetQuiet(true);
    GameObject& root = Resources::LoadScene(world, file.string());
    std::filesystem::remove(file);

    const MeshRenderer* mesh = root.GetComponent<MeshRenderer>();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->Mesh, MeshShape::Sphere);
    EXPECT_FALSE(mesh->CastShadow);
    EXPECT_FALSE(mesh->IsEnabled());
    // FF is 255 and gives 1, 80 is 128 and gives 128/255, 00 gives 0. The string has no alpha
    // digits, so alpha comes out as 1.
    EXPECT_EQ(mesh->MaterialColor(), glm::vec4(1.0f, 128.0f / 255.0f, 0.0f, 1.0f));
    EXPECT_EQ(mesh->Material.Pattern, MaterialPattern::Chevrons);
    EXPECT_FLOAT_EQ(mesh->Material.PatternScale, 0.25f);

    const ParticleEmitter* emitter = root.GetComponent<ParticleEmitter>();
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->Shape, EmitterShape::Cone);
    EXPECT_EQ(emitter->Look, ParticleLook::Square);
    EXPECT_EQ(emitter->Palette.size(), 2u);
    EXPECT_EQ(emitter->BurstOnEnable, 3);
    // Rate is 0 in the JSON, so the burst of 3 is the only thing that could have put particles
    // here.
    EXPECT_TRUE(emitter->Particles().empty()) << "no renderer draws here: the burst holds no particles";

    EXPECT_EQ(root.GetComponent<DirectionalLight>()->Direction, glm::vec3(0.0f, -1.0f, 0.0f));
    EXPECT_EQ(root.GetComponent<Backdrop>()->TopColor, glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
    const RopeRenderer* rope = root.GetComponentInChildren<RopeRenderer>();
    ASSERT_NE(rope, nullptr);
    // The JSON gives the reference as the name "Rope", which is the child object the component
    // itself sits on, so it must resolve to its own object.
    EXPECT_EQ(rope->Rope.Get(), &rope->GetGameObject());
    EXPECT_EQ(rope->Points.size(), 2u);
}

} // namespace
} // namespace tether
