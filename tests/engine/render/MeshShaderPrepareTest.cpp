// Mesh shader variants prepared ahead of their first frame: the ones a scene's surfaces need (in view or
// not) come up in turn, each once, and preparing one draws no pixel.
#include "GlContextFixture.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/gl/GlMeshPass.h"
#include "engine/render/gl/GlMeshShader.h"

#include <epoxy/gl.h>
#include <string>
#include <tuple>
#include <vector>

namespace tether
{
namespace
{
class MeshShaderPrepare : public GlContextFixture
{
protected:
    World world{1};

    void SetUp() override
    {
        GlContextFixture::SetUp();
        world.GetLog().SetQuiet(true);
        world.GetSystem<Screen>().Width = 16;
        world.GetSystem<Screen>().Height = 16;
        GameObject& eye = world.CreateObject("Main Camera");
        eye.SetTag("MainCamera");
        eye.GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
        eye.AddComponent<Camera>();
    }

    MeshRenderer& Add(MeshShape shape, glm::vec3 position, MaterialPattern pattern)
    {
        GameObject& object = world.CreateObject("mesh");
        object.GetTransform().SetPosition(position);
        MeshRenderer& renderer = object.AddComponent<MeshRenderer>();
        renderer.Mesh = shape;
        renderer.Material.Pattern = pattern;
        renderer.Material.PatternColor.a = 1.0f;
        return renderer;
    }
};

TEST_F(MeshShaderPrepare, OffersTheSceneSurfacesNotYetDrawnEachOnceAndDrawsNothing)
{
    Add(MeshShape::Sphere, {0.0f, 0.0f, 0.0f}, MaterialPattern::None); // in view, casts a shadow
    Add(MeshShape::Box, {500.0f, 0.0f, 0.0f}, MaterialPattern::Dots);  // far outside the view
    Add(MeshShape::Box, {-500.0f, 0.0f, 0.0f}, MaterialPattern::Dots); // the same surface again
    DrawList frame;
    frame.Gather(world);
    ASSERT_EQ(frame.MeshBatches.size(), 1u) << "only the sphere is in view";
    EXPECT_EQ(frame.SceneSurfaces, DrawList::SurfaceBit(false, MaterialPattern::None) |
                                       DrawList::SurfaceBit(true, MaterialPattern::Dots));

    std::string error;
    GlMeshShader shader;
    ASSERT_TRUE(shader.Init(error)) << error;
    GlMeshPass pass;
    pass.Init();
    Renderer::FrameStats stats;
    glViewport(0, 0, 16, 16);
    glEnable(GL_DEPTH_TEST);
    pass.Draw(frame, shader, glm::vec2(0.0f, 16.0f), stats); // uses the sphere's variant
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // The dotted box with the frame's one caster (where the ball may shade it), then without (where it
    // cannot), both without haze (the scene has none); the sphere's variant is drawn already, and nothing
    // else is in the scene.
    const std::vector<std::tuple<MaterialPattern, bool, int>> expected = {{MaterialPattern::Dots, true, 1},
                                                                          {MaterialPattern::Dots, true, 0}};
    for (const auto& [wantPattern, wantBox, wantCasters] : expected)
    {
        MaterialPattern pattern = MaterialPattern::None;
        bool box = false;
        int casters = -1;
        bool hazed = true;
        ASSERT_TRUE(shader.NextUnused(frame, pattern, box, casters, hazed));
        EXPECT_EQ(pattern, wantPattern);
        EXPECT_EQ(box, wantBox);
        EXPECT_EQ(casters, wantCasters);
        EXPECT_FALSE(hazed);
        pass.Prepare(frame, shader, glm::vec2(0.0f, 16.0f));
    }
    MaterialPattern pattern = MaterialPattern::None;
    bool box = false;
    int casters = 0;
    bool hazed = false;
    EXPECT_FALSE(shader.NextUnused(frame, pattern, box, casters, hazed)) << "every surface prepared";
    EXPECT_EQ(shader.TakeError(), "");

    std::vector<unsigned char> pixels(16 * 16 * 4);
    glReadPixels(0, 0, 16, 16, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    for (std::size_t i = 0; i < pixels.size(); i += 4)
        ASSERT_EQ((std::vector<int>{pixels[i], pixels[i + 1], pixels[i + 2]}),
                  (std::vector<int>{51, 102, 153}))
            << "pixel " << i / 4 << ": preparing draws nothing";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
} // namespace
} // namespace tether
