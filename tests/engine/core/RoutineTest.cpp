// Staged routines (each awaitable, children, ending with the owner) and named delayed calls.
// Routines write "R..." lines into the journal next to their owner probe's entry points, so that a
// journal shows where in the frame each step ran. "|" marks the start of a frame.

#include "tests/engine/core/Probe.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tether;
using namespace tether::test;

namespace
{
// The frame counts in the tests follow from this step: 0.05 s is 3 frames and 0.1 s is 6 at normal
// speed.
constexpr float kDt = 1.0f / 60.0f;

void Write(const char* line)
{
    Journal::Lines().push_back(line);
}

// The routines' own lines ("R..." and "C..."), without the probes' entry points.
Lines RoutineLines()
{
    Lines lines;
    // The first letter is enough to sort the lines: entry points start with an object name such as
    // "Owner" or "Other", and the frame mark "|" is dropped too.
    for (const std::string& line : Journal::Lines())
        if (line[0] == 'R' || line[0] == 'C')
            lines.push_back(line);
    return lines;
}

// Gives each test a world with a probe on "Owner" and a bare second object, both past their first
// frame, and an empty journal.
struct Routines : ::testing::Test
{
    World world;
    GameObject* owner = nullptr;
    Probe* probe = nullptr;
    GameObject* other = nullptr;

    Routines()
    {
        RegisterProbes();
        Journal::Reset();
        world.GetLog().SetQuiet(true);
        // A fixed step of 10 s is longer than any test here runs, which keeps FixedUpdate lines
        // out of the expected journals.
        world.GetTime().FixedDeltaTime = 10.0f;
        owner = &world.CreateObject("Owner");
        probe = &owner->AddComponent<Probe>();
        other = &world.CreateObject("Other");
        // This frame uses up the probe's Start, and the Reset after it drops the lines of
        // creation, so a test sees only what it causes itself.
        world.Frame(kDt);
        Journal::Reset();
    }
    // Attached actions capture the fixture and sit in a static map. This body runs before the
    // members are destroyed, so no action is left to run while world is torn down.
    ~Routines() override { Journal::Reset(); }

    void Frame()
    {
        Write("|");
        world.Frame(kDt);
    }
    // Frames until the journal holds line, at most limit; -1 when it never came.
    int FramesUntil(const std::string& line, int limit)
    {
        for (int frame = 1; frame <= limit; ++frame)
        {
            world.Frame(kDt);
            // The whole journal is searched, so a line left over from earlier would count as found
            // after one frame. Reset the journal before waiting for the same line again.
            if (std::find(Journal::Lines().begin(), Journal::Lines().end(), line) != Journal::Lines().end())
                return frame;
        }
        return -1;
    }
};

// The reference is taken by value, so it lives in the coroutine across the wait. Whether it still
// holds on resuming tells if the sweep of destroyed objects has already happened.
Routine AwaitEndOfFrame(Ref<GameObject> watched = {})
{
    Write("R0");
    co_await EndOfFrame();
    Write(watched ? "R1, watched object still there" : "R1");
}

Routine AwaitNextFrame()
{
    Write("R0");
    co_await NextFrame();
    Write("R1");
    co_await NextFrame();
    Write("R2");
}

Routine AwaitSeconds(double seconds)
{
    co_await Seconds(seconds);
    Write("R1");
}

Routine AwaitRealSeconds(double seconds)
{
    co_await RealSeconds(seconds);
    Write("R1");
}

// The pointer is kept across the wait without copying the text, so callers pass string literals.
Routine AwaitSecondsThenWrite(double seconds, bool real, const char* line)
{
    if (real)
        co_await RealSeconds(seconds);
    else
        co_await Seconds(seconds);
    Write(line);
}

Routine ChildWaitingAFrame()
{
    Write("C0");
    co_await NextFrame();
    Write("C1");
}

Routine ChildFinishingAtOnce()
{
    Write("C0");
    co_return;
}

// The child is passed as a function and called only here, so its first line comes after R0. R1
// marks the child's end, and R2 shows that the parent can still wait for itself afterwards.
Routine Parent(Routine (*child)())
{
    Write("R0");
    co_await child();
    Write("R1");
    co_await NextFrame();
    Write("R2");
}

// The owner dies in the middle of the first step. The reference to it is not used after
// DestroyImmediate, and R1 would show that the routine had outlived its owner.
Routine DestroysItsOwner(World& world, GameObject& owner)
{
    Write("R0");
    world.DestroyImmediate(owner);
    Write("R0 after destroy"); // the current step runs to its end
    co_await NextFrame();
    Write("R1");
}

// The throw comes after a wait, so it happens while the World is running a frame and not inside
// StartRoutine.
Routine ThrowsAfterAFrame()
{
    Write("C0");
    co_await NextFrame();
    throw std::runtime_error("templates/Broken.json: malformed JSON");
}

Routine ThrowsAtOnce()
{
    Write("C0");
    throw std::runtime_error("templates/Broken.json: malformed JSON");
    // Never reached, but it makes this function a coroutine. Without it the body would be an
    // ordinary function that throws before any Routine exists.
    co_return;
}

Routine DeactivatesItsOwner(GameObject& owner)
{
    Write("R0");
    owner.SetActive(false);
    co_await NextFrame();
    Write("R1");
}
} // namespace

