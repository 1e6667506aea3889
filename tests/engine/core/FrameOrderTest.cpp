// The order of entry points through frames, for a small tree:
//
//     Root   [Probe, Probe2]        journal names "Root" and "Root#2"
//       Child  [Probe]              "Child"
//     Other  [Probe]                "Other"
//
// "|" in a journal marks the start of a World::Frame.

#include "tests/engine/core/Probe.h"

#include <gtest/gtest.h>

using namespace tether;
using namespace tether::test;

namespace
{
// Drives a World through whole frames and compares, line by line, what its probes wrote into the
// Journal with an exact expected list. Probes write a line for each entry point they receive, and
// Journal::On runs an action right after a given line is written, which is how a test interferes
// in the middle of a pass. The table cases share one path: build a Tree, settle it, run the case's
// act, compare. The Journal is static and outlives any World, so tests reset it around their work.
constexpr float kDt = 1.0f / 60.0f;

// The pointers are borrowed from the World and are not cleared when it destroys something, so a
// case must not follow one after its object or component has been swept.
struct Tree
{
    World world;
    GameObject* root = nullptr;
    GameObject* child = nullptr;
    GameObject* other = nullptr;
    Probe* rootProbe = nullptr;
    Probe2* root2 = nullptr;
    Probe* childProbe = nullptr;
    Probe* otherProbe = nullptr;

    Tree()
    {
        RegisterProbes();
        // Must come before the objects are made: AddComponent writes Awake and OnEnable at once,
        // and the first test reads exactly those lines.
        Journal::Reset();
        world.GetLog().SetQuiet(true);
        // A frame advances 1/60 s, so a 10 s step would need about 600 frames to come due.
        world.GetTime().FixedDeltaTime = 10.0f; // no physics steps unless a test asks for them
        // Creation order is also enable order here, and the expected lists rely on it: Root,
        // Root#2, Child, Other.
        root = &world.CreateObject("Root");
        rootProbe = &root->AddComponent<Probe>();
        root2 = &root->AddComponent<Probe2>();
        child = &world.CreateObject("Child", &root->GetTransform());
        childProbe = &child->AddComponent<Probe>();
        other = &world.CreateObject("Other");
        otherProbe = &other->AddComponent<Probe>();
    }
    // This body runs before the members are destroyed, so the lines written while the World is
    // torn down land in the journal after the reset. The teardown test reads them; otherwise the
    // next reset drops them.
    ~Tree() { Journal::Reset(); }

