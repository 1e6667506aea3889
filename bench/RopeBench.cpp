// Cost of the particle rope: one physics step of the plain simulation (by particle count), and one
// headless frame of a World whose only work is a Rope between two moving ends.

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/rope/Rope.h"
#include "engine/rope/RopeSimulation.h"

#include <benchmark/benchmark.h>
#include <cmath>

using namespace tether;

namespace
{
constexpr float kStep = 1.0f / 60.0f;

// The ends circle each other 2.8 units apart, about 10 units a second: the rope never settles.
glm::vec3 EndAt(int step, float side)
{
    const float angle = static_cast<float>(step) * 0.12f;
    return side * 1.4f * glm::vec3(std::cos(angle), std::sin(angle), 0.0f);
}
} // namespace

static void RopeStep(benchmark::State& state)
{
    RopeSettings settings;
    settings.ParticleCount = static_cast<int>(state.range(0));
    RopeSimulation rope(settings, 3.0f);
    int step = 0;
    for (auto _ : state)
    {
        rope.Step(kStep, EndAt(step, 1.0f), EndAt(step, -1.0f));
        ++step;
        benchmark::DoNotOptimize(rope.Particles().data());
    }
    state.counters["length_error_pct"] = 100.0 * std::abs(rope.ActualLength() - 3.0f) / 3.0f;
}
BENCHMARK(RopeStep)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMicrosecond);

// The rope as the game uses it: a component stepped by the World's physics step, ends on transforms.
static void RopeHeadlessFrame(benchmark::State& state)
{
    World world;
    world.GetTime().FixedDeltaTime = kStep;
    Transform& left = world.CreateObject("LeftRopeBody").GetTransform();
    Transform& right = world.CreateObject("RightRopeBody").GetTransform();
    Rope& rope = world.CreateObject("Rope").AddComponent<Rope>();
    rope.RestLength = 3.0f;
    rope.StartEnd = left;
    rope.EndEnd = right;
    int step = 0;
    for (auto _ : state)
    {
        left.SetPosition(EndAt(step, 1.0f));
        right.SetPosition(EndAt(step, -1.0f));
        world.Frame(kStep);
        ++step;
    }
}
BENCHMARK(RopeHeadlessFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