TEST_F(Routines, FirstStepRunsInsideStartRoutineAndEndOfFrameResumesAfterTheSweep)
{
    // The other object is marked for destruction during Update. The plain "R1" expected below
    // means the reference was already empty on resuming, so the sweep came first.
    Journal::On("Owner.Update", [this] { world.Destroy(*other); });
    probe->StartRoutine(AwaitEndOfFrame(other));
    Frame();
    EXPECT_EQ(Journal::Lines(), (Lines{"R0", "|", "Owner.Update", "Owner.LateUpdate", "R1"}));
}

TEST_F(Routines, NextFrameResumesAfterTheNextFramesUpdatesBeforeLateUpdate)
{
    // Starting from inside Update puts R0 in the first frame. The routines resumed later in that
    // same frame must leave this one alone, so R1 belongs to the second frame and R2 to the third.
    Journal::On("Owner.Update", [this] { probe->StartRoutine(AwaitNextFrame()); });
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(Journal::Lines(), (Lines{"|", "Owner.Update", "R0", "Owner.LateUpdate", //
                                       "|", "Owner.Update", "R1", "Owner.LateUpdate", //
                                       "|", "Owner.Update", "R2", "Owner.LateUpdate"}));
}

TEST_F(Routines, SecondsCountScaledTimeAndRealSecondsIgnoreTheTimeScale)
{
    // 0.1 s at half speed is 12 frames of 1/60 s.
    world.GetTime().TimeScale = 0.5f;
    probe->StartRoutine(AwaitSeconds(0.1));
    EXPECT_EQ(FramesUntil("R1", 100), 12);

    // Also forgets the R1 of the first wait, which FramesUntil would otherwise find at once.
    Journal::Reset();
    world.GetTime().TimeScale = 0.0f;
    probe->StartRoutine(AwaitSeconds(0.1));
    EXPECT_EQ(FramesUntil("R1", 100), -1); // frozen game time never gets there

    Journal::Reset();
    probe->StartRoutine(AwaitRealSeconds(0.1));
    EXPECT_EQ(FramesUntil("R1", 100), 6);
}

