// World services around the frame: Refs that never dangle, lookups, scene unloading, timed
// destruction, the clocks and the physics step accumulator.

#include "tests/engine/core/Probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

using namespace tether;
using namespace tether::test;

namespace
{
// One frame at 60 frames a second. The frame counts expected below follow from it: at half speed
// each such frame adds 1/120 s of game time, so a 0.1 s delay lasts 12 frames.
constexpr float kDt = 1.0f / 60.0f;

// GoogleTest builds a new fixture for every test, so no test sees another's world. The journal is
// shared through static calls, so it is reset on both sides. The destructor's body runs before the
// world member is destroyed, so whatever the world's teardown still writes is left to the next
// constructor's reset.
struct Worlds : ::testing::Test
{
    World world;
    Worlds()
    {
        RegisterProbes();
        Journal::Reset();
        world.GetLog().SetQuiet(true);
    }
    ~Worlds() override { Journal::Reset(); }
};

// Counts FixedUpdates; nothing else.
class StepCounter final : public Component
{
    TETHER_COMPONENT(StepCounter)
public:
    int Steps = 0;
    void FixedUpdate() override { ++Steps; }
};
} // namespace

// ---- Refs ----

TEST_F(Worlds, RefReadsAbsentOnceTheDestroyIsSweptAndAtOnceAfterDestroyImmediate)
{
    GameObject& crate = world.CreateObject("Crate");
    Ref<GameObject> crateRef = &crate;
    Ref<Probe> probeRef = &crate.AddComponent<Probe>();
    Ref<Transform> transformRef = &crate.GetTransform();
    // Destroy only files a request. The object stays reachable through its Ref for the rest of the
    // frame, and the flag tells the two states apart. The sweep at the end of Frame then takes the
    // object together with its components and its transform, so all three Refs empty at once.
    world.Destroy(crate);
    EXPECT_EQ(crateRef.Get(), &crate); // until the end of the frame
    EXPECT_TRUE(crate.IsDestroyRequested());
    world.Frame(kDt);
    EXPECT_FALSE(crateRef);
    EXPECT_FALSE(probeRef);
    EXPECT_FALSE(transformRef);
    EXPECT_TRUE(crateRef == nullptr);

    GameObject& box = world.CreateObject("Box"); // may reuse a freed slot: the old Refs stay empty
    Ref<Probe> boxProbe = &box.AddComponent<Probe>();
    EXPECT_FALSE(crateRef);
    EXPECT_FALSE(probeRef);
    // Destroying just the component leaves the box alive. The lookup on the box must stop finding
    // the probe at once, with no frame in between, unlike with Destroy.
    world.DestroyImmediate(*boxProbe);
    EXPECT_FALSE(boxProbe);
    EXPECT_EQ(box.GetComponent<Probe>(), nullptr);
    Ref<GameObject> boxRef = &box;
    world.DestroyImmediate(box);
    EXPECT_FALSE(boxRef);
}

TEST(RefLifetime, RefOutlivingItsWorldReadsAbsent)
{
    Ref<GameObject> survivor;
    {
        World world;
        // The object is alive at the first check and goes with its world at the closing brace. The
        // Ref is declared outside that block so that it can be read after the world's memory is
        // gone.
        survivor = &world.CreateObject("Thing");
        EXPECT_TRUE(survivor);
    }
    EXPECT_FALSE(survivor);
    World next; // a new World does not resurrect it
    next.CreateObject("Thing");
    EXPECT_FALSE(survivor);
}

TEST(RefLifetime, RefOfAGoneWorldStaysAbsentWhenALaterWorldTakesItsPlace)
{
    // The place is the low bits of the world's id, which works as a mask because the number of
    // places is a power of two. With 8 places, for example, ids 3 and 11 would both have place 3.
    constexpr std::uint32_t kPlaceMask = detail::kWorldPlaces - 1;
    Ref<GameObject> survivor;
    std::uint32_t place = 0;
    {
        World world;
        survivor = &world.CreateObject("Thing");
        place = world.Id() & kPlaceMask;
    }
    // Worlds come and go until one is given the same place, and the same first object slot.
    bool reused = false;
    // Two full rounds of places are the limit. If no later world gets the old place, the loop ends
    // with the flag unset and the last check fails, instead of the test running forever.
    for (std::uint32_t i = 0; i < 2 * detail::kWorldPlaces && !reused; ++i)
    {
        World later;
        Ref<GameObject> thing = &later.CreateObject("Thing");
        if ((later.Id() & kPlaceMask) != place)
            continue;
        reused = true;
        // Place and slot both match the old handle here, which is the case the test needs. The
        // full world ids must still differ, since that difference is what keeps the old Ref from
        // reading the new object.
        EXPECT_EQ(thing.GetHandle().slot, survivor.GetHandle().slot);
        EXPECT_NE(later.Id(), survivor.GetHandle().world);
        EXPECT_TRUE(thing);
        EXPECT_FALSE(survivor);
    }
    EXPECT_TRUE(reused);
}

