#include "engine/rope/Rope.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/rope/RopeSimulation.h"
#include "engine/rope/RopeSystem.h"

#include <glm/gtc/constants.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using namespace tether;

namespace
{
constexpr float kStep = 1.0f / 60.0f;

// Moves its object like a kinematic body, once per physics step, along a path of game time.
struct PathMover final : public Component
{
    TETHER_COMPONENT(PathMover)
public:
    std::function<glm::vec3(double)> Path;
    void FixedUpdate() override { GetTransform().SetPosition(Path(GetWorld().GetTime().FixedTime)); }
};

// Moves its object in Update, after the frame's physics steps, as a ball placed under the finger is.
struct UpdateMover final : public Component
{
    TETHER_COMPONENT(UpdateMover)
public:
    glm::vec3 To{0.0f};
    void Update() override { GetTransform().SetPosition(To); }
};

struct RopeWorld
{
    World world;
    Transform* start = nullptr;
    Transform* end = nullptr;
    Rope* rope = nullptr;

    RopeWorld(float restLength, glm::vec3 startAt, glm::vec3 endAt)
    {
        world.GetTime().FixedDeltaTime = kStep; // 60 physics steps a second
        start = &world.CreateObject("LeftRopeBody").GetTransform();
        end = &world.CreateObject("RightRopeBody").GetTransform();
        start->SetPosition(startAt);
        end->SetPosition(endAt);
        GameObject& object = world.CreateObject("Rope");
        rope = &object.AddComponent<Rope>();
        rope->RestLength = restLength;
        rope->StartEnd = *start;
        rope->EndEnd = *end;
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            world.Frame(kStep);
    }
};

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
} // namespace

struct FastEndsCase
{
    const char* name;
    std::function<glm::vec3(double)> start;
    std::function<glm::vec3(double)> end;
};

class RopeFastEnds : public ::testing::TestWithParam<FastEndsCase>
{
};

TEST_P(RopeFastEnds, HoldsItsLengthWithinFivePercent)
{
    TypeRegistry::Instance().Add<PathMover>();
    const float rest = 3.0f;
    RopeWorld scene(rest, GetParam().start(0.0), GetParam().end(0.0));
    scene.start->GetGameObject().AddComponent<PathMover>().Path = GetParam().start;
    scene.end->GetGameObject().AddComponent<PathMover>().Path = GetParam().end;
    float worst = 0.0f;
    float fastest = 0.0f;
    glm::vec3 lastEnd = scene.end->Position();
    for (int frame = 0; frame < 240; ++frame)
    {
        scene.Frames(1);
        worst = std::max(worst, std::abs(scene.rope->ActualLength() - rest) / rest);
        fastest = std::max(fastest, glm::distance(scene.end->Position(), lastEnd) / kStep);
        lastEnd = scene.end->Position();
        ASSERT_EQ(scene.rope->Particles().size(), 20u);
        ExpectNear(scene.rope->Particles().front(), scene.start->Position(), 1e-5f);
        ExpectNear(scene.rope->Particles().back(), scene.end->Position(), 1e-5f);
    }
    EXPECT_GT(fastest, 10.0f); // the ends really are fast: over 10 units a second
    EXPECT_LT(worst, 0.05f);
    RecordProperty("worst_length_error", std::to_string(worst));
}