// Frames in which nothing is due pass without a look at the routines; each wait still ends in its own
// frame, whichever order the waits began in and however many frames pass quietly in between.
TEST_F(Routines, WaitsOfEveryKindEndInTheirFrameAcrossQuietFrames)
{
    // A frame adds 1/120 s of scaled time and 1/60 s of real time, so the waits last 0.1 * 120 =
    // 12, 0.05 * 60 = 3 and 0.05 * 120 = 6 frames. They are started in an order that differs from
    // the order in which they end.
    world.GetTime().TimeScale = 0.5f; // scaled seconds run at half the real ones
    probe->StartRoutine(AwaitSecondsThenWrite(0.1, false, "R scaled 0.1"));   // frame 12
    probe->StartRoutine(AwaitSecondsThenWrite(0.05, true, "R real 0.05"));    // frame 3
    probe->StartRoutine(AwaitSecondsThenWrite(0.05, false, "R scaled 0.05")); // frame 6
    std::vector<std::pair<std::string, int>> seen;
    for (int frame = 1; frame <= 14; ++frame)
    {
        // Emptying the journal each time lets the lines found after the frame be credited to that
        // frame alone. It clears actions too, so the one for frame 9 is attached after it.
        Journal::Reset();
        if (frame == 9) // a new wait among the old ones: R0 at once, R1 at this frame's end
            Journal::On("Owner.Update", [this] { probe->StartRoutine(AwaitEndOfFrame()); });
        world.Frame(kDt);
        for (const std::string& line : RoutineLines())
            seen.emplace_back(line, frame);
    }
    EXPECT_EQ(seen,
              (std::vector<std::pair<std::string, int>>{
                  {"R real 0.05", 3}, {"R scaled 0.05", 6}, {"R0", 9}, {"R1", 9}, {"R scaled 0.1", 12}}));
}

TEST_F(Routines, ZeroSecondsStillWaitsForTheNextFrame)
{
    // Unlike a child that finishes at once, a wait of zero length still suspends: nothing is
    // written inside StartRoutine, and R1 comes with the first frame.
    probe->StartRoutine(AwaitSeconds(0.0));
    EXPECT_TRUE(Journal::Lines().empty());
    EXPECT_EQ(FramesUntil("R1", 3), 1);
}

TEST_F(Routines, ParentResumesInTheSameStepItsChildFinishes)
{
    // C1 and R1 stand next to each other in one frame: the child's end resumes the parent
    // directly, at no cost of a frame. The parent's own NextFrame then counts from there, which
    // puts R2 in the second frame.
    probe->StartRoutine(Parent(&ChildWaitingAFrame));
    Frame();
    Frame();
    EXPECT_EQ(Journal::Lines(), (Lines{"R0", "C0",                                          //
                                       "|", "Owner.Update", "C1", "R1", "Owner.LateUpdate", //
                                       "|", "Owner.Update", "R2", "Owner.LateUpdate"}));
}

TEST_F(Routines, ChildThatFinishesAtOnceLetsTheParentGoOnWithoutWaiting)
{
    probe->StartRoutine(Parent(&ChildFinishingAtOnce));
    // No frame has run yet, so all three lines were written inside StartRoutine. R2 is missing
    // because the parent now waits for a frame of its own.
    EXPECT_EQ(Journal::Lines(), (Lines{"R0", "C0", "R1"}));
}

// A routine that throws (an asset failing to load inside it) ends, and the error reaches whoever runs the
// frame, through a parent awaiting it too; the World goes on working after it.
TEST_F(Routines, AThrowingRoutineEndsAndItsErrorReachesTheFramesCaller)
{
    // A child throwing in a later frame, and one throwing in its first step, inside its parent's step.
    probe->StartRoutine(Parent(&ThrowsAfterAFrame));
    EXPECT_THROW(
        {
            try
            {
                // EXPECT_THROW checks only the type, so the message is compared in the inner
                // handler and the exception thrown on to the outer check.
                Frame();
            }
            catch (const std::runtime_error& error)
            {
                EXPECT_STREQ(error.what(), "templates/Broken.json: malformed JSON");
                throw;
            }
        },
        std::runtime_error);
    // The first step runs inside StartRoutine, so here the error reaches the caller of
    // StartRoutine and not the caller of a frame.
    EXPECT_THROW(probe->StartRoutine(Parent(&ThrowsAtOnce)), std::runtime_error);
    EXPECT_EQ(RoutineLines(), (Lines{"R0", "C0", "R0", "C0"})); // no parent went on past its child
    Journal::Reset();
    probe->StartRoutine(AwaitNextFrame());
    EXPECT_NO_THROW(Frame());
    EXPECT_NO_THROW(Frame());
    EXPECT_EQ(RoutineLines(), (Lines{"R0", "R1", "R2"}));
}