// ---- Systems ----

namespace
{
// Records its frame hooks and its teardown in the journal as "<name>.<hook>".
template <SystemOrder Order> class OrderedSystem final : public WorldSystem
{
public:
    // The order is a template argument, so each value makes a separate type, and GetSystem keeps a
    // separate system for each in the same world.
    static constexpr SystemOrder kOrder = Order;
    explicit OrderedSystem(World&) {}
    ~OrderedSystem() override { Journal::Lines().push_back(Name() + ".gone"); }
    void OnPhysicsStep(float) override { Journal::Lines().push_back(Name() + ".step"); }
    void OnInput() override { Journal::Lines().push_back(Name() + ".input"); }

private:
    // The name is the enumerator's number as text. The tests build the same text with the same
    // cast, so their expected lines hold whatever numbers the enumerators have. Being static, it
    // can also be used from the destructor.
    static std::string Name() { return std::to_string(static_cast<int>(Order)); }
};
using PhysicsLike = OrderedSystem<SystemOrder::Physics>;
using RopeLike = OrderedSystem<SystemOrder::Rope>;
using InputLike = OrderedSystem<SystemOrder::Input>;

// A system without a declared place that, on its first input, creates one declared before it.
class LateCreator final : public WorldSystem
{
public:
    explicit LateCreator(World& world) : _world(world) {}
    // GetSystem creates the system on the first call and hands back the existing one later, so
    // repeating this every frame adds nothing after the first.
    void OnInput() override { _world.GetSystem<InputLike>(); }

private:
    World& _world;
};
} // namespace

TEST(WorldSystems, RunInTheirDeclaredOrderWhateverOrderTheyWereCreatedInAndGoInReverse)
{
    Journal::Reset();
    const std::string physics = std::to_string(static_cast<int>(SystemOrder::Physics));
    const std::string rope = std::to_string(static_cast<int>(SystemOrder::Rope));
    {
        World world;
        world.GetSystem<RopeLike>(); // asked for first, as a scene whose rope is enabled before any body
        world.GetSystem<PhysicsLike>();
        // With the fixed step equal to the frame, each frame owes exactly one step, so each system
        // writes one step line. All the step lines come before all the input lines: the world
        // finishes one hook for every system before it starts the next hook.
        world.GetTime().FixedDeltaTime = 1.0f / 60.0f; // one step a frame
        world.Frame(1.0f / 60.0f);
        EXPECT_EQ(Journal::Lines(), (std::vector<std::string>{physics + ".step", rope + ".step",
                                                              physics + ".input", rope + ".input"}));
        Journal::Reset();
    }
    // The rope system was created first but also goes first. Teardown in reverse order of creation
    // would give physics first, so this result shows that the declared order decides teardown too.
    EXPECT_EQ(Journal::Lines(), (std::vector<std::string>{rope + ".gone", physics + ".gone"}));
    Journal::Reset();
}

