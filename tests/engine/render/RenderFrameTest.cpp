// Offscreen frames of a small fixed scene, checked the way a person would look at them: the picture has
// the window's size, the balls are where the camera says, the rope runs between them, the label is drawn.
// No golden images: only colours that any driver reproduces.

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Backdrop.h"
#include "engine/render/Camera.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/RopeRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/gl/WindowedRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <stb/stb_image.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace tether
{
namespace
{
struct Image
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;

    // A pixel by screen coordinates (origin bottom left, as the game's screen space).
    glm::ivec3 AtScreen(int x, int y) const
    {
        const int row = height - 1 - y;
        const unsigned char* p = &rgba[(static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                                        static_cast<std::size_t>(x)) *
                                       4];
        return glm::ivec3(p[0], p[1], p[2]);
    }
};

Image LoadPng(const std::string& path)
{
    Image image;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &image.width, &image.height, &channels, 4);
    if (data)
    {
        image.rgba.assign(data, data + static_cast<std::size_t>(image.width) *
                                           static_cast<std::size_t>(image.height) * 4);
        stbi_image_free(data);
    }
    return image;
}

bool IsRedBall(glm::ivec3 c)
{
    return c.r > c.g + 60 && c.r > c.b + 60;
}
bool IsBlueBall(glm::ivec3 c)
{
    return c.b > c.r + 60 && c.b > c.g + 20;
}
bool IsYellowRope(glm::ivec3 c)
{
    return c.r > 150 && c.g > 120 && c.b < c.g - 60;
}

class QuitProbe final : public Component
{
    TETHER_COMPONENT(QuitProbe)

public:
    int quits = 0;
    void OnApplicationQuit() override { ++quits; }
};

// Camera 10 units in front of the balls, a red ball up left, a blue ball down right, a yellow rope
// between them, and a white label near the top. Run with and without multisampling: the renderer draws
// straight into the window without it and through a resolved target with it.
class RenderFrame : public ::testing::TestWithParam<int>
{
protected:
    World world{7};
    Camera* camera = nullptr;
    Transform* red = nullptr;
    Transform* blue = nullptr;
    QuitProbe* probe = nullptr;
    const float ballDiameter = 1.2f;
    const Rect2D label{{170.0f, 820.0f}, {200.0f, 80.0f}};
    std::string path;
    int overlay = 0;
    Renderer::FrameStats stats;

    void SetUp() override
    {
        world.GetLog().SetQuiet(true);
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        // The process id too: two test runs at once (two build trees) must not share the file.
        path = (std::filesystem::temp_directory_path() /
                ("tether_render_" + std::to_string(::getpid()) + "_" + name + ".png"))
                   .string();
        std::filesystem::remove(path);

        GameObject& cameraObject = world.CreateObject("Main Camera");
        cameraObject.SetTag("MainCamera");
        cameraObject.GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
        camera = &cameraObject.AddComponent<Camera>();

        Backdrop& backdrop = world.CreateObject("Sky").AddComponent<Backdrop>();
        backdrop.TopColor = {0.30f, 0.55f, 0.30f, 1.0f}; // green: far from every checked colour
        backdrop.BottomColor = {0.25f, 0.45f, 0.25f, 1.0f};
        world.CreateObject("Sun").AddComponent<DirectionalLight>();

        red = &AddBall("Red", {-2.0f, 1.5f, 0.0f}, {0.9f, 0.1f, 0.1f, 1.0f});
        blue = &AddBall("Blue", {2.0f, -1.5f, 0.0f}, {0.1f, 0.2f, 0.95f, 1.0f});

        RopeRenderer& rope = world.CreateObject("Rope").AddComponent<RopeRenderer>();
        rope.Radius = 0.08f;
        rope.SetMaterialColor({1.0f, 0.85f, 0.1f, 1.0f});
        for (int i = 0; i <= 8; ++i)
            rope.Points.push_back(glm::mix(red->Position(), blue->Position(), static_cast<float>(i) / 8.0f));

        probe = &world.CreateObject("Probe").AddComponent<QuitProbe>();

        // Far outside the view: never drawn.
        GameObject& aside = world.CreateObject("Aside");
        aside.GetTransform().SetPosition({100.0f, 0.0f, 0.0f});
        aside.AddComponent<MeshRenderer>().SetMaterialColor({0.9f, 0.1f, 0.1f, 1.0f});

        // Added before the window exists: the windowed run must keep it.
        overlay = world.GetSystem<Renderer>().AddOverlay(
            [this](Canvas2D& canvas)
            {
                TextStyle style;
                style.Size = 40.0f;
                style.Weight = FontWeight::Bold;
                style.Color = {1.0f, 1.0f, 1.0f, 1.0f};
                canvas.DrawText("LEVEL 3", label, style);
            });
    }

