// The particle simulation runs on the World's clock with a random stream of its own, only where a renderer
// draws: these frames have no GL at all, the rig's renderer only says that it draws.

#include "engine/render/ParticleEmitter.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tether
{
namespace
{
constexpr float kFrame = 1.0f / 60.0f;

// Stands in for the GL backend: it draws nothing, but it is a renderer that draws.
class DrawingRenderer final : public Renderer
{
public:
    using Renderer::Renderer;
    bool Draws() const override { return true; }
};

struct Rig
{
    World world;
    GameObject* object = nullptr;
    ParticleEmitter* emitter = nullptr;

    explicit Rig(std::uint64_t seed = 3, bool drawn = true) : world(seed)
    {
        world.GetLog().SetQuiet(true);
        if (drawn)
            world.SetSystem<Renderer>(std::make_unique<DrawingRenderer>(world));
        object = &world.CreateObject("Trail");
        emitter = &object->AddComponent<ParticleEmitter>();
        emitter->Rate = 60.0f;
        emitter->Lifetime = 0.5f;
        emitter->LifetimeSpread = 0.0f;
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            world.Frame(kFrame);
    }
};

TEST(ParticleEmitter, SameSeedGivesTheSameParticles)
{
    Rig a(11), b(11);
    for (Rig* rig : {&a, &b})
    {
        rig->emitter->Shape = EmitterShape::Cone;
        rig->emitter->Gravity = 1.0f;
        rig->Frames(20);
    }
    ASSERT_EQ(a.emitter->Particles().size(), b.emitter->Particles().size());
    ASSERT_FALSE(a.emitter->Particles().empty());
    for (std::size_t i = 0; i < a.emitter->Particles().size(); ++i)
    {
        EXPECT_EQ(a.emitter->Particles()[i].Position, b.emitter->Particles()[i].Position);
        EXPECT_EQ(a.emitter->Particles()[i].Lifetime, b.emitter->Particles()[i].Lifetime);
    }
}

TEST(ParticleEmitter, DrawsNothingFromTheWorldsRandom)
{
    // The game's sequence is the same with emitters busy, idle or absent, drawn or not.
    const auto gameDrawAfter = [](bool drawn, int burst)
    {
        Rig rig(5, drawn);
        rig.emitter->BurstOnEnable = burst;
        rig.emitter->Shape = EmitterShape::Cone;
        rig.emitter->Palette = {glm::vec4(1.0f), glm::vec4(0.5f)};
        rig.object->SetActive(false);
        rig.object->SetActive(true);
        rig.Frames(30);
        return rig.world.GetRandom().NextUInt();
    };
    const std::uint32_t reference = gameDrawAfter(false, 0);
    EXPECT_EQ(gameDrawAfter(true, 0), reference);
    EXPECT_EQ(gameDrawAfter(true, 40), reference);
    EXPECT_EQ(Random(5).NextUInt(), reference) << "nothing else drew from it";
}

TEST(ParticleEmitter, WithoutADrawingRendererHoldsNoParticles)
{
    Rig rig(3, false);
    rig.emitter->BurstOnEnable = 12;
    rig.object->SetActive(false);
    rig.object->SetActive(true);
    rig.emitter->Emit(5);
    rig.Frames(20);
    EXPECT_TRUE(rig.emitter->Particles().empty());

    // Drawing that starts later starts the emitter from there.
    rig.world.SetSystem<Renderer>(std::make_unique<DrawingRenderer>(rig.world));
    rig.Frames(30); // half a second at 60 per second
    EXPECT_NEAR(static_cast<int>(rig.emitter->Particles().size()), 30, 2);
}

TEST(ParticleEmitter, RestsWhileUndrawnAndWakesForARendererOrAnEnable)
{
    Rig rig(3, false);
    rig.world.GetSystem<Renderer>(); // the null renderer of headless runs
    rig.emitter->Rate = 600.0f;      // ten a frame, spread along the path moved
    rig.emitter->Speed = 0.0f;
    rig.emitter->Shape = EmitterShape::Point;
    rig.Frames(1);
    EXPECT_TRUE(rig.emitter->IsResting(Component::Pass::LateUpdate));

    // An enable wakes it: the next LateUpdate forgets the position taken at the enable, as it must when
    // drawing starts only after that frame.
    rig.object->GetTransform().SetPosition({-10.0f, 0.0f, 0.0f});
    rig.object->SetActive(false);
    rig.object->SetActive(true);
    EXPECT_FALSE(rig.emitter->IsResting(Component::Pass::LateUpdate));
    rig.Frames(1);
    EXPECT_TRUE(rig.emitter->IsResting(Component::Pass::LateUpdate));

    // A renderer in place of the null one wakes it, and the trail starts where the emitter is then.
    rig.object->GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
    rig.world.SetSystem<Renderer>(std::make_unique<DrawingRenderer>(rig.world));
    EXPECT_FALSE(rig.emitter->IsResting(Component::Pass::LateUpdate));
    rig.Frames(1);
    ASSERT_FALSE(rig.emitter->Particles().empty());
    for (const Particle& particle : rig.emitter->Particles())
        EXPECT_FLOAT_EQ(particle.Position.x, 10.0f);

    // A renderer that draws nothing puts it back to rest.
    rig.world.SetSystem<Renderer>(std::make_unique<Renderer>(rig.world));
    rig.Frames(1);
    EXPECT_TRUE(rig.emitter->IsResting(Component::Pass::LateUpdate));
    EXPECT_TRUE(rig.emitter->Particles().empty());
}

TEST(ParticleEmitter, EmitsAtRateAndParticlesDieAtTheirLifetime)
{
    Rig rig;
    rig.Frames(60); // one second at 60 per second, each living half a second
    EXPECT_NEAR(static_cast<int>(rig.emitter->Particles().size()), 30, 2);
    for (const Particle& particle : rig.emitter->Particles())
        EXPECT_LT(particle.Age, particle.Lifetime);
}

TEST(ParticleEmitter, SwitchingEmissionOffLetsEmittedParticlesLiveOn)
{
    Rig rig;
    rig.Frames(10);
    const std::size_t alive = rig.emitter->Particles().size();
    ASSERT_GT(alive, 0u);
    rig.emitter->SetEmitting(false);
    rig.Frames(1);
    EXPECT_EQ(rig.emitter->Particles().size(), alive) << "none emitted, none dead yet";
    rig.Frames(40);
    EXPECT_TRUE(rig.emitter->Particles().empty());
}

TEST(ParticleEmitter, ReactivatingRestartsWithTheAuthoredSwitchAndBurst)
{
    Rig rig;
    rig.emitter->BurstOnEnable = 12;
    rig.emitter->Rate = 0.0f;
    rig.object->SetActive(false);
    rig.object->SetActive(true);
    EXPECT_EQ(rig.emitter->Particles().size(), 12u);
    rig.emitter->SetEmitting(false);
    rig.object->SetActive(false);
    EXPECT_TRUE(rig.emitter->Particles().empty()) << "a hidden emitter holds no particles";
    rig.object->SetActive(true);
    EXPECT_TRUE(rig.emitter->IsEmitting());
    EXPECT_EQ(rig.emitter->Particles().size(), 12u);
}

TEST(ParticleEmitter, ZeroTimeScaleFreezesParticles)
{
    Rig rig;
    rig.emitter->Speed = 2.0f;
    rig.Frames(5);
    const std::vector<Particle> before = rig.emitter->Particles();
    rig.world.GetTime().TimeScale = 0.0f;
    rig.Frames(5);
    ASSERT_EQ(rig.emitter->Particles().size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(rig.emitter->Particles()[i].Position, before[i].Position);
}

TEST(ParticleEmitter, FastEmitterLeavesParticlesAlongItsPath)
{
    // 6 particles in one frame while the emitter jumps 6 units: one every unit, none left at the start.
    Rig rig;
    rig.emitter->Rate = 361.0f; // 6 and a bit per frame
    rig.emitter->Speed = 0.0f;
    rig.emitter->Shape = EmitterShape::Point;
    rig.Frames(1);
    rig.emitter->Clear();
    rig.object->GetTransform().SetPosition({6.0f, 0.0f, 0.0f});
    rig.Frames(1);
    ASSERT_EQ(rig.emitter->Particles().size(), 6u);
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_NEAR(rig.emitter->Particles()[i].Position.x, static_cast<float>(i + 1), 1e-4f);
}

TEST(ParticleEmitter, StopsAtMaxParticlesAndBlendsColourAndSizeOverLife)
{
    Rig rig;
    rig.emitter->MaxParticles = 5;
    rig.emitter->Emit(20);
    EXPECT_EQ(rig.emitter->Particles().size(), 5u);

    rig.emitter->StartColor = {1.0f, 0.0f, 0.0f, 1.0f};
    rig.emitter->EndColor = {0.0f, 0.0f, 1.0f, 0.0f};
    rig.emitter->StartSize = 1.0f;
    rig.emitter->EndSize = 0.0f;
    Particle halfway;
    halfway.Lifetime = 2.0f;
    halfway.Age = 1.0f;
    halfway.SizeFactor = 1.0f;
    EXPECT_EQ(rig.emitter->ColorOf(halfway), glm::vec4(0.5f, 0.0f, 0.5f, 0.5f));
    EXPECT_FLOAT_EQ(rig.emitter->SizeOf(halfway), 0.5f);
}
} // namespace
} // namespace tether