TEST(WorldSystems, ASystemCreatedDuringAPassTakesItsPlaceWithoutRepeatingTheOthers)
{
    Journal::Reset();
    const std::string physics = std::to_string(static_cast<int>(SystemOrder::Physics));
    const std::string input = std::to_string(static_cast<int>(SystemOrder::Input));
    {
        World world;
        world.GetSystem<PhysicsLike>();
        world.GetSystem<LateCreator>();
        world.GetTime().FixedDeltaTime = 1.0f; // no physics step in these frames
        // The new system shifts the others one place while the pass is under way: physics, creator
        // becomes input, physics, creator. A plain index would then land on the creator twice, or
        // on physics if it had been the one creating. One physics line shows no repeat, and the
        // missing input line shows that the newcomer waits for the next pass.
        world.Frame(1.0f / 60.0f);             // LateCreator creates InputLike, placed before both
        EXPECT_EQ(Journal::Lines(), (std::vector<std::string>{physics + ".input"}));
        Journal::Reset();
        world.Frame(1.0f / 60.0f);
        EXPECT_EQ(Journal::Lines(), (std::vector<std::string>{input + ".input", physics + ".input"}));
        Journal::Reset();
    }
    // Clears the lines that the systems wrote when the world above was destroyed, so that the next
    // test to read the journal starts empty.
    Journal::Reset();
}

// A system is called only for the hooks it has: one found without OnInput is passed by from then on, and
// the one that replaces it in its place is asked again.
class Silent : public WorldSystem
{
public:
    explicit Silent(World&) {}
};
// Deriving from Silent is what lets this system be installed under Silent's type and take over its
// place.
class Speaking final : public Silent
{
public:
    explicit Speaking(World& world) : Silent(world) {}
    void OnInput() override { Journal::Lines().push_back("speaking.input"); }
};

TEST(WorldSystems, ASystemInstalledInThePlaceOfOneWithoutAHookIsCalledForIt)
{
    Journal::Reset();
    World world;
    // Silent is created before the physics system but declares no order, so it runs after it. The
    // last check depends on this: the replacement speaks second.
    world.GetSystem<Silent>();
    world.GetSystem<PhysicsLike>();
    world.GetTime().FixedDeltaTime = 1.0f; // no physics step in these frames
    const std::string physics = std::to_string(static_cast<int>(SystemOrder::Physics));
    // Two frames are run on purpose. In the first the world can find that Silent has no OnInput,
    // and in the second it can already pass it by, so the replacement below meets a place that was
    // marked as having nothing to call.
    world.Frame(1.0f / 60.0f);
    world.Frame(1.0f / 60.0f);
    EXPECT_EQ(Journal::Lines(), (std::vector<std::string>{physics + ".input", physics + ".input"}));
    Journal::Reset();
    world.SetSystem<Silent>(std::make_unique<Speaking>(world));
    world.Frame(1.0f / 60.0f);
    EXPECT_EQ(Journal::Lines(), (std::vector<std::string>{physics + ".input", "speaking.input"}));
    Journal::Reset();
}

TEST_F(Worlds, DestroyAfterSecondsCountsScaledTime)
{
    world.GetTime().TimeScale = 0.5f;
    GameObject& spark = world.CreateObject("Spark");
    Ref<GameObject> ref = &spark;
    world.Destroy(spark, 0.1f); // 0.1 s of game time at half speed: 12 frames
    int frames = 0;
    // The Ref doubles as the loop's condition: it empties in the frame that sweeps the object, and
    // that frame is counted. The limit of 100 turns a destroy that never comes into a failed check
    // rather than an endless loop.
    while (ref && frames < 100)
    {
        world.Frame(kDt);
        ++frames;
    }
    EXPECT_EQ(frames, 12);
}

// ---- Lookups ----

TEST_F(Worlds, FindObjectOfTypeSkipsInactiveAndInertObjectsButFindsPendingDestroys)
{
    GameObject& templ = world.CreateInertObject("Template");
    templ.AddComponent<Probe>();
    GameObject& off = world.CreateObject("Off");
    off.AddComponent<Probe>();
    off.SetActive(false);
    // The child is never switched off itself. It counts as inactive because its parent is, so the
    // lookup has to respect the state of the whole chain of parents.
    GameObject& parentOff = world.CreateObject("ParentOff");
    GameObject& under = world.CreateObject("Under", &parentOff.GetTransform());
    under.AddComponent<Probe>();
    parentOff.SetActive(false);
    EXPECT_EQ(world.FindObjectOfType<Probe>(), nullptr);

    GameObject& sibling = world.CreateObject("Sibling"); // another type of the same base
    Probe2& siblingProbe = sibling.AddComponent<Probe2>();
    EXPECT_EQ(world.FindObjectOfType<Probe>(), nullptr);
    EXPECT_EQ(world.FindObjectOfType<ProbeBase>(), &siblingProbe);
    GameObject& live = world.CreateObject("Live");
    Probe& liveProbe = live.AddComponent<Probe>();
    liveProbe.SetEnabled(false); // a disabled component on an active object is still found
    GameObject& second = world.CreateObject("Second");
    Probe& secondProbe = second.AddComponent<Probe>();
    // Both probes qualify, and the one created first is returned. The list version keeps the same
    // order.
    EXPECT_EQ(world.FindObjectOfType<Probe>(), &liveProbe);
    EXPECT_EQ(world.FindObjectsOfType<Probe>(), (std::vector<Probe*>{&liveProbe, &secondProbe}));
    EXPECT_EQ(world.FindObjectsOfType<Probe2>(), (std::vector<Probe2*>{&siblingProbe}));

    // A requested destroy does not hide the component from lookups. After the sweep the next probe
    // in order takes its place as the first match.
    world.Destroy(live);
    EXPECT_EQ(world.FindObjectOfType<Probe>(), &liveProbe);
    world.Frame(kDt);
    EXPECT_EQ(world.FindObjectOfType<Probe>(), &secondProbe);
}

