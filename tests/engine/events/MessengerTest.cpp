// The messenger: typed channels by name, registration order, snapshot broadcasts, one-registration
// removal, and signature mismatches as errors.

#include "engine/events/Messenger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tether;

namespace lobby
{
// The enum lives in a named namespace because the mismatch tests look for its qualified name,
// lobby::State, in the error text.
enum class State
{
    Menu,
    Gameplay
};
} // namespace lobby

namespace
{
using lobby::State;

// Each listener borrows the test's one list instead of keeping its own, so the order of calls
// across listeners can be read from it. The list must outlive the broadcasts.
struct Listener
{
    std::vector<std::string>* calls = nullptr;
    std::string name;
    // Writes the name and the two values as digits, the new state first: going from Menu to
    // Gameplay, listener b writes "b:10". Swapped arguments would show as "b:01".
    void OnState(State next, State previous)
    {
        calls->push_back(name + ":" + std::to_string(static_cast<int>(next)) +
                         std::to_string(static_cast<int>(previous)));
    }
    void OnPing() { calls->push_back(name); }
};

struct Messages : ::testing::Test
{
    Messenger messenger;
    std::vector<std::string> calls;
    Listener a{&calls, "a"}, b{&calls, "b"}, c{&calls, "c"};
};
} // namespace

TEST_F(Messages, BroadcastCallsListenersInRegistrationOrderWithTheArguments)
{
    // b is registered before a, so an order by name would fail the check. c listens on another
    // name and must stay silent.
    messenger.Add<State, State>("PostGameStateChange", &b, &Listener::OnState);
    messenger.Add<State, State>("PostGameStateChange", &a, &Listener::OnState);
    messenger.Add<State, State>("PreGameStateChange", &c, &Listener::OnState);
    messenger.Broadcast<State, State>("PostGameStateChange", State::Gameplay, State::Menu);
    EXPECT_EQ(calls, (std::vector<std::string>{"b:10", "a:10"}));
}

TEST_F(Messages, BroadcastWithoutListenersIsDroppedWhateverItsArguments)
{
    // An unused name has no signature yet, so there is nothing for the int to disagree with. The
    // same holds for the Remove below, whose int does not match OnPing's empty parameter list.
    EXPECT_NO_THROW(messenger.Broadcast<int>("Nobody", 3));
    EXPECT_NO_THROW(messenger.Broadcast("Nobody"));
    EXPECT_NO_THROW(messenger.Remove<int>("Nobody", &a, &Listener::OnPing)); // nothing to remove
    EXPECT_EQ(messenger.ListenerCount("Nobody"), 0);
}

TEST_F(Messages, ListenersChangedDuringABroadcastTakeEffectFromTheNextOne)
{
    // a removes c and adds b; c is still called this time (the list was taken when it began), b is not.
    messenger.Add<>("Ping", ListenerKey{&a, {}},
                    std::function<void()>(
                        [&]
                        {
                            calls.push_back("a");
                            messenger.Remove<>("Ping", &c, &Listener::OnPing);
                            messenger.Add<>("Ping", &b, &Listener::OnPing);
                        }));
    messenger.Add<>("Ping", &c, &Listener::OnPing);
    messenger.Broadcast("Ping");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
    calls.clear();
    // Takes a out under the same key it was added with. Otherwise the second broadcast would run a
    // again, and a would register b once more.
    messenger.Remove<>("Ping", ListenerKey{&a, {}});
    messenger.Broadcast("Ping");
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
}

TEST_F(Messages, ListenerRemovingItselfMidBroadcastStillLetsTheRestRun)
{
    messenger.Add<>("Ping", ListenerKey{&a, {}},
                    std::function<void()>(
                        [&]
                        {
                            calls.push_back("a");
                            // The function is still running when its own registration goes. The
                            // broadcast therefore has to keep the function alive until it returns,
                            // and must not lose its place in the list, or b would be skipped.
                            messenger.Remove<>("Ping", ListenerKey{&a, {}});
                        }));
    messenger.Add<>("Ping", &b, &Listener::OnPing);
    messenger.Broadcast("Ping");
    messenger.Broadcast("Ping");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "b"}));
}

TEST_F(Messages, NestedBroadcastRunsCompletelyBeforeTheOuterOneContinues)
{
    messenger.Add<int>("Outer", ListenerKey{&a, {}},
                       std::function<void(int)>(
                           [&](int depth)
                           {
                               calls.push_back("outer" + std::to_string(depth));
                               // The guard ends the recursion: the inner broadcast passes 1, so it
                               // does not start another. The inner one reaches both listeners
                               // before the outer one goes on to its second, which gives outer0,
                               // outer1, second1, second0.
                               if (depth == 0)
                                   messenger.Broadcast<int>("Outer", 1);
                           }));
    messenger.Add<int>(
        "Outer", ListenerKey{&b, {}},
        std::function<void(int)>([&](int depth) { calls.push_back("second" + std::to_string(depth)); }));
    messenger.Broadcast<int>("Outer", 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"outer0", "outer1", "second1", "second0"}));
}

