// The engine core's hot paths: one headless frame of a populated world, and copying a template.
//
//   HeadlessFrame1000  World::Frame(1/60 s) of 1,000 live objects with one updating component each
//   Instantiate50      World::Instantiate of a 50-object inert template with references inside it

#include "engine/core/Reflection.h"
#include "engine/core/World.h"

#include <benchmark/benchmark.h>

using namespace tether;

namespace
{
constexpr float kDt = 1.0f / 60.0f;

// Moves its object a little every frame, as a simple behaviour would.
class Drifter final : public Component
{
    TETHER_COMPONENT(Drifter)
public:
    float Speed = 0.5f;      // world units per second
    Ref<GameObject> Partner; // a sibling in the template, remapped in each copy
    std::vector<Ref<Transform>> Points;

    static void Describe(Fields<Drifter>& fields)
    {
        fields.Add("Speed", &Drifter::Speed);
        fields.Add("Partner", &Drifter::Partner);
        fields.Add("Points", &Drifter::Points);
    }

    void Update() override
    {
        Transform& t = GetTransform();
        t.SetLocalPosition(t.LocalPosition() + glm::vec3(Speed * GetWorld().GetTime().DeltaTime, 0.0f, 0.0f));
    }
};

void HeadlessFrame1000(benchmark::State& state)
{
    TypeRegistry::Instance().Add<Drifter>();
    World world;
    world.GetLog().SetQuiet(true);
    for (int i = 0; i < 1000; ++i)
        world.CreateObject("Object").AddComponent<Drifter>();
    world.Frame(kDt); // the Starts
    for (auto _ : state)
        world.Frame(kDt);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(HeadlessFrame1000);

// A root with 7 branches of 6 leaves and one extra child: 1 + 7 + 42 = 50 objects, each with a
// Drifter that points at its neighbour and at the root's transform.
GameObject& MakeTemplate(World& world)
{
    GameObject& root = world.CreateInertObject("Template");
    std::vector<GameObject*> all{&root};
    for (int b = 0; b < 7; ++b)
    {
        GameObject& branch = world.CreateInertObject("Branch" + std::to_string(b), &root.GetTransform());
        all.push_back(&branch);
        for (int l = 0; l < 6; ++l)
            all.push_back(&world.CreateInertObject("Leaf" + std::to_string(l), &branch.GetTransform()));
    }
    for (std::size_t i = 0; i < all.size(); ++i)
    {
        Drifter& d = all[i]->AddComponent<Drifter>();
        d.Partner = all[(i + 1) % all.size()];
        d.Points = {&root.GetTransform(), &all[i]->GetTransform()};
    }
    return root;
}

void Instantiate50(benchmark::State& state)
{
    TypeRegistry::Instance().Add<Drifter>();
    World world;
    world.GetLog().SetQuiet(true);
    GameObject& templ = MakeTemplate(world);
    for (auto _ : state)
    {
        GameObject& copy = world.Instantiate(templ, glm::vec3(1, 2, 3), glm::quat(1, 0, 0, 0));
        benchmark::DoNotOptimize(&copy);
        state.PauseTiming();
        world.DestroyImmediate(copy);
        world.Frame(kDt); // frees what was destroyed
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(Instantiate50);
} // namespace

BENCHMARK_MAIN();