TEST_F(Worlds, FindObjectOfTypeFromOnDestroyDoesNotFindTheObjectBeingDestroyed)
{
    GameObject& first = world.CreateObject("First");
    first.AddComponent<Probe>();
    GameObject& second = world.CreateObject("Second");
    Probe& secondProbe = second.AddComponent<Probe>();
    Probe* found = nullptr;
    // The hook runs when the journal receives this line, which is in the middle of the
    // destruction. Here the lookup must already skip the object, although one whose destroy is
    // merely pending is still found.
    Journal::On("First.OnDestroy", [&] { found = world.FindObjectOfType<Probe>(); });
    world.DestroyImmediate(first);
    EXPECT_EQ(found, &secondProbe);
}

TEST_F(Worlds, ComponentsInChildrenAreDepthFirstAndSkipInactiveUnlessAsked)
{
    GameObject& root = world.CreateObject("Root");
    GameObject& a = world.CreateObject("A", &root.GetTransform());
    GameObject& a1 = world.CreateObject("A1", &a.GetTransform());
    GameObject& b = world.CreateObject("B", &root.GetTransform());
    // The probes are added in the order A1, B, A so that creation order differs from tree order. A
    // depth-first walk gives A, A1, B, and a walk level by level would give A, B, A1.
    Probe& pa1 = a1.AddComponent<Probe>();
    Probe& pb = b.AddComponent<Probe>();
    Probe& pa = a.AddComponent<Probe>();
    EXPECT_EQ(root.GetComponentInChildren<Probe>(), &pa);
    EXPECT_EQ(root.GetComponentsInChildren<Probe>(), (std::vector<Probe*>{&pa, &pa1, &pb}));
    // Switching A off hides A1 below it as well, so B becomes the first match. Passing true brings
    // both back, in their usual order.
    a.SetActive(false);
    EXPECT_EQ(root.GetComponentInChildren<Probe>(), &pb);
    EXPECT_EQ(root.GetComponentInChildren<Probe>(true), &pa);
    EXPECT_EQ(root.GetComponentsInChildren<Probe>(true).size(), 3u);
    // The search upwards starts at the component's own object, not at its parent. It finds the
    // probe even though A1 is inactive at this point through A.
    EXPECT_EQ(pa1.GetComponentInParent<Probe>(), &pa1);
    EXPECT_EQ(a1.GetComponentInParent<Transform>(), &a1.GetTransform());

    // By type: a sibling type of the same base is not the type asked for; the base matches either.
    Probe2& other = b.AddComponent<Probe2>();
    Probe& second = b.AddComponent<Probe>();
    EXPECT_EQ(b.GetComponent<Probe2>(), &other);
    EXPECT_EQ(b.GetComponents<Probe>(), (std::vector<Probe*>{&pb, &second}));
    // Asking for the base gives both derived types in the order they were added to the object, so
    // the Probe2 sits between the two Probes.
    EXPECT_EQ(b.GetComponents<ProbeBase>(), (std::vector<ProbeBase*>{&pb, &other, &second}));
    EXPECT_EQ(root.GetComponentInChildren<Probe2>(), &other);
}

// ---- Scene changes ----