TEST_F(Routines, StoppingAParentEndsItsChild)
{
    const RoutineId id = probe->StartRoutine(Parent(&ChildWaitingAFrame));
    ASSERT_TRUE(world.IsRoutineRunning(id));
    probe->StopRoutine(id);
    EXPECT_FALSE(world.IsRoutineRunning(id));
    // Left alone, the routine would be done after two frames, so three are enough to show that
    // neither child nor parent resumes.
    for (int i = 0; i < 3; ++i)
        world.Frame(kDt);
    EXPECT_EQ(RoutineLines(), (Lines{"R0", "C0"}));
}

// One way to end, or not to end, a waiting routine, with the lines the routine is expected to
// write in all.
struct EndCase
{
    // Becomes part of the test's name, so it has to be unique in the table and made of letters and
    // digits.
    const char* name;
    std::function<void(World&, GameObject& owner, Probe& probe)> end; // before the first frame
    Lines expected;
};

class RoutineEnd : public Routines, public ::testing::WithParamInterface<EndCase>
{
};

TEST_P(RoutineEnd, RoutineResumesOnlyWhileItsOwnerObjectLives)
{
    const RoutineId id = probe->StartRoutine(Parent(&ChildWaitingAFrame));
    // By now R0 and C0 are written and the child waits for the next frame.
    GetParam().end(world, *owner, *probe);
    for (int i = 0; i < 3; ++i)
        world.Frame(kDt);
    EXPECT_EQ(RoutineLines(), GetParam().expected);
    // Holds in each case, also where the routine ran to its end: a finished routine no longer
    // counts as running.
    EXPECT_FALSE(world.IsRoutineRunning(id));
}

// Both lines are written inside StartRoutine, before the case acts, so even a routine that never
// resumes has them.
const Lines kNeverResumed = {"R0", "C0"};
const Lines kResumedInFirstFrame = {"R0", "C0", "C1", "R1"}; // a pending Destroy still runs that frame
const Lines kRanToItsEnd = {"R0", "C0", "C1", "R1", "R2"};