    void TearDown() override { std::filesystem::remove(path); }

    Transform& AddBall(const std::string& name, glm::vec3 position, glm::vec4 color)
    {
        GameObject& ball = world.CreateObject(name);
        ball.GetTransform().SetPosition(position);
        ball.GetTransform().SetLocalScale(glm::vec3(ballDiameter));
        MeshRenderer& renderer = ball.AddComponent<MeshRenderer>();
        renderer.Mesh = MeshShape::Sphere;
        renderer.SetMaterialColor(color);
        return ball.GetTransform();
    }

    Image RenderOneFrame(int width, int height)
    {
        WindowOptions options;
        options.Width = width;
        options.Height = height;
        options.Offscreen = true;
        options.FixedStep = true;
        options.MaxFrames = 1;
        options.ScreenshotPath = path;
        options.Msaa = GetParam();
        options.AfterFrame = [this](const FrameTiming&) { stats = world.GetSystem<Renderer>().LastFrame(); };
        std::string error;
        EXPECT_TRUE(RunWindowed(world, options, error)) << error;
        return LoadPng(path);
    }

    // The ball's radius on screen, in pixels, from two projected points.
    float ScreenRadius(const Transform& ball) const
    {
        const glm::vec3 centre = camera->WorldToScreenPoint(ball.Position());
        const glm::vec3 edge =
            camera->WorldToScreenPoint(ball.Position() + glm::vec3(ballDiameter * 0.5f, 0, 0));
        return edge.x - centre.x;
    }
};