TEST_F(Worlds, UnloadSceneSweepsAllButTheObjectsMarkedToSurvive)
{
    GameObject& manager = world.CreateObject("Manager");
    GameObject& managerChild = world.CreateObject("Part", &manager.GetTransform());
    GameObject& level = world.CreateObject("Level");
    GameObject& keptViaChild = world.CreateObject("Kept");
    GameObject& deep = world.CreateObject("Deep", &keptViaChild.GetTransform());
    GameObject& templ = world.CreateInertObject("Template");
    world.DontDestroyOnLoad(manager);
    // Survival is decided for whole trees. Marking the child keeps its root, because a child
    // cannot outlive the parent it hangs from; in the same way the manager's part stays without a
    // mark of its own.
    world.DontDestroyOnLoad(deep); // marks its root
    Ref<GameObject> managerRef = &manager, partRef = &managerChild, levelRef = &level,
                    keptRef = &keptViaChild, templRef = &templ;
    world.UnloadScene();
    EXPECT_TRUE(levelRef); // at the end of the frame
    world.Frame(kDt);
    EXPECT_TRUE(managerRef);
    EXPECT_TRUE(partRef);
    EXPECT_TRUE(keptRef);
    EXPECT_TRUE(templRef); // templates are not part of the scene
    EXPECT_FALSE(levelRef);
    EXPECT_TRUE(manager.SurvivesSceneChange());
    // The template survived too, yet it is missing here: inert objects are not listed among the
    // scene's roots.
    EXPECT_EQ(world.RootObjects(), (std::vector<GameObject*>{&manager, &keptViaChild}));
}

// ---- Time and physics steps ----

TEST_F(Worlds, ClocksAdvanceScaledAndUnscaledWithTheDeltaClamped)
{
    Time& time = world.GetTime();
    time.TimeScale = 0.5f;
    world.Frame(kDt);
    EXPECT_FLOAT_EQ(time.DeltaTime, kDt * 0.5f);
    EXPECT_FLOAT_EQ(time.UnscaledDeltaTime, kDt);
    // The limit applies before the time scale, so this frame adds a third of a second times 0.5,
    // about 0.167 s, to game time. The unscaled clock takes the full 2 s. After both frames the
    // scaled clock stands at (1/60 + 1/3) * 0.5 = 0.175 s.
    world.Frame(2.0f); // a long stall counts as at most a third of a second of game time
    EXPECT_FLOAT_EQ(time.DeltaTime, time.MaximumDeltaTime * 0.5f);
    EXPECT_NEAR(time.UnscaledTime, kDt + 2.0, 1e-6);
    EXPECT_NEAR(time.ScaledTime, (kDt + time.MaximumDeltaTime) * 0.5, 1e-6);
    EXPECT_EQ(time.FrameCount, 2);
}

struct StepCase
{
    const char* name;
    float timeScale;
    float fixedDeltaTime;
    // Equals timeScale / fixedDeltaTime until the limit on steps per frame is reached: 0.25 / 0.02
    // = 12.5.
    double expectedStepsPerSecond; // of real time, at 60 frames a second
};

class PhysicsSteps : public Worlds, public ::testing::WithParamInterface<StepCase>
{
};

TEST_P(PhysicsSteps, StepsPerRealSecondFollowTheRatioOfFixedStepToTimeScale)
{
    TypeRegistry::Instance().Add<StepCounter>();
    StepCounter& counter = world.CreateObject("Counter").AddComponent<StepCounter>();
    world.Frame(kDt); // Start
    world.GetTime().TimeScale = GetParam().timeScale;
    world.GetTime().FixedDeltaTime = GetParam().fixedDeltaTime;
    // Drops any steps of the warm-up frame from the count. The part of a step that frame left
    // owing is still carried, which can shift the total by one.
    counter.Steps = 0;
    for (int i = 0; i < 60 * 10; ++i)
        world.Frame(kDt);
    // The count covers ten seconds, so the tolerance of 0.11 a second allows about one step in
    // all, enough for a fraction left over at either end.
    EXPECT_NEAR(counter.Steps / 10.0, GetParam().expectedStepsPerSecond, 0.11);
}