// Deactivation ends the routine for good, whether it comes from the object or from a parent, and
// reactivating does not bring it back. Destroy waits for the sweep at the end of the frame, so the
// routine gets one more step, C1 and R1, and loses R2. DestroyImmediate leaves no such step.
// Disabling only the component does not touch the routine.
INSTANTIATE_TEST_SUITE_P(
    Routines, RoutineEnd,
    ::testing::Values(EndCase{"OwnerDeactivated", [](World&, GameObject& o, Probe&) { o.SetActive(false); },
                              kNeverResumed},
                      EndCase{"OwnerDeactivatedAndReactivated",
                              [](World&, GameObject& o, Probe&)
                              {
                                  o.SetActive(false);
                                  o.SetActive(true);
                              },
                              kNeverResumed},
                      EndCase{"ParentDeactivated",
                              [](World& w, GameObject& o, Probe&)
                              {
                                  GameObject& parent = w.CreateObject("Parent");
                                  o.GetTransform().SetParent(&parent.GetTransform());
                                  parent.SetActive(false);
                              },
                              kNeverResumed},
                      EndCase{"OwnerDestroyed", [](World& w, GameObject& o, Probe&) { w.Destroy(o); },
                              kResumedInFirstFrame},
                      EndCase{"OwnerDestroyedImmediately",
                              [](World& w, GameObject& o, Probe&) { w.DestroyImmediate(o); }, kNeverResumed},
                      EndCase{"OwnerComponentDestroyed",
                              [](World& w, GameObject&, Probe& p) { w.Destroy(p); }, kResumedInFirstFrame},
                      EndCase{"OwnerComponentDisabledOnly",
                              [](World&, GameObject&, Probe& p) { p.SetEnabled(false); }, kRanToItsEnd}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Routines, EndOfFrameRoutineOfAnObjectDestroyedThisFrameNeverResumes)
{
    // The opposite of the cases with NextFrame, which still get their step in the frame of the
    // Destroy: this wait ends after the sweep, and the sweep has already taken the owner.
    probe->StartRoutine(AwaitEndOfFrame());
    world.Destroy(*owner);
    world.Frame(kDt);
    EXPECT_EQ(Journal::Lines(),
              (Lines{"R0", "Owner.Update", "Owner.LateUpdate", "Owner.OnDisable", "Owner.OnDestroy"}));
}

TEST_F(Routines, RoutineThatDestroysOrDeactivatesItsOwnerFinishesItsStepAndNeverResumes)
{
    probe->StartRoutine(DestroysItsOwner(world, *owner));
    for (int i = 0; i < 2; ++i)
        world.Frame(kDt);
    // OnDisable and OnDestroy stand between the routine's two lines, so they run inside
    // DestroyImmediate, and no Owner.Update follows in the two frames.
    EXPECT_EQ(Journal::Lines(), (Lines{"R0", "Owner.OnDisable", "Owner.OnDestroy", "R0 after destroy"}));

    Journal::Reset();
    Probe& second = other->AddComponent<Probe>();
    second.StartRoutine(DeactivatesItsOwner(*other));
    for (int i = 0; i < 2; ++i)
        world.Frame(kDt);
    // Activating the object again must not revive the routine. Only R1 is counted, because the
    // second probe's own entry points are in the journal as well.
    other->SetActive(true);
    world.Frame(kDt);
    EXPECT_EQ(std::count(Journal::Lines().begin(), Journal::Lines().end(), "R1"), 0);
}

TEST_F(Routines, RoutineStartedOnAnInactiveObjectNeverRuns)
{
    owner->SetActive(false);
    // The first step is not run either, and the returned id tests false, so a caller can tell that
    // nothing was started.
    const RoutineId id = probe->StartRoutine(AwaitNextFrame());
    EXPECT_FALSE(id);
    owner->SetActive(true);
    world.Frame(kDt);
    EXPECT_EQ(std::count(Journal::Lines().begin(), Journal::Lines().end(), "R0"), 0);
}

// ---- Delayed calls ----

TEST_F(Routines, InvokeFiresAfterScaledSeconds)
{
    world.GetTime().TimeScale = 0.5f;
    probe->Invoke("Ping", 0.1f); // 12 frames at half speed
    EXPECT_TRUE(probe->IsInvoking("Ping"));
    EXPECT_EQ(FramesUntil("Owner.Ping", 100), 12);
    EXPECT_EQ(probe->Pings, 1);
    EXPECT_FALSE(probe->IsInvoking("Ping"));
}

TEST_F(Routines, InvokeFiresAfterUpdateAndBeforeLateUpdate)
{
    // A delay of zero does not fire inside Invoke. The call waits for the frame's delayed calls,
    // between Update and LateUpdate.
    probe->Invoke("Ping", 0.0f);
    Frame();
    EXPECT_EQ(Journal::Lines(), (Lines{"|", "Owner.Update", "Owner.Ping", "Owner.LateUpdate"}));
}

TEST_F(Routines, CancelInvokeStopsOnlyThatNameOfThatComponent)
{
    // The twin has the same method pending with the same delay, so cancelling by name alone,
    // without regard to the component, would lose its call too. All of the calls are due in frame
    // 3, well within the five frames.
    Probe& twin = other->AddComponent<Probe>();
    probe->Invoke("Ping", 0.05f);
    probe->Invoke("Pong", 0.05f);
    twin.Invoke("Ping", 0.05f);
    probe->CancelInvoke("Ping");
    for (int i = 0; i < 5; ++i)
        world.Frame(kDt);
    EXPECT_EQ(probe->Pings, 0);
    EXPECT_EQ(twin.Pings, 1);
    EXPECT_EQ(std::count(Journal::Lines().begin(), Journal::Lines().end(), "Owner.Pong"), 1);
}

TEST_F(Routines, InvokeRepeatingFiresAtOnceThenEveryIntervalUntilCancelled)
{
    probe->InvokeRepeating("Ping", 0.0f, 0.05f);
    EXPECT_EQ(probe->Pings, 1); // the first firing runs inside the call
    // 0.05 s beats on 1/60 s frames: due at 0.05, 0.10, 0.15, fired in frames 3, 6 and 9.
    for (int i = 0; i < 9; ++i)
        world.Frame(kDt);
    // One firing inside the call and three on the beats.
    EXPECT_EQ(probe->Pings, 4);
    probe->CancelInvoke("Ping");
    // Ten more frames would cover three more beats, at 0.20, 0.25 and 0.30 s, if the cancel had
    // not worked.
    for (int i = 0; i < 10; ++i)
        world.Frame(kDt);
    EXPECT_EQ(probe->Pings, 4);
    EXPECT_FALSE(probe->IsInvoking("Ping"));
}

TEST_F(Routines, InvokeRepeatingFiresOncePerFrameAndHoldsAtTimeScaleZero)
{
    probe->InvokeRepeating("Ping", 0.0f, 0.001f); // far shorter than a frame
    world.Frame(kDt);
    world.Frame(kDt);
    // One firing inside the call and one in each of the two frames, although about 16 beats pass
    // in a frame of 16.7 ms.
    EXPECT_EQ(probe->Pings, 3); // missed beats are skipped, not fired together
    world.GetTime().TimeScale = 0.0f;
    for (int i = 0; i < 5; ++i)
        world.Frame(kDt);
    EXPECT_EQ(probe->Pings, 3);
    // With the time scale at zero no beat comes due, but the call stays pending.
    EXPECT_TRUE(probe->IsInvoking("Ping"));
}

TEST_F(Routines, InvokeRepeatingWithADelayWaitsForIt)
{
    // With a delay above zero nothing fires inside the call. The interval of 1 s is much longer
    // than the delay, so a firing in frame 3 can only come from the delay.
    probe->InvokeRepeating("Ping", 0.05f, 1.0f);
    EXPECT_EQ(probe->Pings, 0);
    EXPECT_EQ(FramesUntil("Owner.Ping", 100), 3);
}

TEST_F(Routines, CallDueThisFrameCanCancelAnotherDueThisFrame)
{
    probe->Invoke("Ping", 0.0f);
    probe->Invoke("Pong", 0.0f);
    // Ping was requested first and fires first, so Pong is cancelled while the same round of due
    // calls is under way. The second frame shows that it was not merely put off.
    Journal::On("Owner.Ping", [this] { probe->CancelInvoke("Pong"); });
    world.Frame(kDt);
    world.Frame(kDt);
    EXPECT_EQ(std::count(Journal::Lines().begin(), Journal::Lines().end(), "Owner.Pong"), 0);
}

TEST_F(Routines, CallsOfTheSameDueTimeFireInRequestOrderAndOneRequestedWhileFiringWaits)
{
    probe->Invoke("Pong", 0.0f);
    probe->Invoke("Ping", 0.0f);
    // The Pong requested here is due at once, yet it must not join the round being fired. It
    // appears in the second frame, which also keeps a method that requests itself from looping
    // within one frame.
    Journal::On("Owner.Ping", [this] { probe->Invoke("Pong", 0.0f); });
    Frame();
    Frame();
    EXPECT_EQ(Journal::Lines(), (Lines{"|", "Owner.Update", "Owner.Pong", "Owner.Ping", "Owner.LateUpdate", //
                                       "|", "Owner.Update", "Owner.Pong", "Owner.LateUpdate"}));
}

TEST_F(Routines, DeactivatingTheOwnerCancelsItsDelayedCalls)
{
    // Due in the second frame. Deactivation drops the call at once, and activating the owner again
    // does not restore it.
    probe->Invoke("Ping", 0.02f);
    owner->SetActive(false);
    EXPECT_FALSE(probe->IsInvoking("Ping"));
    owner->SetActive(true);
    for (int i = 0; i < 5; ++i)
        world.Frame(kDt);
    EXPECT_EQ(probe->Pings, 0);
}

TEST_F(Routines, InvokeOfAnUndescribedMethodLogsAWarning)
{
    probe->Invoke("NoSuchMethod", 0.0f);
    world.Frame(kDt);
    // Stops the test on an empty log, where back() would be undefined.
    ASSERT_FALSE(world.GetLog().Lines().empty());
    EXPECT_EQ(world.GetLog().Lines().back(),
              "[warning] Invoke: Probe has no described method \"NoSuchMethod\"");
}