TEST_P(RenderFrame, PortraitFrameShowsBallsRopeAndLabelWhereTheCameraSays)
{
    const Image image = RenderOneFrame(540, 960);
    ASSERT_EQ(image.width, 540);
    ASSERT_EQ(image.height, 960);
    EXPECT_EQ(world.GetSystem<Screen>().Width, 540);
    EXPECT_EQ(world.GetSystem<Screen>().Height, 960);
    EXPECT_EQ(probe->quits, 1) << "the windowed run quits the application before it returns";
    EXPECT_TRUE(world.GetSystem<Renderer>().HasOverlay(overlay)) << "overlays outlive the window";
    EXPECT_FALSE(world.GetSystem<Renderer>().Draws());
    EXPECT_EQ(stats.Meshes, 2);
    EXPECT_EQ(stats.Culled, 1);
    EXPECT_EQ(stats.Ropes, 1);

    const glm::vec3 redScreen = camera->WorldToScreenPoint(red->Position());
    const glm::vec3 blueScreen = camera->WorldToScreenPoint(blue->Position());
    const float radius = ScreenRadius(*red);
    ASSERT_GT(radius, 20.0f);

    // Inside each ball (a ring at 60% of its radius, all round) the ball's own colour; well outside it, not.
    for (int step = 0; step < 8; ++step)
    {
        const float angle = static_cast<float>(step) * 0.785398f;
        const glm::vec2 offset = glm::vec2(std::cos(angle), std::sin(angle)) * radius * 0.6f;
        SCOPED_TRACE("angle step " + std::to_string(step));
        EXPECT_TRUE(IsRedBall(image.AtScreen(static_cast<int>(redScreen.x + offset.x),
                                             static_cast<int>(redScreen.y + offset.y))));
        EXPECT_TRUE(IsBlueBall(image.AtScreen(static_cast<int>(blueScreen.x + offset.x),
                                              static_cast<int>(blueScreen.y + offset.y))));
    }
    EXPECT_FALSE(IsRedBall(
        image.AtScreen(static_cast<int>(redScreen.x - 2.0f * radius), static_cast<int>(redScreen.y))));
    EXPECT_FALSE(IsBlueBall(
        image.AtScreen(static_cast<int>(blueScreen.x + 2.0f * radius), static_cast<int>(blueScreen.y))));

    // The rope: on the screen line between the balls, outside both of them.
    for (float t = 0.3f; t <= 0.71f; t += 0.1f)
    {
        const glm::vec2 onLine = glm::mix(glm::vec2(redScreen), glm::vec2(blueScreen), t);
        SCOPED_TRACE("rope at t=" + std::to_string(t));
        EXPECT_TRUE(IsYellowRope(image.AtScreen(static_cast<int>(onLine.x), static_cast<int>(onLine.y))));
    }
    // ...and not off it: 60 px to the side of the rope's middle is sky.
    const glm::vec2 middle = glm::mix(glm::vec2(redScreen), glm::vec2(blueScreen), 0.5f);
    EXPECT_FALSE(
        IsYellowRope(image.AtScreen(static_cast<int>(middle.x + 60.0f), static_cast<int>(middle.y + 60.0f))));

    // The label: white glyph pixels inside its rectangle, none in a same-sized rectangle below it.
    auto whitePixels = [&](const Rect2D& box)
    {
        int count = 0;
        for (int y = static_cast<int>(box.Position.y); y < static_cast<int>(box.Position.y + box.Size.y); ++y)
            for (int x = static_cast<int>(box.Position.x); x < static_cast<int>(box.Position.x + box.Size.x);
                 ++x)
            {
                const glm::ivec3 c = image.AtScreen(x, y);
                count += c.r > 235 && c.g > 235 && c.b > 235;
            }
        return count;
    };
    EXPECT_GT(whitePixels(label), 300);
    EXPECT_EQ(whitePixels(Rect2D{{label.Position.x, label.Position.y - 120.0f}, label.Size}), 0);
}