// With a step of 0.001 a frame owes about 16.7 steps but runs 8, and 8 * 60 = 480. The cases
// scaled together keep the ratio of scale to step, so they keep the normal 50 steps.
INSTANTIATE_TEST_SUITE_P(Worlds, PhysicsSteps,
                         ::testing::Values(StepCase{"Normal", 1.0f, 0.02f, 50},
                                           StepCase{"SlowMotionScaledTogether", 0.2f, 0.004f, 50},
                                           StepCase{"QuarterSpeedScaledTogether", 0.25f, 0.005f, 50},
                                           StepCase{"SlowMotionUnscaledStep", 0.25f, 0.02f, 12.5},
                                           StepCase{"OneStepAFrame", 1.0f, 1.0f / 60.0f, 60},
                                           StepCase{"CappedAtEightAFrame", 1.0f, 0.001f, 480},
                                           StepCase{"FrozenTime", 0.0f, 0.02f, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Worlds, ChangingTimeScaleAndFixedStepTogetherNeitherBurstsNorStalls)
{
    TypeRegistry::Instance().Add<StepCounter>();
    StepCounter& counter = world.CreateObject("Counter").AddComponent<StepCounter>();
    Time& time = world.GetTime();
    time.FixedDeltaTime = 0.02f;
    world.Frame(kDt);
    std::vector<int> stepsPerFrame;
    for (int i = 0; i < 120; ++i)
    {
        // Slow motion for half a second of every second, as a slow-motion effect would switch it.
        const bool slow = (i / 30) % 2 == 1;
        // Both settings shrink by ten, so a frame owes 5/6 of a step either way. Only the leftover
        // is at risk: 0.015 s is three quarters of a 0.02 step but seven and a half steps of
        // 0.002. Carried as plain seconds it would burst at the switch to slow motion, so it has
        // to keep its share of a step.
        time.TimeScale = slow ? 0.1f : 1.0f;
        time.FixedDeltaTime = slow ? 0.002f : 0.02f;
        const int before = counter.Steps;
        world.Frame(kDt);
        stepsPerFrame.push_back(counter.Steps - before);
    }
    // 50 steps a real second throughout: 5 steps per 6 frames, never 2 in one frame, never 6 frames idle.
    EXPECT_EQ(counter.Steps, 100);
    EXPECT_LE(*std::max_element(stepsPerFrame.begin(), stepsPerFrame.end()), 1);
    // Slides a window of six frames over the run, including those that span a switch. Six frames
    // owe five steps; the check accepts four, which leaves room for rounding at the window's
    // edges.
    for (std::size_t i = 0; i + 6 <= stepsPerFrame.size(); ++i)
        EXPECT_GE(std::accumulate(stepsPerFrame.begin() + i, stepsPerFrame.begin() + i + 6, 0), 4) << i;
}

TEST_F(Worlds, FixedStepAdvancesFixedTimeAndFlagsTheStep)
{
    Time& time = world.GetTime();
    time.FixedDeltaTime = 0.01f;
    world.Frame(kDt); // 1.67 steps owed: one now, the rest carried
    EXPECT_NEAR(time.FixedTime, 0.01, 1e-9);
    // The 0.67 of a step carried over plus another 1.67 makes 2.33, so this frame runs two steps.
    // Three steps in all put the fixed clock at 0.03 s.
    world.Frame(kDt);
    EXPECT_NEAR(time.FixedTime, 0.03, 1e-9);
    EXPECT_FALSE(time.InFixedStep);
}

// ---- Random ----

TEST(RandomSource, SameSeedSameSequenceAndRangesHoldTheirEnds)
{
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i)
    {
        const std::uint32_t x = a.NextUInt();
        EXPECT_EQ(x, b.NextUInt());
        // One differing draw is enough to tell the seeds apart. The short circuit stops drawing
        // from c after that, which does no harm because c is not used again.
        differs = differs || x != c.NextUInt();
    }
    EXPECT_TRUE(differs);

    Random r(7);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 10000; ++i)
    {
        // Whole numbers exclude the upper end, so 5 is the highest value that can appear, while
        // the float version below may return both ends. An empty range such as (5, 5) gives its
        // lower bound.
        const int v = r.Range(3, 6); // [3, 6)
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 6);
        sawLow = sawLow || v == 3;
        sawHigh = sawHigh || v == 5;
        const float f = r.Range(-1.0f, 1.0f); // [-1, 1]
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    EXPECT_EQ(r.Range(5, 5), 5);
}