INSTANTIATE_TEST_SUITE_P(
    Rope, RopeFastEnds,
    ::testing::Values(
        // One end fixed, the other thrown out to almost the full length and back, 3 times a second.
        FastEndsCase{"EndsSnapApartAndTogether", [](double) { return glm::vec3(0.0f); },
                     [](double t)
                     {
                         const float s =
                             static_cast<float>(0.5 - 0.5 * std::cos(t * 6.0 * glm::pi<double>()));
                         return glm::vec3(0.2f + 2.7f * s, 0.0f, 0.0f);
                     }},
        // The two ends whirl round each other 2.5 times a second, 2.8 units apart.
        FastEndsCase{"EndsWhirlRoundEachOther",
                     [](double t)
                     {
                         const float a = static_cast<float>(t * 5.0 * glm::pi<double>());
                         return glm::vec3(std::cos(a), std::sin(a), 0.0f) * 1.4f;
                     },
                     [](double t)
                     {
                         const float a = static_cast<float>(t * 5.0 * glm::pi<double>());
                         return -glm::vec3(std::cos(a), std::sin(a), 0.0f) * 1.4f;
                     }},
        // Both ends fly the same way at 12 units a second, shaking against each other.
        FastEndsCase{"EndsFlyTogetherAndShake",
                     [](double t) { return glm::vec3(12.0f * static_cast<float>(t), 0.0f, 0.0f); },
                     [](double t)
                     {
                         const float wobble = static_cast<float>(std::sin(t * 16.0 * glm::pi<double>()));
                         return glm::vec3(12.0f * static_cast<float>(t) + 1.5f + 0.8f * wobble, 0.5f * wobble,
                                          0.0f);
                     }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Rope, LengthCursorGrowsAndShrinksTowardItsTargetAtTheChangeSpeed)
{
    RopeWorld scene(3.0f, {0, 0, 0}, {1, 0, 0});
    scene.rope->LengthChangeSpeed = 12.0f; // units per second: 0.2 per step
    scene.Frames(1);
    EXPECT_FLOAT_EQ(scene.rope->Length(), 3.0f);

    for (int i = 0; i < 10; ++i)
    {
        scene.rope->SetLengthCursor(9.0f); // called every frame with the same value, as the controller does
        scene.Frames(1);
    }
    EXPECT_NEAR(scene.rope->Length(), 5.0f, 1e-4f);
    scene.Frames(30);
    EXPECT_FLOAT_EQ(scene.rope->Length(), 9.0f);
    scene.Frames(60);
    EXPECT_NEAR(scene.rope->ActualLength(), 9.0f, 0.05f * 9.0f); // the slack rope is as long as its length

    RopeCursor& cursor = scene.rope->GetGameObject().AddComponent<RopeCursor>();
    cursor.ChangeLength(3.0f); // no Target: the rope on its own object
    scene.Frames(10);
    EXPECT_NEAR(scene.rope->Length(), 7.0f, 1e-4f);
    scene.Frames(30);
    EXPECT_FLOAT_EQ(scene.rope->Length(), 3.0f);
    EXPECT_NEAR(scene.rope->ActualLength(), 3.0f, 0.05f * 3.0f);
}

TEST(Rope, ResetPutsTheParticlesBackInTheRestShapeAtRest)
{
    RopeWorld scene(4.0f, {0, 0, 0}, {2, 0, 0});
    scene.rope->AddForce({500, 300, 0});
    scene.Frames(20);
    scene.start->SetPosition({1, 1, 0});
    scene.end->SetPosition({3, 1, 0});
    scene.rope->ResetParticles();

    const auto& particles = scene.rope->Particles();
    ExpectNear(particles.front(), {1, 1, 0}, 1e-6f);
    ExpectNear(particles.back(), {3, 1, 0}, 1e-6f);
    EXPECT_NEAR(scene.rope->ActualLength(), 4.0f, 0.01f); // as long as the rope: it sags
    float lowest = 1.0f;
    for (std::size_t i = 1; i < particles.size(); ++i)
    {
        EXPECT_NEAR(glm::distance(particles[i - 1], particles[i]), 4.0f / 19.0f, 0.01f); // evenly spaced
        lowest = std::min(lowest, particles[i].y);
        EXPECT_NEAR(particles[i].z, 0.0f, 1e-5f); // hangs straight down, in the plane of the ends
    }
    EXPECT_LT(lowest, 0.0f);
    for (std::size_t i = 0; i < particles.size(); ++i) // symmetric about the middle (x = 2)
        EXPECT_NEAR(particles[i].x + particles[particles.size() - 1 - i].x, 4.0f, 1e-3f);

    // At rest: without gravity nothing moves in the next step.
    scene.rope->Gravity = glm::vec3(0.0f);
    const std::vector<glm::vec3> before = particles;
    scene.Frames(1);
    for (std::size_t i = 0; i < before.size(); ++i)
        ExpectNear(scene.rope->Particles()[i], before[i], 1e-4f);

    // Ends further apart than the rope: a straight line.
    scene.end->SetPosition({7, 1, 0});
    scene.rope->ResetParticles();
    for (const glm::vec3& p : scene.rope->Particles())
        EXPECT_NEAR(p.y, 1.0f, 1e-5f);
}

TEST(Rope, UnreadKeepsItsLengthCursorMovingAndComesBackInTheRestShape)
{
    // The same rope, read and unread, its length cursor pulled and a force pushed on it.
    RopeWorld read(3.0f, {0, 0, 0}, {1, 0, 0}), unread(3.0f, {0, 0, 0}, {1, 0, 0});
    unread.world.GetSystem<RopeSystem>().SetParticlesRead(false);
    read.Frames(1);
    unread.Frames(1);
    const std::vector<glm::vec3> still = unread.rope->Particles();
    for (int i = 0; i < 10; ++i)
        for (RopeWorld* scene : {&read, &unread})
        {
            scene->rope->LengthChangeSpeed = 12.0f;
            scene->rope->SetLengthCursor(9.0f);
            scene->rope->AddForce({500, 0, 0});
            scene->end->SetPosition({1.0f + 0.1f * static_cast<float>(i), 0, 0});
            scene->Frames(1);
        }
    EXPECT_FLOAT_EQ(unread.rope->Length(), read.rope->Length());
    EXPECT_NEAR(unread.rope->Length(), 5.0f, 1e-4f);
    ASSERT_EQ(unread.rope->Particles().size(), still.size());
    for (std::size_t i = 1; i + 1 < still.size(); ++i) // not simulated: the inner particles stayed put
        ExpectNear(unread.rope->Particles()[i], still[i], 0.0f);

    // Read again: the rest shape between the ends where they are now, and the force used up.
    unread.world.GetSystem<RopeSystem>().SetParticlesRead(true);
    ExpectNear(unread.rope->Particles().back(), {1.9f, 0, 0}, 1e-6f);
    EXPECT_NEAR(unread.rope->ActualLength(), 5.0f, 0.01f);
    read.rope->ResetParticles();
    for (std::size_t i = 0; i < still.size(); ++i)
        ExpectNear(unread.rope->Particles()[i], read.rope->Particles()[i], 1e-6f);
}

// Unread, a step keeps only the length's speed live: settings changed meanwhile still shape the rope once
// it is read again, as they do a rope read all along.
TEST(Rope, SettingsChangedWhileUnreadTakeEffectOnceReadAgain)
{
    RopeWorld read(3.0f, {0, 0, 0}, {1, 0, 0}), unread(3.0f, {0, 0, 0}, {1, 0, 0});
    unread.world.GetSystem<RopeSystem>().SetParticlesRead(false);
    read.Frames(2);
    unread.Frames(2);
    for (RopeWorld* scene : {&read, &unread})
    {
        scene->rope->ParticleCount = 7;
        scene->rope->Gravity = {0, 0, -4}; // the rest shape sags along the new gravity
        scene->Frames(3);
    }
    unread.world.GetSystem<RopeSystem>().SetParticlesRead(true);
    read.rope->ResetParticles();
    ASSERT_EQ(unread.rope->Particles().size(), 7u);
    ASSERT_EQ(read.rope->Particles().size(), 7u);
    for (std::size_t i = 0; i < 7; ++i)
        ExpectNear(unread.rope->Particles()[i], read.rope->Particles()[i], 1e-6f);
    EXPECT_LT(unread.rope->Particles()[3].z, -0.1f);
}

// Unread, a rope rests from LateUpdate (it has nothing to place); read again, it must wake and keep its
// drawn end on a body moved after the physics step. A rope enabled while unread, or switched off across
// the change, follows the state in force when it is enabled.
TEST(Rope, RestsFromLateUpdateWhileUnreadAndWakesToPlaceItsEndsWhenReadAgain)
{
    RopeWorld scene(3.0f, {0, 0, 0}, {1, 0, 0});
    RopeSystem& system = scene.world.GetSystem<RopeSystem>();
    system.SetParticlesRead(false);
    Rope& later = scene.world.CreateObject("LaterRope").AddComponent<Rope>();
    later.StartEnd = *scene.start;
    later.EndEnd = *scene.end;
    Rope& off = scene.world.CreateObject("OffRope").AddComponent<Rope>();
    off.StartEnd = *scene.start;
    off.EndEnd = *scene.end;
    scene.Frames(1);
    for (const Rope* rope : {scene.rope, &later, &off})
        EXPECT_TRUE(rope->IsResting(Component::Pass::LateUpdate));

    off.SetEnabled(false);
    system.SetParticlesRead(true);
    off.SetEnabled(true);
    UpdateMover& mover = scene.end->GetGameObject().AddComponent<UpdateMover>();
    mover.To = {2.5f, 1.0f, 0.0f};
    scene.Frames(1);
    for (const Rope* rope : {scene.rope, &later, &off})
    {
        EXPECT_FALSE(rope->IsResting(Component::Pass::LateUpdate));
        ExpectNear(rope->Particles().back(), mover.To, 1e-6f);
    }
}

TEST(Rope, ForceActsOnEveryParticleForTheNextStepOnly)
{
    // A free rope (no ends) in empty space: a force on every particle moves it as one piece.
    RopeSettings settings;
    settings.Gravity = glm::vec3(0.0f);
    settings.Damping = 0.0f;
    settings.Mass = 0.5f;
    RopeSimulation rope(settings, 2.0f);
    rope.Reset(glm::vec3(0, 0, 0), glm::vec3(2, 0, 0));
    rope.Step(kStep, std::nullopt, std::nullopt); // nothing acts yet
    const std::vector<glm::vec3> atRest = rope.Particles();

    rope.AddForce({0, 3, 0}); // 6 units/s^2 on each particle of 0.5 kg
    rope.Step(kStep, std::nullopt, std::nullopt);
    const std::vector<glm::vec3> pushed = rope.Particles();
    rope.Step(kStep, std::nullopt, std::nullopt);
    const std::vector<glm::vec3> coasting = rope.Particles();
    rope.Step(kStep, std::nullopt, std::nullopt);
    for (std::size_t i = 0; i < atRest.size(); ++i)
    {
        SCOPED_TRACE(i);
        // After one step the rope moves at (F / m) dt = 0.1 units/s, all particles alike, and keeps that
        // speed.
        EXPECT_NEAR((coasting[i].y - pushed[i].y) / kStep, 6.0f * kStep, 1e-3f);
        EXPECT_NEAR((rope.Particles()[i].y - coasting[i].y) / kStep, 6.0f * kStep, 1e-3f);
        EXPECT_NEAR(rope.Particles()[i].x, atRest[i].x, 1e-5f);
    }
}

TEST(Rope, StepsOnlyWhileEnabledAndFollowsItsEndsWithoutMovingThem)
{
    RopeWorld scene(3.0f, {0, 0, 0}, {2, 0, 0});
    scene.Frames(5);
    const std::vector<glm::vec3> sagging = scene.rope->Particles();
    scene.rope->SetEnabled(false);
    scene.Frames(30);
    EXPECT_EQ(scene.rope->Particles(), sagging);

    scene.rope->SetEnabled(true);
    scene.end->SetPosition({0, -2, 0});
    scene.Frames(60);
    ExpectNear(scene.start->Position(), {0, 0, 0}, 0.0f);
    ExpectNear(scene.end->Position(), {0, -2, 0}, 0.0f);
    ExpectNear(scene.rope->Particles().back(), {0, -2, 0}, 1e-6f);
    // Settled under gravity: every particle at or below the upper end, none further than the rope allows.
    for (const glm::vec3& p : scene.rope->Particles())
    {
        EXPECT_LE(p.y, 1e-4f);
        EXPECT_LE(glm::length(p), 3.0f + 1e-3f);
    }
}

TEST(Rope, EndsPulledFurtherApartThanItsLengthGiveAStraightRopeThatRecovers)
{
    // The rope cannot move its ends, so it has to stretch; it must stay a finite straight line and get
    // its length back once the ends come together again.
    RopeWorld scene(3.0f, {0, 0, 0}, {2, 0, 0});
    scene.Frames(10);
    scene.end->SetPosition({6, 0, 0});
    scene.Frames(30);
    for (const glm::vec3& p : scene.rope->Particles())
    {
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        EXPECT_NEAR(p.y, 0.0f, 0.02f);
        EXPECT_GE(p.x, -1e-4f);
        EXPECT_LE(p.x, 6.0f + 1e-4f);
    }
    EXPECT_NEAR(scene.rope->ActualLength(), 6.0f, 0.01f);
    scene.end->SetPosition({1.5f, 0, 0});
    scene.Frames(30);
    EXPECT_NEAR(scene.rope->ActualLength(), 3.0f, 0.05f * 3.0f);
}

TEST(Rope, WithSolvesToSpareEverySegmentSettlesAtItsRestLength)
{
    // The game's rope: 20 particles, 10 solves per substep at 50 steps a second, ends swinging about
    // at a few units a second, the rope slack between them. The solves stop once the rope has settled,
    // and settled means every segment at its rest length to within a small fraction.
    RopeSettings settings;
    settings.Iterations = 10;
    settings.Mass = 0.05f;
    settings.Damping = 2.0f;
    const float length = 2.6f;
    const float segment = length / 19.0f;
    RopeSimulation rope(settings, length);
    const auto start = [](float t) { return glm::vec3(std::sin(3.0f * t), 0.3f * std::cos(2.0f * t), 0.0f); };
    const auto end = [](float t)
    { return glm::vec3(1.0f + 0.3f * std::sin(5.0f * t), 0.5f * std::sin(4.0f * t), 0.0f); };
    rope.Reset(start(0.0f), end(0.0f));
    float worst = 0.0f;
    for (int step = 1; step <= 200; ++step)
    {
        const float t = 0.02f * static_cast<float>(step);
        rope.Step(0.02f, start(t), end(t));
        const auto& particles = rope.Particles();
        for (std::size_t i = 1; i < particles.size(); ++i)
            worst =
                std::max(worst, std::abs(glm::distance(particles[i - 1], particles[i]) - segment) / segment);
    }
    EXPECT_LT(worst, 1e-3f);
    RecordProperty("worst_segment_error", std::to_string(worst));
}
