// The same scene and inputs give bit-identical bodies: twice in one process, and in a fresh process
// (the test runs this program again and compares what it prints).

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/SpringJoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace tether;

namespace
{
// Plays one scripted scene from start to end and flattens the final state of its moving bodies
// into raw 32-bit words. One test compares two such lists directly. The cross-process test reduces
// the list to a hash, starts this same executable with a filter for the printing test, and picks
// the hash out of the child's output by the shared prefix. The order in which bodies are recorded
// and the 13 values for each body form a layout that the tests index into.
constexpr float kStep = 1.0f / 60.0f;
constexpr const char* kHashPrefix = "physics scene hash: ";

void PushBits(std::vector<std::uint32_t>& out, const float* values, int count)
{
    for (int i = 0; i < count; ++i)
    {
        std::uint32_t bits;
        // Comparing bits is stricter than comparing floats: 0.0 and -0.0 count as different, and a
        // NaN matches an identical NaN.
        std::memcpy(&bits, &values[i], sizeof bits);
        out.push_back(bits);
    }
}

// A recorded scene: walls, a tumbling stack, two balls on a spring thrown by seeded impulses, and a
// kinematic paddle sweeping through. Returns the bits of every body's pose and velocity at the end.
std::vector<std::uint32_t> RunRecordedScene()
{
    // The seed fixes the impulses drawn from the world's Random further down.
    World world(1234);
    world.GetTime().FixedDeltaTime = kStep;
    const auto box = [&](const char* name, glm::vec3 position, glm::vec3 size, glm::vec3 euler) -> GameObject&
    {
        GameObject& o = world.CreateObject(name);
        o.GetTransform().SetPosition(position);
        o.GetTransform().SetRotation(EulerDegreesToQuat(euler));
        o.AddComponent<BoxCollider>().Size = size;
        return o;
    };
    box("Ground", {0, -0.5f, 0}, {40, 1, 40}, {0, 0, 0});
    for (int i = 0; i < 8; ++i)
        box("Wall", {-8.0f + 2.3f * i, 1, 4}, {1, 2, 0.5f}, {0, 11.0f * i, 3.0f * i});

    // Recording order: crates at 0 to 5, balls at 6 and 7, paddle at 8. The test that reads the
    // left ball relies on its index, 6.
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 6; ++i)
    {
        // Centres 1.01 apart leave gaps of 0.01 between unit crates, while the growing shift and
        // turn make the stack uneven.
        GameObject& crate = box("Crate", {0.1f * i, 0.5f + 1.01f * i, 0}, {1, 1, 1}, {0, 7.0f * i, 0});
        bodies.push_back(&crate.AddComponent<Rigidbody>());
    }
    GameObject* balls[2];
    for (int i = 0; i < 2; ++i)
    {
        GameObject& ball = world.CreateObject(i ? "Right" : "Left");
        ball.GetTransform().SetPosition({-3.0f + 1.5f * i, 3, 0});
        ball.AddComponent<SphereCollider>().Radius = 0.5f;
        Rigidbody& rb = ball.AddComponent<Rigidbody>();
        // With z and rotation frozen, the balls stay in the plane in which the impulses act.
        rb.Constraints = Rigidbody::kFreezePositionZ | Rigidbody::kFreezeRotation;
        rb.Drag = 0.3f;
        bodies.push_back(&rb);
        balls[i] = &ball;
    }
    SpringJoint& spring = balls[0]->AddComponent<SpringJoint>();
    spring.ConnectedBody = balls[1]->GetComponent<Rigidbody>();
    spring.AutoConfigureConnectedAnchor = false;
    spring.Spring = 80.0f;
    spring.Damper = 1.0f;
    spring.MaxDistance = 2.0f;

    GameObject& paddle = box("Paddle", {6, 0.6f, 0}, {0.5f, 1, 3}, {0, 0, 0});
    Rigidbody& paddleBody = paddle.AddComponent<Rigidbody>();
    paddleBody.IsKinematic = true;
    bodies.push_back(&paddleBody);