TEST_F(Messages, RemoveTakesOutOneRegistrationAndTheNameGoesWithItsLastListener)
{
    messenger.Add<>("Ping", &a, &Listener::OnPing);
    messenger.Add<>("Ping", &b, &Listener::OnPing);
    messenger.Add<>("Ping", &a, &Listener::OnPing);
    messenger.Remove<>("Ping", &a, &Listener::OnPing); // the later of the two
    EXPECT_EQ(messenger.ListenerCount("Ping"), 2);
    messenger.Broadcast("Ping");
    // The order shows which registration went: the remaining a still comes before b. Had the first
    // one been removed, the calls would be b, a.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));

    messenger.Remove<>("Ping", &c, &Listener::OnPing); // not registered: nothing changes
    EXPECT_EQ(messenger.ListenerCount("Ping"), 2);
    messenger.Remove<>("Ping", &a, &Listener::OnPing);
    messenger.Remove<>("Ping", &b, &Listener::OnPing);
    EXPECT_EQ(messenger.ListenerCount("Ping"), 0);

    // The name is free again, for any signature.
    EXPECT_NO_THROW((messenger.Add<State, State>("Ping", &a, &Listener::OnState)));
    calls.clear();
    messenger.Broadcast<State, State>("Ping", State::Menu, State::Menu);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:00"}));
}

TEST_F(Messages, SameObjectWithTwoMethodsIsTwoRegistrations)
{
    messenger.Add<>("Ping", &a, &Listener::OnPing);
    // A key is the object plus a second part that tells its registrations apart. This one shares
    // the object with the line above but not that part, so removing OnPing leaves it in place.
    messenger.Add<>("Ping", ListenerKey{&a, {1}}, std::function<void()>([&] { calls.push_back("a-other"); }));
    messenger.Remove<>("Ping", &a, &Listener::OnPing);
    messenger.Broadcast("Ping");
    EXPECT_EQ(calls, (std::vector<std::string>{"a-other"}));
}

struct MismatchCase
{
    const char* name;
    // One wrong use of the channel that the test has already set up with two State arguments. Each
    // case must throw from inside this call.
    std::function<void(Messenger&, Listener&)> call;
};

class MessengerMismatch : public ::testing::TestWithParam<MismatchCase>
{
};

TEST_P(MessengerMismatch, ThrowsNamingTheEventAndBothSignatures)
{
    Messenger messenger;
    std::vector<std::string> calls;
    Listener listener{&calls, "l"};
    messenger.Add<State, State>("PostGameStateChange", &listener, &Listener::OnState);
    try
    {
        GetParam().call(messenger, listener);
        FAIL() << "expected a MessengerError";
    }
    catch (const MessengerError& error)
    {
        const std::string what = error.what();
        EXPECT_NE(what.find("\"PostGameStateChange\""), std::string::npos) << what;
        // The text sought stops at the opening bracket because the signature after it is the one
        // each case tried, which differs from case to case.
        EXPECT_NE(what.find("listeners taking (lobby::State, lobby::State), not ("), std::string::npos)
            << what;
    }
    // The channel is unharmed.
    messenger.Broadcast<State, State>("PostGameStateChange", State::Menu, State::Gameplay);
    // Exactly one line: the original listener is still registered, and none of the refused calls
    // left a second one behind.
    EXPECT_EQ(calls, (std::vector<std::string>{"l:01"}));
}

// The arguments must match by type, not by convertibility. The values 1 and 0 would stand for
// valid states, but they are deduced as int and are refused. Add, Remove and Broadcast are each
// covered, since each checks the signature by itself.
INSTANTIATE_TEST_SUITE_P(
    Messenger, MessengerMismatch,
    ::testing::Values(MismatchCase{"AddWithOtherArguments", [](Messenger& m, Listener& l)
                                   { m.Add<>("PostGameStateChange", &l, &Listener::OnPing); }},
                      MismatchCase{"AddWithOneArgumentLess",
                                   [](Messenger& m, Listener&) {
                                       m.Add<State>("PostGameStateChange", ListenerKey{},
                                                    std::function<void(State)>([](State) {}));
                                   }},
                      MismatchCase{"RemoveWithOtherArguments", [](Messenger& m, Listener& l)
                                   { m.Remove<int>("PostGameStateChange", &l, &Listener::OnState); }},
                      MismatchCase{"BroadcastWithOtherArguments", [](Messenger& m, Listener&)
                                   { m.Broadcast<int, int>("PostGameStateChange", 1, 2); }},
                      MismatchCase{"BroadcastWithDeducedIntegers",
                                   [](Messenger& m, Listener&) { m.Broadcast("PostGameStateChange", 1, 0); }},
                      MismatchCase{"BroadcastWithNoArguments",
                                   [](Messenger& m, Listener&) { m.Broadcast("PostGameStateChange"); }}),
    [](const auto& info) { return std::string(info.param.name); });
