// Frame time of a representative scene drawn offscreen at 540x960 with every effect on: a climbing wall
// of ~200 blocks (special areas with patterns among them), two balls with trails, the rope between them,
// a burst of confetti and a UI overlay of panels and text. Reports p50/p99 of the whole frame and the
// share of it spent drawing (render step, present, swap and glFinish, so software GL's work is counted).
//
// RENDER_BENCH_SCREENSHOT=FILE writes the last frame as a PNG (to look at the scene).

#include "FrameTimes.h"
#include "engine/EngineTypes.h"
#include "engine/assets/Resources.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Backdrop.h"
#include "engine/render/Camera.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Renderer.h"
#include "engine/render/RopeRenderer.h"
#include "engine/render/gl/WindowedRun.h"
#include "engine/rope/Rope.h"

#include <fmt/format.h>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace tether
{
namespace
{
// Swings a ball round a centre, so trails, rope and shadows change every frame.
class Swing final : public Component
{
    TETHER_COMPONENT(Swing)

public:
    glm::vec3 Centre{0.0f};
    float Radius = 1.5f;
    float Speed = 2.0f; // radians per second
    // Starting angle in radians, added to the angle that time gives. Two swings with the same
    // Centre and Speed stay apart by the difference of their phases.
    float Phase = 0.0f;

    // The position is worked out afresh from the total scaled time, not added up frame by frame,
    // so no error builds up and whatever position the object had before is overwritten.
    void Update() override
    {
        const float angle = Phase + Speed * static_cast<float>(GetWorld().GetTime().ScaledTime);
        // The 0.6 flattens the circle to an ellipse. With Radius 1.5 the ball reaches 1.5 units to
        // either side of Centre but only 0.9 above and below it.
        GetTransform().SetPosition(Centre +
                                   glm::vec3(std::cos(angle), std::sin(angle) * 0.6f, 0.0f) * Radius);
    }
};

// Re-fires a burst every second, as a shattering block or a finish would.
class Burster final : public Component
{
    TETHER_COMPONENT(Burster)

public:
    void Update() override
    {
        _timer -= GetWorld().GetTime().DeltaTime;
        if (_timer <= 0.0f)
        {
            // The timer is set back to a full second, not increased by one, so the overshoot is
            // dropped and the gap between bursts rounds up to whole frames. With frames of 0.3 s
            // it runs 0.7, 0.4, 0.1, -0.2 and fires after 1.2 s.
            _timer = 1.0f;
            // The emitter is looked up on this same object. Without one the burst is skipped, yet
            // the timer has already restarted.
            if (auto* emitter = GetComponent<ParticleEmitter>())
                emitter->Emit(60);
        }
    }

private:
    // Starts at zero, so the first Update with a non-negative DeltaTime fires at once.
    float _timer = 0.0f;
};

// Creates an object with one mesh on it and returns the renderer, so that the caller can go on to
// set shadow, pattern or gloss, or reach the object through it.
MeshRenderer& AddMesh(World& world, const std::string& name, MeshShape shape, glm::vec3 position,
                      glm::vec3 scale, glm::vec4 color)
{
    GameObject& object = world.CreateObject(name);
    object.GetTransform().SetPosition(position);
    object.GetTransform().SetLocalScale(scale);
    MeshRenderer& renderer = object.AddComponent<MeshRenderer>();
    renderer.Mesh = shape;
    renderer.SetMaterialColor(color);
    return renderer;
}

// Fills the world in one pass. The order matters for the rig: the balls have to exist before the
// trails that hang from them and the rope that joins them.
void BuildScene(World& world)
{
    GameObject& cameraObject = world.CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.GetTransform().SetPosition({0.0f, 5.0f, -15.0f});
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.FieldOfView = 55.0f;

    Backdrop& backdrop = world.CreateObject("Environment").AddComponent<Backdrop>();
    backdrop.TopColor = {0.56f, 0.78f, 0.96f, 1.0f};
    backdrop.BottomColor = {0.98f, 0.87f, 0.78f, 1.0f};
    // The wall tiles are centred 17 units from the camera along z (from -15 to 2), just past this
    // start and far short of HazeEnd.
    backdrop.HazeStart = 16.0f;
    backdrop.HazeEnd = 40.0f;
    world.CreateObject("Sun").AddComponent<DirectionalLight>();

    // The back wall: 10 x 16 tiles behind the play plane, a few of them special areas.
    const glm::vec4 stone{0.93f, 0.90f, 0.84f, 1.0f};
    // Counts the boxes of the wall and the ledges, so that the loop for the small blocks knows how
    // many are left to add.
    int tiles = 0;
    for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 10; ++column)
        {
            // The factor alternates between 0.94 and 1.0 with the parity of row + column, which
            // gives a checkerboard and keeps neighbouring tiles distinguishable.
            MeshRenderer& tile =
                AddMesh(world, "Tile", MeshShape::Box,
                        {-4.5f + static_cast<float>(column), -3.0f + static_cast<float>(row), 2.0f},
                        {1.0f, 1.0f, 0.6f}, stone * (0.94f + 0.06f * static_cast<float>((row + column) % 2)));
            // The wall is the rearmost geometry here, with nothing behind it to receive a shadow.
            tile.CastShadow = false;
            ++tiles;
        }
    // Ledges and walls the balls stick to, with the three kinds of special area.
    struct Ledge
    {
        glm::vec3 position;
        glm::vec3 size;
        glm::vec4 color;
        MaterialPattern pattern;
    };
    const Ledge ledges[] = {
        {{-3.0f, 0.0f, 0.6f},
         {2.5f, 0.6f, 1.2f},
         {0.98f, 0.60f, 0.20f, 1.0f},
         MaterialPattern::Chevrons}, // booster
        {{3.0f, 2.5f, 0.6f},
         {2.5f, 0.6f, 1.2f},
         {0.55f, 0.62f, 0.72f, 1.0f},
         MaterialPattern::Stripes}, // non-sticky
        {{0.0f, 6.0f, 0.6f},
         {3.0f, 0.6f, 1.2f},
         {0.35f, 0.80f, 0.45f, 1.0f},
         MaterialPattern::Dots}, // finish
        {{-4.8f, 4.0f, 0.6f},
         {0.6f, 9.0f, 1.2f},
         {0.80f, 0.76f, 0.70f, 1.0f},
         MaterialPattern::None}, // side walls
        {{4.8f, 4.0f, 0.6f}, {0.6f, 9.0f, 1.2f}, {0.80f, 0.76f, 0.70f, 1.0f}, MaterialPattern::None},
    };
    for (const Ledge& ledge : ledges)
    {
        MeshRenderer& renderer =
            AddMesh(world, "Ledge", MeshShape::Box, ledge.position, ledge.size, ledge.color);
        renderer.Material.Pattern = ledge.pattern;
        renderer.Material.PatternColor = {1.0f, 1.0f, 1.0f, 0.5f};
        // The count stands at 160 + 5 = 165 after this loop, so 35 blocks follow, eight to a row.
        // The last, i = 34, lands at x = -1.5, y = 11.2. A larger wall or more ledges means fewer
        // blocks, not more boxes, up to the limit of 200.
        ++tiles;
    }
    // Small blocks to shatter, to make up about 200 boxes.
    for (int i = 0; tiles < 200; ++i, ++tiles)
        AddMesh(world, "Block", MeshShape::Box,
                {-3.5f + static_cast<float>(i % 8), 8.0f + static_cast<float>(i / 8) * 0.8f, 0.3f},
                glm::vec3(0.5f), {0.62f, 0.52f, 0.95f, 1.0f});
    // The fan and the post are not counted in tiles; they bring the cylinder and capsule shapes
    // into the scene.
    AddMesh(world, "Fan", MeshShape::Cylinder, {3.0f, 5.0f, 0.2f}, {0.8f, 0.15f, 0.8f},
            {0.9f, 0.9f, 0.95f, 1.0f});
    AddMesh(world, "Post", MeshShape::Capsule, {-2.0f, 4.5f, 0.2f}, {0.4f, 0.6f, 0.4f},
            {0.95f, 0.45f, 0.55f, 1.0f});

    // The rig: two balls on a rope, each with a trail.
    Transform* balls[2] = {};
    const glm::vec4 ballColors[2] = {{1.0f, 0.35f, 0.40f, 1.0f}, {0.22f, 0.60f, 1.0f, 1.0f}};
    for (int i = 0; i < 2; ++i)
    {
        MeshRenderer& ball = AddMesh(world, i == 0 ? "BallLeft" : "BallRight", MeshShape::Sphere,
                                     {i == 0 ? -1.0f : 1.0f, 2.0f, 0.0f}, glm::vec3(0.8f), ballColors[i]);
        ball.Material.Gloss = 0.6f;
        Swing& swing = ball.GetGameObject().AddComponent<Swing>();
        swing.Centre = {0.0f, 2.0f, 0.0f};
        // Half a turn apart, so the balls stay on opposite sides of their shared centre.
        swing.Phase = i == 0 ? 0.0f : 3.14159f;
        // Kept for the trail's parent and the rope's ends below. The pointer is borrowed; the
        // object belongs to the world.
        balls[i] = &ball.GetTransform();

        GameObject& trail = world.CreateObject("Trail", balls[i]);
        ParticleEmitter& emitter = trail.AddComponent<ParticleEmitter>();
        // 60 particles a second living 0.5 s each makes about 30 alive per trail.
        emitter.Rate = 60.0f;
        emitter.Lifetime = 0.5f;
        emitter.Speed = 0.2f;
        emitter.StartSize = 0.45f;
        emitter.EndSize = 0.05f;
        // Mixes the ball's colour halfway to white: red {1.0, 0.35, 0.40} becomes {1.0, 0.675,
        // 0.70}. EndColor has the same tint with zero alpha, so the trail fades without changing
        // hue.
        emitter.StartColor = glm::vec4(glm::vec3(ballColors[i]) * 0.5f + 0.5f, 0.8f);
        emitter.EndColor = glm::vec4(glm::vec3(ballColors[i]) * 0.5f + 0.5f, 0.0f);
    }
    GameObject& ropeObject = world.CreateObject("Rope");
    Rope& rope = ropeObject.AddComponent<Rope>();
    rope.StartEnd = balls[0];
    rope.EndEnd = balls[1];
    // The balls are between 1.8 units (one above the other) and 3.0 units (side by side) apart, so
    // a rope of 3.6 keeps some slack throughout.
    rope.RestLength = 3.6f;
    RopeRenderer& ropeRenderer = ropeObject.AddComponent<RopeRenderer>();
    ropeRenderer.SetMaterialColor({1.0f, 0.86f, 0.32f, 1.0f});

    GameObject& confetti = world.CreateObject("Confetti");
    confetti.GetTransform().SetPosition({0.0f, 6.5f, -0.5f});
    ParticleEmitter& pieces = confetti.AddComponent<ParticleEmitter>();
    // Continuous emission is off; the confetti comes from the bursts that Burster asks for.
    pieces.Emitting = false;
    pieces.Shape = EmitterShape::Cone;
    pieces.ConeAngle = 35.0f;
    pieces.Speed = 6.0f;
    pieces.Gravity = 0.6f;
    pieces.Drag = 0.8f;
    // Longer than the one second between bursts, so two bursts overlap for about 0.6 s, with some
    // 120 pieces alive.
    pieces.Lifetime = 1.6f;
    pieces.StartSize = 0.22f;
    pieces.EndSize = 0.18f;
    pieces.SpinSpeed = 360.0f;
    pieces.Look = ParticleLook::Square;
    pieces.EndColor = {1.0f, 1.0f, 1.0f, 0.0f};
    pieces.Palette = {{1.0f, 0.4f, 0.4f, 1.0f},
                      {1.0f, 0.85f, 0.3f, 1.0f},
                      {0.3f, 0.8f, 1.0f, 1.0f},
                      {0.5f, 0.9f, 0.5f, 1.0f}};
    // Must sit on the same object as the emitter, because Burster finds it with GetComponent.
    confetti.AddComponent<Burster>();

    // The overlay a gameplay screen has: level label, progress bar, coin counter, a round timer.
    world.GetSystem<Renderer>().AddOverlay(
        [](Canvas2D& canvas)
        {
            // The layout is measured from the canvas size on each call, so it follows the size of
            // the target. The lambda captures nothing, so it can safely outlive BuildScene.
            const glm::vec2 size = canvas.Size();
            TextStyle title;
            title.Size = 44.0f;
            title.Weight = FontWeight::Bold;
            title.OutlineWidth = 2.0f;
            title.OutlineColor = {0.15f, 0.2f, 0.35f, 0.8f};
            canvas.DrawText("LEVEL 12", {{0.0f, size.y - 110.0f}, {size.x, 60.0f}}, title);

            RectStyle track;
            track.Color = {1.0f, 1.0f, 1.0f, 0.55f};
            track.CornerRadius = 10.0f;
            canvas.DrawRect({{70.0f, size.y - 150.0f}, {size.x - 140.0f, 20.0f}}, track);
            // Copied from the track to share its corner radius, and drawn second over the same
            // rectangle. On a canvas 540 wide the bar is 400 long and 0.62 of it, 248, is filled.
            RectStyle fill = track;
            fill.Color = {0.35f, 0.80f, 0.45f, 1.0f};
            fill.FillAmount = 0.62f;
            canvas.DrawRect({{70.0f, size.y - 150.0f}, {size.x - 140.0f, 20.0f}}, fill);

            RectStyle pill;
            pill.Color = {0.12f, 0.16f, 0.28f, 0.55f};
            // Half the height of 44, which makes the ends fully round. The coin (16 of 32) and the
            // ring (30 of 60) use the same rule to become circles.
            pill.CornerRadius = 22.0f;
            canvas.DrawRect({{size.x - 170.0f, size.y - 60.0f}, {150.0f, 44.0f}}, pill);
            RectStyle coin;
            coin.Color = {1.0f, 0.82f, 0.25f, 1.0f};
            coin.CornerRadius = 16.0f;
            coin.BorderWidth = 3.0f;
            coin.BorderColor = {0.85f, 0.6f, 0.1f, 1.0f};
            canvas.DrawRect({{size.x - 162.0f, size.y - 54.0f}, {32.0f, 32.0f}}, coin);
            TextStyle count;
            count.Size = 28.0f;
            count.Weight = FontWeight::Bold;
            count.Align = TextAlign::Right;
            // The text box starts 5 units after the coin and ends 15 before the pill's right edge,
            // so a longer number grows leftwards towards the coin.
            canvas.DrawText("1250", {{size.x - 125.0f, size.y - 60.0f}, {90.0f, 44.0f}}, count);

            RectStyle ring;
            ring.Color = {1.0f, 1.0f, 1.0f, 0.9f};
            ring.CornerRadius = 30.0f;
            ring.Fill = FillMethod::Radial;
            ring.FillAmount = 0.7f;
            canvas.DrawRect({{20.0f, size.y - 80.0f}, {60.0f, 60.0f}}, ring);

            TextStyle hint;
            hint.Size = 26.0f;
            hint.Color = {0.15f, 0.2f, 0.35f, 0.9f};
            hint.Wrap = true;
            canvas.DrawText("Pull a ball and let go to throw it. Tap to stick!",
                            {{60.0f, 40.0f}, {size.x - 120.0f, 90.0f}}, hint);
        });
}

// One benchmark iteration is a complete run of the scene: it builds a new world, draws 660 frames
// and turns the times gathered by the callback into counters. The argument is the MSAA setting.
void RenderFrameTime(benchmark::State& state)
{
    // Set before the world is built, so that assets loaded from there on are looked up under this
    // root.
    Resources::SetDefaultRoot(TETHER_ASSETS_DIR);
    const int msaa = static_cast<int>(state.range(0));
    constexpr int kWarmUp = 60;
    constexpr int kMeasured = 600;
    for (auto _ : state)
    {
        World world(1);
        world.GetLog().SetQuiet(true);
        BuildScene(world);
        std::vector<double> frames, drawing, submit, simulation;
        WindowOptions options;
        options.Offscreen = true;
        options.FixedStep = true;
        options.SyncEachFrame = true;
        options.Msaa = msaa;
        // The warm-up has to be included, since the callback throws those frames away.
        options.MaxFrames = kWarmUp + kMeasured;
        if (const char* shot = std::getenv("RENDER_BENCH_SCREENSHOT"))
            options.ScreenshotPath = shot;
        int frame = 0;
        // Overwritten after each frame, so the counts reported below describe the last frame
        // alone, not an average.
        Renderer::FrameStats stats;
        // Captures locals by reference, which holds because RunWindowed is called while they are
        // all still in scope.
        options.AfterFrame = [&](const FrameTiming& timing)
        {
            stats = world.GetSystem<Renderer>().LastFrame();
            // Compares the value before the increment: calls 0 to 59 are dropped and call 60 is
            // the first one stored. The four vectors grow together, so one index means the same
            // frame in each.
            if (frame++ < kWarmUp)
                return;
            frames.push_back(timing.Frame);
            drawing.push_back(timing.Drawing);
            submit.push_back(timing.Submit);
            simulation.push_back(timing.Simulation);
        };
        std::string error;
        if (!RunWindowed(world, options, error))
        {
            // Returning here leaves the counters unset, so a failed run reports an error and no
            // figures.
            state.SkipWithError(error.c_str());
            return;
        }
        // The share is a ratio of sums, so long frames weigh more. Frames of 10 ms with 5 drawn
        // and 30 ms with 27 drawn give 32 / 40 = 0.8, not the mean of 0.5 and 0.9.
        double total = 0.0, drawn = 0.0;
        for (std::size_t i = 0; i < frames.size(); ++i)
        {
            total += frames[i];
            drawn += drawing[i];
        }
        // Times are kept in seconds, hence the factor of 1e3. With 600 samples, p99 rests on about
        // the six slowest frames.
        state.counters["p50_ms"] = Percentile(frames, 0.50) * 1e3;
        state.counters["p99_ms"] = Percentile(frames, 0.99) * 1e3;
        state.counters["draw_p99_ms"] = Percentile(drawing, 0.99) * 1e3;
        // The check avoids dividing by zero when no frame was recorded.
        state.counters["draw_share"] = total > 0.0 ? drawn / total : 0.0;
        state.counters["submit_p50_ms"] = Percentile(submit, 0.50) * 1e3;
        state.counters["sim_p50_ms"] = Percentile(simulation, 0.50) * 1e3;
        state.counters["meshes"] = stats.Meshes;
        state.counters["culled"] = stats.Culled;
        state.counters["particles"] = stats.Particles;
        state.counters["draw_calls"] = stats.DrawCalls;
        // Reports just the measured frames, leaving out scene building, window set-up and warm-up.
        // It takes effect through UseManualTime in the registration.
        state.SetIterationTime(total);
    }
}
// Registers two runs, with 4 and with 0. A single iteration is fixed because each already covers
// hundreds of frames, and a further one would overwrite the counters.
BENCHMARK(RenderFrameTime)
    ->Arg(4)
    ->Arg(0)
    ->ArgName("msaa")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
} // namespace
} // namespace tether

// Stays outside the namespaces because it defines the program's main.
BENCHMARK_MAIN();