    for (int frame = 0; frame < 300; ++frame)
    {
        // True at frames 5, 45, 85 and so on up to 285, so eight impulses in all. Those at 5, 85,
        // 165 and 245 go to the left ball, the others to the right.
        if (frame % 40 == 5)
        {
            Random& random = world.GetRandom();
            const glm::vec3 impulse(random.Range(-6.0f, 6.0f), random.Range(2.0f, 9.0f), 0.0f);
            balls[frame % 80 == 5 ? 0 : 1]->GetComponent<Rigidbody>()->AddForce(impulse, ForceMode::Impulse);
        }
        // The target comes from the frame number, not from the current position, so no error
        // builds up. At 0.05 per frame the paddle moves 3 units per second and passes x = 0 at
        // frame 120.
        paddleBody.MovePosition({6.0f - 0.05f * frame, 0.6f, 0});
        world.Frame(kStep);
    }

    std::vector<std::uint32_t> bits;
    for (Rigidbody* rb : bodies)
    {
        const glm::vec3 p = rb->Position(), v = rb->Velocity(), w = rb->AngularVelocity();
        const glm::quat q = rb->Rotation();
        // A change in the number of values here must also be made in the count passed below and in
        // the test that steps by 13.
        const float values[] = {p.x, p.y, p.z, q.w, q.x, q.y, q.z, v.x, v.y, v.z, w.x, w.y, w.z};
        PushBits(bits, values, 13);
    }
    return bits;
}

std::string HashText(const std::vector<std::uint32_t>& bits)
{
    std::uint64_t h = 1469598103934665603ull;
    // Multiplying after each exclusive-or makes the result depend on the order of the words;
    // unsigned overflow simply wraps.
    for (std::uint32_t b : bits)
        h = (h ^ b) * 1099511628211ull;
    char text[32];
    // Zero padding keeps the text at exactly 16 characters, the length the parent process cuts
    // out.
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

TEST(PhysicsDeterminism, TwoRunsInOneProcessAreBitIdentical)
{
    const std::vector<std::uint32_t> first = RunRecordedScene();
    const std::vector<std::uint32_t> second = RunRecordedScene();
    EXPECT_EQ(first, second);
    // The scene did something: the left ball (the seventh body) left its start at x = -3.
    float leftX;
    // Word 6 * 13 = 78 is the first value of the seventh record, its x position. Without this
    // check, a scene in which nothing moved would also compare equal.
    std::memcpy(&leftX, &first[6 * 13], sizeof leftX);
    EXPECT_GT(std::abs(leftX + 3.0f), 0.5f);
}

// Run by the test below in a child process; disabled in ordinary runs.
TEST(PhysicsDeterminism, DISABLED_PrintSceneHash)
{
    std::printf("%s%s\n", kHashPrefix, HashText(RunRecordedScene()).c_str());
}

TEST(PhysicsDeterminism, AFreshProcessGivesTheSameBits)
{
    const std::string expected = HashText(RunRecordedScene());
    // On Linux this link names the running executable, so the child runs the same build wherever
    // it is started from.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // The flag is needed because the DISABLED_ prefix would otherwise skip the test. The filter
    // keeps the child from running this test too and starting children of its own.
    const std::string command = "'" + self + "' --gtest_also_run_disabled_tests " +
                                "--gtest_filter=PhysicsDeterminism.DISABLED_PrintSceneHash 2>/dev/null";
    FILE* child = popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    std::string output;
    char buffer[256];
    // Reads until the child closes its output, so that pclose then only has to collect the exit
    // status.
    while (std::fgets(buffer, sizeof buffer, child))
        output += buffer;
    EXPECT_EQ(pclose(child), 0) << output;
    const std::size_t at = output.find(kHashPrefix);
    // Stops here when the prefix is missing, since the offset computed below would be meaningless.
    // Searching is needed because the test framework prints its own lines around the hash.
    ASSERT_NE(at, std::string::npos) << output;
    EXPECT_EQ(output.substr(at + std::strlen(kHashPrefix), 16), expected);
}
} // namespace
