/*
 * Takes one world through a component's callbacks, a routine with two waits, the copying of an
 * object tree, a delayed call and a destruction. It is a single test whose parts build on one
 * another, so the order of its blocks matters. The probe reports to a vector and the routine to an
 * int, both owned by the test.
 */
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

using namespace tether;

namespace
{
struct Probe final : public Component
{
    TETHER_COMPONENT(Probe)
public:
    // Null until the test sets it, so the callbacks made while the component is added are not
    // recorded.
    std::vector<std::string>* calls = nullptr;
    Ref<GameObject> Other;
    int Value = 0;
    static void Describe(Fields<Probe>& f)
    {
        f.Add("Other", &Probe::Other);
        f.Add("Value", &Probe::Value);
        f.Method("Ping", &Probe::Ping);
    }
    void Ping() { ++Value; }
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update() override { Log("Update"); }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }
    void Log(const char* what)
    {
        if (calls)
            calls->push_back(GetName() + "." + what);
    }
};

Routine TwoSteps(int* step)
{
    *step = 1;
    co_await EndOfFrame();
    *step = 2;
    co_await NextFrame();
    *step = 3;
}
} // namespace

TEST(WorldSmoke, BasicLifecycleRoutinesAndCopies)
{
    TypeRegistry::Instance().Add<Probe>();
    World world;
    GameObject& a = world.CreateObject("A");
    Probe& probe = a.AddComponent<Probe>();
    std::vector<std::string> calls;
    probe.calls = &calls;
    world.Frame(1 / 60.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"A.Start", "A.Update", "A.LateUpdate"}));

    int step = 0;
    probe.StartRoutine(TwoSteps(&step));
    EXPECT_EQ(step, 1);
    world.Frame(1 / 60.0f);
    // The first wait ends within this frame; the second, begun at its end, takes the next one.
    EXPECT_EQ(step, 2);
    world.Frame(1 / 60.0f);
    EXPECT_EQ(step, 3);

    GameObject& child = world.CreateObject("Child", &a.GetTransform());
    probe.Other = &child;
    probe.Value = 7;
    GameObject& copy = world.Instantiate(a);
    Probe* copied = copy.GetComponent<Probe>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->Value, 7);
    // A reference to an object inside the copied tree must point to its counterpart in the copy,
    // not to the original child.
    EXPECT_EQ(copied->Other.Get(), &copy.GetTransform().GetChild(0)->GetGameObject());

    probe.Invoke("Ping", 0.05f);
    // The call is due in the third frame and raises Value from 7 to 8.
    for (int i = 0; i < 4; ++i)
        world.Frame(1 / 60.0f);
    EXPECT_EQ(probe.Value, 8);

    Ref<GameObject> ref = &a;
    world.Destroy(a);
    // Destroy only marks the object, so the reference holds until the frame has run.
    EXPECT_TRUE(ref);
    world.Frame(1 / 60.0f);
    EXPECT_FALSE(ref);
}