    void Frame()
    {
        // Written before the World runs, so whatever a case does between two frames shows up ahead
        // of the next mark.
        Journal::Lines().push_back("|");
        world.Frame(kDt);
    }
    // Runs the first frame (the Starts) and forgets what was written so far.
    void Settle()
    {
        Frame();
        Journal::Lines().clear();
    }
};

// The first four entries are the Update pass and the last four the LateUpdate pass. Cases slice it
// by position: begin() + 1 drops Root.Update, begin() + 4 is the border between the passes.
// Another probe in Tree would shift those slices. It must also stay above kFrameCases, which
// copies it during static initialization.
const Lines kAllUpdates = {"Root.Update",     "Root#2.Update",     "Child.Update",     "Other.Update",
                           "Root.LateUpdate", "Root#2.LateUpdate", "Child.LateUpdate", "Other.LateUpdate"};

// Joins the parts in order into one flat list, so an expectation can be written frame by frame
// while the comparison still sees a single sequence.
Lines Concat(std::initializer_list<Lines> parts)
{
    Lines all;
    for (const Lines& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}
} // namespace

// Awake and OnEnable come in pairs, one component at a time, because each AddComponent finishes
// both before the next is made. Start waits for the frame, and all four Starts precede the first
// Update.
TEST(FrameOrder, CreationAwakensAndEnablesAtOnceThenFirstFrameStartsInEnableOrder)
{
    Tree tree;
    EXPECT_EQ(Journal::Lines(), (Lines{"Root.Awake", "Root.OnEnable", "Root#2.Awake", "Root#2.OnEnable",
                                       "Child.Awake", "Child.OnEnable", "Other.Awake", "Other.OnEnable"}));
    Journal::Lines().clear();
    tree.Frame();
    EXPECT_EQ(Journal::Lines(),
              Concat({{"|", "Root.Start", "Root#2.Start", "Child.Start", "Other.Start"}, kAllUpdates}));
}

struct FrameCase
{
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    std::function<void(Tree&)> act; // runs after the first frame, with the journal cleared
    Lines expected;
};

// Test listings show the case's name, not the bytes of the struct.
void PrintTo(const FrameCase& frameCase, std::ostream* out)
{
    *out << frameCase.name;
}

class FrameOrderTable : public ::testing::TestWithParam<FrameCase>
{
};

TEST_P(FrameOrderTable, JournalMatches)
{
    // A fresh Tree for each case, so hooks and switches of one case act on no other's objects.
    Tree tree;
    tree.Settle();
    GetParam().act(tree);
    // Compares the whole journal while the Tree is still alive: an extra or misplaced line fails,
    // and teardown lines are not in it yet.
    EXPECT_EQ(Journal::Lines(), GetParam().expected);
}

// In the expected lists, lines ahead of a "|" were written between frames, and lines after the
// last update of a frame come from its closing sweep.
const FrameCase kFrameCases[] = {
    {"PlainFrameUpdatesThenLateUpdatesInCreationOrder", [](Tree& t) { t.Frame(); },
     Concat({{"|"}, kAllUpdates})},

    {"ComponentAddedDuringUpdateAwakensAtOnceAndStartsNextFrame",
     [](Tree& t)
     {
         // The hook fires once: the second frame writes Root.Update again but adds nothing.
         // Child#2 runs after Other in both passes, since its place follows when it was enabled
         // and not which object it sits on.
         Journal::On("Root.Update", [&t] { t.child->AddComponent<Probe2>(); });
         t.Frame();
         t.Frame();
     },
     Concat({{"|", "Root.Update", "Child#2.Awake", "Child#2.OnEnable", "Root#2.Update", "Child.Update",
              "Other.Update", "Root.LateUpdate", "Root#2.LateUpdate", "Child.LateUpdate", "Other.LateUpdate"},
             {"|", "Child#2.Start", "Root.Update", "Root#2.Update", "Child.Update", "Other.Update",
              "Child#2.Update", "Root.LateUpdate", "Root#2.LateUpdate", "Child.LateUpdate",
              "Other.LateUpdate", "Child#2.LateUpdate"}})},

    {"StartedComponentReenabledDuringUpdateRunsLaterInTheSamePass",
     [](Tree& t)
     {
         // Root#2 has started already, so enabling it again writes OnEnable but no second Start.
         // Its place comes after Root, which the pass has only just reached, so its Update still
         // runs in this frame.
         t.root2->SetEnabled(false);
         Journal::On("Root.Update", [&t] { t.root2->SetEnabled(true); });
         t.Frame();
     },
     Concat({{"Root#2.OnDisable", "|", "Root.Update", "Root#2.OnEnable"},
             Lines(kAllUpdates.begin() + 1, kAllUpdates.end())})},

    {"NeverStartedComponentEnabledMidFrameStartsNextFrame",
     [](Tree& t)
     {
         GameObject& late = t.world.CreateObject("Late");
         Probe& probe = late.AddComponent<Probe>();
         probe.SetEnabled(false);
         t.Frame(); // disabled: no Start
         // Other.LateUpdate is the last line of a plain frame. Late gets OnEnable there, but no
         // LateUpdate in that frame, because it has not started; Start and both passes come in the
         // third frame, each time after Other.
         Journal::On("Other.LateUpdate", [&probe] { probe.SetEnabled(true); });
         t.Frame();
         t.Frame();
     },
     Concat({{"Late.Awake", "Late.OnEnable", "Late.OnDisable", "|"},
             kAllUpdates,
             {"|"},
             kAllUpdates,
             {"Late.OnEnable", "|", "Late.Start"},
             Lines(kAllUpdates.begin(), kAllUpdates.begin() + 4),
             {"Late.Update"},
             Lines(kAllUpdates.begin() + 4, kAllUpdates.end()),
             {"Late.LateUpdate"}})},

    {"ComponentDisabledDuringUpdateMissesTheRestOfTheFrame",
     [](Tree& t)
     {
         // Child's turn has not come yet when Root switches it off, so it loses this frame's
         // Update as well as its LateUpdate.
         Journal::On("Root.Update", [&t] { t.childProbe->SetEnabled(false); });
         t.Frame();
     },
     {"|", "Root.Update", "Child.OnDisable", "Root#2.Update", "Other.Update", "Root.LateUpdate",
      "Root#2.LateUpdate", "Other.LateUpdate"}},

    {"DestroyMidFrameStillRunsThenSweepsChildrenFirstAtEndOfFrame",
     [](Tree& t)
     {
         // Destroy only queues the object: Root, Root#2 and Child finish both passes first. In the
         // sweep Child goes before its parent, and within Root both OnDisable calls precede both
         // OnDestroy calls.
         Journal::On("Root#2.Update", [&t] { t.world.Destroy(*t.root); });
         t.Frame();
         t.Frame();
     },
     Concat({{"|"},
             kAllUpdates,
             {"Child.OnDisable", "Child.OnDestroy", "Root.OnDisable", "Root#2.OnDisable", "Root.OnDestroy",
              "Root#2.OnDestroy"},
             {"|", "Other.Update", "Other.LateUpdate"}})},

    {"DestroyOfOneComponentLeavesTheRestOfItsObject",
     [](Tree& t)
     {
         // Destroy also takes a single component. Root's other probe and the child object keep
         // running in the next frame.
         Journal::On("Child.LateUpdate", [&t] { t.world.Destroy(*t.root2); });
         t.Frame();
         t.Frame();
     },
     Concat({{"|"},
             kAllUpdates,
             {"Root#2.OnDisable", "Root#2.OnDestroy"},
             {"|", "Root.Update", "Child.Update", "Other.Update", "Root.LateUpdate", "Child.LateUpdate",
              "Other.LateUpdate"}})},

    {"SwitchesAfterAnEarlierComponentWasSweptStillReachTheRightComponents",
     [](Tree& t)
     {
         t.world.Destroy(*t.root2);
         t.Frame(); // swept at the end of this frame: the later components move up in the lists
         // With Root#2 gone, Child has moved from third place to second and Other from fourth to
         // third. A switch that still used the old places would hit the wrong component or none.
         t.childProbe->SetEnabled(false);
         t.Frame();
         t.childProbe->SetEnabled(true);
         t.otherProbe->SetEnabled(false);
         t.Frame();
     },
     Concat({{"|"},
             kAllUpdates,
             {"Root#2.OnDisable", "Root#2.OnDestroy", "Child.OnDisable"},
             {"|", "Root.Update", "Other.Update", "Root.LateUpdate", "Other.LateUpdate"},
             {"Child.OnEnable", "Other.OnDisable"},
             {"|", "Root.Update", "Child.Update", "Root.LateUpdate", "Child.LateUpdate"}})},

    {"ComponentDisabledWhenTheListsCloseUpRunsInItsNewPlaceOnceEnabled",
     [](Tree& t)
     {
         // A disabled component keeps its place in the lists and has to be moved along with the
         // rest. Enabled again, Child runs between Root and Other.
         t.childProbe->SetEnabled(false);
         t.world.Destroy(*t.root2);
         t.Frame(); // Root#2 is swept and the lists close up while Child is disabled
         t.childProbe->SetEnabled(true);
         t.Frame();
     },
     {"Child.OnDisable", "|", "Root.Update", "Root#2.Update", "Other.Update", "Root.LateUpdate",
      "Root#2.LateUpdate", "Other.LateUpdate", "Root#2.OnDisable", "Root#2.OnDestroy", "Child.OnEnable", "|",
      "Root.Update", "Child.Update", "Other.Update", "Root.LateUpdate", "Child.LateUpdate",
      "Other.LateUpdate"}},

    {"DestroyImmediateDuringUpdateRemovesLaterComponentsAtOnce",
     [](Tree& t)
     {
         // In contrast to Destroy, Child's OnDisable and OnDestroy are written inside Root.Update,
         // before Root#2 gets its turn, and Child appears in neither pass.
         Journal::On("Root.Update", [&t] { t.world.DestroyImmediate(*t.child); });
         t.Frame();
     },
     {"|", "Root.Update", "Child.OnDisable", "Child.OnDestroy", "Root#2.Update", "Other.Update",
      "Root.LateUpdate", "Root#2.LateUpdate", "Other.LateUpdate"}},

    {"DestroyImmediateOfItsOwnObjectFromUpdateIsSafe",
     [](Tree& t)
     {
         // Root#2 removes the object it belongs to while its own Update is still on the call
         // stack. The pass must carry on with Other, and the LateUpdate pass then finds only
         // Other.
         Journal::On("Root#2.Update", [&t] { t.world.DestroyImmediate(*t.root); });
         t.Frame();
         t.Frame();
     },
     {"|", "Root.Update", "Root#2.Update", "Child.OnDisable", "Child.OnDestroy", "Root.OnDisable",
      "Root#2.OnDisable", "Root.OnDestroy", "Root#2.OnDestroy", "Other.Update", "Other.LateUpdate", "|",
      "Other.Update", "Other.LateUpdate"}},

    {"DestroyRequestedFromOnDestroyGoesInTheSameSweep",
     [](Tree& t)
     {
         // Other is queued while the sweep is already under way. The sweep has to pick up new
         // requests as it goes; otherwise Other would live on into another frame.
         Journal::On("Child.OnDestroy", [&t] { t.world.Destroy(*t.other); });
         t.world.Destroy(*t.child);
         t.Frame();
     },
     Concat(
         {{"|"}, kAllUpdates, {"Child.OnDisable", "Child.OnDestroy", "Other.OnDisable", "Other.OnDestroy"}})},

    {"DeactivationMidFrameDisablesTheSubtreeAndReactivationDoesNotStartAgain",
     [](Tree& t)
     {
         // Deactivation takes effect at once and goes parent first, the reverse of destruction.
         // Root#2 and Child miss their Updates, and on reactivation they get OnEnable without
         // another Start.
         Journal::On("Root.Update", [&t] { t.root->SetActive(false); });
         t.Frame();
         t.root->SetActive(true);
         t.Frame();
     },
     Concat({{"|", "Root.Update", "Root.OnDisable", "Root#2.OnDisable", "Child.OnDisable", "Other.Update",
              "Other.LateUpdate"},
             {"Root.OnEnable", "Root#2.OnEnable", "Child.OnEnable", "|"},
             kAllUpdates})},

    {"ObjectCreatedInsideInactiveParentAwakensOnlyWhenActivated",
     [](Tree& t)
     {
         t.root->SetActive(false);
         // Child is inactive through Root, so Hidden gets no Awake when its probe is added and
         // nothing during the frame. On activation the older probes get only OnEnable, while
         // Hidden gets Awake and then OnEnable.
         GameObject& hidden = t.world.CreateObject("Hidden", &t.child->GetTransform());
         hidden.AddComponent<Probe>();
         t.Frame();
         t.root->SetActive(true);
     },
     {"Root.OnDisable", "Root#2.OnDisable", "Child.OnDisable", "|", "Other.Update", "Other.LateUpdate",
      "Root.OnEnable", "Root#2.OnEnable", "Child.OnEnable", "Hidden.Awake", "Hidden.OnEnable"}},

    {"RestingFromUpdateSkipsOnlyUpdateUntilWokenAndOutlastsDisablingAndEnabling",
     [](Tree& t)
     {
         // Resting is kept per pass and apart from the enabled switch: Root#2 still writes
         // OnDisable, OnEnable and LateUpdate, and only its Update is missing until it is woken.
         t.root2->SetResting(Component::Pass::Update, true);
         t.root2->SetEnabled(false);
         t.root2->SetEnabled(true);
         t.Frame();
         t.root2->SetResting(Component::Pass::Update, false);
         t.Frame();
     },
     Concat({{"Root#2.OnDisable", "Root#2.OnEnable", "|", "Root.Update", "Child.Update", "Other.Update"},
             Lines(kAllUpdates.begin() + 4, kAllUpdates.end()),
             {"|"},
             kAllUpdates})},

    {"ComponentWokenDuringUpdateByAnEarlierOneRunsInItsPlaceInTheSamePass",
     [](Tree& t)
     {
         // Each sleeper is woken by a component that runs before it in the same pass, so neither
         // misses its turn and the journal equals that of a plain frame.
         t.childProbe->SetResting(Component::Pass::Update, true);
         t.otherProbe->SetResting(Component::Pass::LateUpdate, true);
         Journal::On("Root#2.Update", [&t] { t.childProbe->SetResting(Component::Pass::Update, false); });
         Journal::On("Root.LateUpdate",
                     [&t] { t.otherProbe->SetResting(Component::Pass::LateUpdate, false); });
         t.Frame();
     },
     Concat({{"|"}, kAllUpdates})},

    {"ComponentRestingFromItsOwnUpdateFinishesTheFrameAndIsSkippedFromTheNext",
     [](Tree& t)
     {
         // Root.Update is already written when the rest begins, and its LateUpdate is not
         // affected. The next frame lacks just the first entry, hence begin() + 1.
         Journal::On("Root.Update", [&t] { t.rootProbe->SetResting(Component::Pass::Update, true); });
         t.Frame();
         t.Frame();
     },
     Concat({{"|"}, kAllUpdates, {"|"}, Lines(kAllUpdates.begin() + 1, kAllUpdates.end())})},

    {"ComponentRestingBeforeItsFirstFrameStartsAndCopiesRestAsTheirSourceDoes",
     [](Tree& t)
     {
         GameObject& late = t.world.CreateObject("Late");
         late.AddComponent<Probe>().SetResting(Component::Pass::Update, true);
         t.Frame();
         // The copy takes over the rest from Update and is then told to rest from LateUpdate too;
         // its source keeps running LateUpdate.
         t.world.Instantiate(late).GetComponent<Probe>()->SetResting(Component::Pass::LateUpdate, true);
         // Also drops the source's own Start, so the one Late.Start expected below is the copy's,
         // and both Late.LateUpdate lines are the source's.
         Journal::Lines().clear();
         t.Frame();
         t.Frame();
     },
     // The copy (also "Late") starts in the first of these frames, then runs neither pass.
     Concat(
         {{"|", "Late.Start"}, kAllUpdates, {"Late.LateUpdate"}, {"|"}, kAllUpdates, {"Late.LateUpdate"}})},
};

INSTANTIATE_TEST_SUITE_P(FrameOrder, FrameOrderTable, ::testing::ValuesIn(kFrameCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The fixed step of a frame comes before its Starts. In the first frame nothing has started, so no
// FixedUpdate is written; in the second all four come ahead of the Updates.
TEST(FrameOrder, FixedUpdateRunsBeforeStartAndUpdateButOnlyForStartedComponents)
{
    Tree tree;
    tree.world.GetTime().FixedDeltaTime = kDt; // one physics step a frame
    Journal::Lines().clear();
    tree.Frame();
    tree.Frame();
    const Lines fixed = {"Root.FixedUpdate", "Root#2.FixedUpdate", "Child.FixedUpdate", "Other.FixedUpdate"};
    EXPECT_EQ(Journal::Lines(), Concat({{"|", "Root.Start", "Root#2.Start", "Child.Start", "Other.Start"},
                                        kAllUpdates,
                                        {"|"},
                                        fixed,
                                        kAllUpdates}));
}

TEST(FrameOrder, UpdatesKeepCreationOrderWhileGapsLeftByDestroyedComponentsAccumulateAndClose)
{
    // Twelve objects: the lists close up only once enough of them is empty, so the first frames run past
    // gaps, and later ones over moved positions.
    RegisterProbes();
    Journal::Reset();
    World world;
    world.GetTime().FixedDeltaTime = 10.0f;
    std::vector<GameObject*> objects;
    for (int i = 0; i < 12; ++i)
    {
        objects.push_back(&world.CreateObject("P" + std::to_string(i)));
        objects.back()->AddComponent<Probe>();
    }
    world.Frame(kDt);
    // Runs one frame and returns the object numbers in the order of their Updates, so each check
    // below is one short string.
    const auto updates = [&]
    {
        Journal::Lines().clear();
        world.Frame(kDt);
        std::string order;
        // The dot in the suffix keeps LateUpdate lines out. Dropping the leading P and the 7
        // characters of ".Update" leaves the number: "P10.Update" has 10 characters, so substr(1,
        // 2) gives "10".
        for (const std::string& line : Journal::Lines())
            if (line.ends_with(".Update"))
                order += line.substr(1, line.size() - 8) + " ";
        return order;
    };
    // Destroyed between frames, yet 3 is still in the next result, because the sweep comes at the
    // end of that frame. The same holds for 1 and 5 below.
    world.Destroy(*objects[3]);
    EXPECT_EQ(updates(), "0 1 2 3 4 5 6 7 8 9 10 11 ");
    objects[8]->GetComponent<Probe>()->SetEnabled(false);
    EXPECT_EQ(updates(), "0 1 2 4 5 6 7 9 10 11 ");
    world.Destroy(*objects[1]);
    world.Destroy(*objects[5]);
    // Switched on again with 3 already gone and 1 and 5 queued, 8 must return between 7 and 9 and
    // not at the end.
    objects[8]->GetComponent<Probe>()->SetEnabled(true);
    EXPECT_EQ(updates(), "0 1 2 4 5 6 7 8 9 10 11 ");
    objects[10]->GetComponent<Probe>()->SetEnabled(false);
    EXPECT_EQ(updates(), "0 2 4 6 7 8 9 11 ");
    // By now 1, 3 and 5 are gone. Switching one component on and another off shows that both are
    // still found at their current places.
    objects[10]->GetComponent<Probe>()->SetEnabled(true);
    objects[0]->GetComponent<Probe>()->SetEnabled(false);
    EXPECT_EQ(updates(), "2 4 6 7 8 9 10 11 ");
    Journal::Reset();
}

TEST(FrameOrder, ApplicationQuitReachesEveryEnabledComponentOnActiveObjects)
{
    Tree tree;
    tree.Settle();
    tree.root2->SetEnabled(false);
    tree.other->SetActive(false);
    // Quitting asks only for enabled and active, not for started: Fresh is told although it never
    // had a Start, while Root#2 (disabled) and Other (inactive) are left out.
    GameObject& fresh = tree.world.CreateObject("Fresh"); // never had a frame
    fresh.AddComponent<Probe>();
    Journal::Lines().clear();
    tree.world.ApplicationQuit();
    EXPECT_EQ(Journal::Lines(),
              (Lines{"Root.OnApplicationQuit", "Child.OnApplicationQuit", "Fresh.OnApplicationQuit"}));
}

TEST(FrameOrder, WorldTeardownDisablesAndDestroysEveryObjectOnceChildrenFirst)
{
    {
        Tree tree;
        tree.Settle();
        // The pending request must not lead to a second round: Child gets one OnDisable and one
        // OnDestroy, ahead of Root's.
        tree.world.Destroy(*tree.child); // still pending when the World goes
    }                                    // ~Tree clears the journal before its World (a member) is torn down
    EXPECT_EQ(Journal::Lines(),
              (Lines{"Child.OnDisable", "Child.OnDestroy", "Root.OnDisable", "Root#2.OnDisable",
                     "Root.OnDestroy", "Root#2.OnDestroy", "Other.OnDisable", "Other.OnDestroy"}));
    Journal::Reset();
}