TEST_P(RenderFrame, WideWindowLetterboxesThePortraitViewport)
{
    // 800 x 960 points: the 9:16 viewport is 540 x 960, centred, with bars of 130 px each side.
    const Image image = RenderOneFrame(800, 960);
    ASSERT_EQ(image.width, 800);
    ASSERT_EQ(image.height, 960);
    EXPECT_EQ(world.GetSystem<Screen>().Width, 540);
    EXPECT_EQ(world.GetSystem<Screen>().Height, 960);

    // Screen coordinates are the viewport's, so the window pixel sits 130 px further right.
    const glm::vec3 redScreen = camera->WorldToScreenPoint(red->Position());
    EXPECT_TRUE(
        IsRedBall(image.AtScreen(static_cast<int>(redScreen.x) + 130, static_cast<int>(redScreen.y))));
    const glm::ivec3 leftBar = image.AtScreen(10, 480);
    const glm::ivec3 rightBar = image.AtScreen(790, 480);
    const glm::ivec3 insideViewport = image.AtScreen(140, 480);
    EXPECT_EQ(leftBar, rightBar);
    EXPECT_NE(leftBar, insideViewport);
}
TEST_P(RenderFrame, EachBallShadesTheWallBehindItWithTwoCastersAsWithFour)
{
    // A wall behind the balls: each ball's shadow falls on it down and to the right (along the light).
    GameObject& wall = world.CreateObject("Wall");
    wall.GetTransform().SetPosition({0.0f, 0.0f, 1.5f});
    wall.GetTransform().SetLocalScale({14.0f, 22.0f, 0.5f});
    MeshRenderer& wallRenderer = wall.AddComponent<MeshRenderer>();
    wallRenderer.Mesh = MeshShape::Box;
    wallRenderer.CastShadow = false;
    wallRenderer.SetMaterialColor({0.85f, 0.85f, 0.85f, 1.0f});
    const Image two = RenderOneFrame(540, 960);
    ASSERT_EQ(two.width, 540);

    const glm::vec3 toWall = glm::vec3(0.35f, -0.6f, 0.72f) * ((1.5f - 0.25f) / 0.72f); // to its front face
    for (const Transform* ball : {red, blue})
    {
        SCOPED_TRACE(ball->GetGameObject().GetName());
        const glm::vec3 shaded = camera->WorldToScreenPoint(ball->Position() + toWall);
        const glm::vec3 lit = camera->WorldToScreenPoint(ball->Position() + glm::vec3(0.0f, 2.5f, 1.25f));
        const glm::ivec3 inShadow = two.AtScreen(static_cast<int>(shaded.x), static_cast<int>(shaded.y));
        const glm::ivec3 inLight = two.AtScreen(static_cast<int>(lit.x), static_cast<int>(lit.y));
        EXPECT_LT(inShadow.r + inShadow.g + inShadow.b + 30, inLight.r + inLight.g + inLight.b)
            << "shadow " << inShadow.r << " lit " << inLight.r;
    }

    // Two more casters far away on the shaded side shade nothing, but the frame is drawn with the
    // four-caster variant: the picture must not change.
    for (int i = 0; i < 2; ++i)
    {
        GameObject& far = world.CreateObject("Far");
        far.GetTransform().SetPosition(glm::vec3(35.0f, -60.0f, 72.0f + 4.0f * static_cast<float>(i)));
        far.GetTransform().SetLocalScale(glm::vec3(0.01f));
        far.AddComponent<MeshRenderer>().Mesh = MeshShape::Sphere;
    }
    const Image four = RenderOneFrame(540, 960);
    ASSERT_EQ(four.rgba.size(), two.rgba.size());
    int differing = 0;
    for (std::size_t i = 0; i < two.rgba.size(); ++i)
        differing += std::abs(static_cast<int>(two.rgba[i]) - static_cast<int>(four.rgba[i])) > 1;
    EXPECT_EQ(differing, 0);
}

TEST_P(RenderFrame, PanelsDrawWholeAndBarsOnlyTheirFilledShare)
{
    // Whole rectangles and partly filled ones are drawn by different programs, the latter built when first
    // needed: each shows where it should, in submission order, on the sky's green.
    const Rect2D panel{{40.0f, 80.0f}, {200.0f, 60.0f}}, bar{{300.0f, 80.0f}, {200.0f, 60.0f}};
    world.GetSystem<Renderer>().AddOverlay(
        [&](Canvas2D& canvas)
        {
            RectStyle style;
            style.Color = {1.0f, 1.0f, 1.0f, 1.0f};
            canvas.DrawRect(panel, style);
            style.FillAmount = 0.5f;
            canvas.DrawRect(bar, style);
        });
    const Image image = RenderOneFrame(540, 960);
    const auto white = [&](float x, float y)
    { return image.AtScreen(static_cast<int>(x), static_cast<int>(y)) == glm::ivec3(255); };
    const float middle = panel.Position.y + 30.0f;
    EXPECT_TRUE(white(panel.Position.x + 10.0f, middle));
    EXPECT_TRUE(white(panel.Position.x + 190.0f, middle));
    EXPECT_TRUE(white(bar.Position.x + 10.0f, middle)) << "the filled half";
    EXPECT_TRUE(white(bar.Position.x + 90.0f, middle));
    EXPECT_FALSE(white(bar.Position.x + 110.0f, middle)) << "the empty half";
    EXPECT_FALSE(white(bar.Position.x + 190.0f, middle));
}

INSTANTIATE_TEST_SUITE_P(Render, RenderFrame, ::testing::Values(0, 4),
                         [](const auto& info)
                         { return info.param == 0 ? std::string("Direct") : std::string("Msaa4"); });
} // namespace
} // namespace tether
