// Trigger events: enter, stay and exit on both sides in a stable order; exits when a side is destroyed,
// deactivated or switched off; callbacks that destroy objects; which kinds of pair report at all; and
// the TriggerEvents hook; the dispatcher's list of trigger manifolds that the scan walks.

#include "PhysicsFixture.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/TriggerEvents.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace tether;
using namespace tether::physicstest;

namespace
{
// Writes "<object> <Phase> <other object>" for each trigger callback, and may run a test hook.
class TriggerLog final : public Component
{
    TETHER_COMPONENT(TriggerLog)
public:
    std::vector<std::string>* log = nullptr;
    std::function<void(const char* phase, Collider& other)> hook;

    void OnTriggerEnter(Collider& other) override { Record("Enter", other); }
    void OnTriggerStay(Collider& other) override { Record("Stay", other); }
    void OnTriggerExit(Collider& other) override { Record("Exit", other); }

private:
    void Record(const char* phase, Collider& other)
    {
        log->push_back(GetName() + " " + phase + " " + other.GetName());
        if (hook)
            hook(phase, other);
    }
};

class TriggerTest : public PhysicsTest
{
protected:
    // A static trigger box of side 2 at the origin.
    GameObject& Zone()
    {
        GameObject& zone = StaticBox("Zone", {0, 0, 0}, {2, 2, 2});
        zone.GetComponent<BoxCollider>()->IsTrigger = true;
        Listen(zone);
        return zone;
    }
    // A ball without gravity, resting at `position`.
    GameObject& Floater(const std::string& name, const glm::vec3& position)
    {
        GameObject& ball = Ball(name, position);
        ball.GetComponent<Rigidbody>()->UseGravity = false;
        Listen(ball);
        return ball;
    }
    TriggerLog& Listen(GameObject& object)
    {
        TriggerLog& listener = object.AddComponent<TriggerLog>();
        listener.log = &log;
        return listener;
    }
    // Runs `action` inside the first `phase` callback that `object`'s listener gets.
    void OnceOn(GameObject& object, const std::string& phase, std::function<void()> action)
    {
        object.GetComponent<TriggerLog>()->hook =
            [phase, action = std::move(action), done = false](const char* called, Collider&) mutable
        {
            if (done || phase != called)
                return;
            done = true;
            action();
        };
    }
    std::vector<std::string> log;
};

using Lines = std::vector<std::string>;

TEST_F(TriggerTest, EnterStayExitReachBothSidesInOrder)
{
    Zone();
    GameObject& ball = Floater("Ball", {0, 3, 0});
    ball.GetComponent<Rigidbody>()->SetVelocity({0, -6, 0});
    Steps(90); // through the zone and out below it

    ASSERT_GE(log.size(), 6u);
    EXPECT_EQ(Lines(log.begin(), log.begin() + 2), (Lines{"Zone Enter Ball", "Ball Enter Zone"}));
    EXPECT_EQ(Lines(log.end() - 2, log.end()), (Lines{"Zone Exit Ball", "Ball Exit Zone"}));
    // In between only stays, the zone's (created first) before the ball's in each step.
    for (std::size_t i = 2; i + 2 < log.size(); i += 2)
        EXPECT_EQ(Lines(log.begin() + i, log.begin() + i + 2), (Lines{"Zone Stay Ball", "Ball Stay Zone"}));
    // About 3 m (zone + ball) at 6 m/s and more: half a second inside, less the speed gravity adds.
    EXPECT_NEAR(static_cast<double>(log.size() - 4) / 2.0, 27.0, 3.0);
}

// The first side (the zone, enabled first) has nothing that listens: the second side still hears every
// phase, and a pair that a callback ends is not delivered again in that step.
TEST_F(TriggerTest, ADeafFirstSideLeavesTheOtherSideItsCalls)
{
    GameObject& zone = StaticBox("Zone", {0, 0, 0}, {2, 2, 2});
    zone.GetComponent<BoxCollider>()->IsTrigger = true;
    GameObject& ball = Floater("Ball", {0, 3, 0});
    ball.GetComponent<Rigidbody>()->SetVelocity({0, -6, 0});
    Steps(90);
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log.front(), "Ball Enter Zone");
    EXPECT_EQ(log.back(), "Ball Exit Zone");
    for (std::size_t i = 1; i + 1 < log.size(); ++i)
        EXPECT_EQ(log[i], "Ball Stay Zone");

    log.clear();
    Floater("Second", {0.2f, 0, 0});
    BoxCollider& zoneCollider = *zone.GetComponent<BoxCollider>();
    OnceOn(ball, "Stay", [&] { zoneCollider.SetEnabled(false); });
    ball.GetComponent<Rigidbody>()->SetPosition({-0.2f, 0, 0});
    ball.GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
    Steps(3);
    // The ball's stay (its pair was enabled first) switches the zone off: both pairs end with exits, and
    // Second's stay of that step, still due, is not delivered.
    EXPECT_EQ(log, (Lines{"Ball Enter Zone", "Second Enter Zone", "Ball Stay Zone", "Ball Exit Zone",
                          "Second Exit Zone"}));
}

// Inside the zone's callback the ball's side changes registration: switched off and on again (a new
// registration, in the same slot), or destroyed at once with a newcomer's collider taking its freed slot.
// The pair ends there, and no later call of that event reaches the new registration or the newcomer.
TEST_F(TriggerTest, ASideReRegisteredInACallbackIsNotTheOldSide)
{
    struct Case
    {
        const char* name;
        bool takeOver;  // destroyed and its slot taken over, or switched off and on
        Lines expected; // switched off and on in its enter; taken over in its exit, when it leaves
    };
    const Case cases[] = {
        {"SwitchedOffAndOn",
         false,
         {"Zone Enter Ball", "Zone Exit Ball", "Ball Exit Zone", "Zone Enter Ball", "Ball Enter Zone"}},
        {"SlotTakenOver", true, {"Zone Exit Ball"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        log.clear();
        GameObject& zone = Zone();
        GameObject& ball = Floater("Ball", {0, 0, 0});
        if (c.takeOver)
        {
            Steps(2);
            log.clear();
            ball.GetComponent<Rigidbody>()->SetPosition({0, 10, 0});
        }
        OnceOn(zone, c.takeOver ? "Exit" : "Enter",
               [&]
               {
                   if (c.takeOver)
                   {
                       world.DestroyImmediate(ball);
                       Listen(StaticBox("Newcomer", {50, 0, 0}, {1, 1, 1}));
                       return;
                   }
                   SphereCollider& collider = *ball.GetComponent<SphereCollider>();
                   collider.SetEnabled(false);
                   collider.SetEnabled(true);
               });
        Steps(2);
        EXPECT_EQ(log, c.expected);
        for (const char* name : {"Zone", "Ball", "Newcomer"})
            if (GameObject* object = world.Find(name))
                world.DestroyImmediate(*object);
    }
}

TEST_F(TriggerTest, DestroyingASideMidContactEndsItsCallbacksWithAnExit)
{
    GameObject& zone = Zone();
    GameObject& ball = Floater("Ball", {0, 0, 0});
    Ref<GameObject> ballRef(ball);
    int stays = 0;
    zone.GetComponent<TriggerLog>()->hook = [&](const char* phase, Collider&)
    {
        if (std::string(phase) == "Stay" && ++stays == 2)
            world.Destroy(ballRef.Get());
    };
    Steps(10);
    EXPECT_FALSE(ballRef);
    // The ball still ran until the end of that frame, then its leaving reached the zone.
    EXPECT_EQ(log, (Lines{"Zone Enter Ball", "Ball Enter Zone", "Zone Stay Ball", "Ball Stay Zone",
                          "Zone Stay Ball", "Ball Stay Zone", "Zone Exit Ball"}));
}

TEST_F(TriggerTest, DestroyingImmediatelyInsideACallbackIsSafe)
{
    GameObject& zone = Zone();
    Floater("Ball", {0, 0, 0});
    GameObject& other = Floater("Other", {0.2f, 0, 0});
    Ref<GameObject> otherRef(other);
    // The zone removes both balls at once on its first enter; it removes itself on its next callback.
    zone.GetComponent<TriggerLog>()->hook = [&](const char* phase, Collider& collider)
    {
        if (std::string(phase) == "Enter" && collider.GetName() == "Ball")
        {
            world.DestroyImmediate(collider.GetGameObject());
            if (otherRef)
                world.DestroyImmediate(*otherRef);
        }
    };
    Steps(5);
    // Other never heard its enter, so it gets no exit either.
    EXPECT_EQ(log, (Lines{"Zone Enter Ball", "Zone Exit Ball"}));
    EXPECT_EQ(Physics().CollisionObjectCount(), 1);
}

TEST_F(TriggerTest, ATriggerDestroyingItselfTellsTheOtherSide)
{
    GameObject& zone = Zone();
    Floater("Ball", {0, 0, 0});
    Ref<GameObject> zoneRef(zone);
    zone.GetComponent<TriggerLog>()->hook = [&](const char*, Collider&) { world.Destroy(zoneRef.Get()); };
    Steps(5);
    EXPECT_FALSE(zoneRef);
    EXPECT_EQ(log, (Lines{"Zone Enter Ball", "Ball Enter Zone", "Ball Exit Zone"}));
}

TEST_F(TriggerTest, DeactivatingOrSwitchingOffEndsTheContact)
{
    GameObject& zone = Zone();
    GameObject& ball = Floater("Ball", {0, 0, 0});
    Steps(2);
    log.clear();

    ball.SetActive(false); // the inactive side hears nothing
    EXPECT_EQ(log, (Lines{"Zone Exit Ball"}));
    Steps(2);
    EXPECT_EQ(log.size(), 1u);

    log.clear();
    ball.SetActive(true);
    Steps(1);
    EXPECT_EQ(log, (Lines{"Zone Enter Ball", "Ball Enter Zone"}));

    // A collider switched off on an active object: both sides hear it leave.
    log.clear();
    zone.GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(log, (Lines{"Zone Exit Ball", "Ball Exit Zone"}));
    Steps(2);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(TriggerTest, ChildCollidersReportToTheirBodysObjectToo)
{
    Zone();
    GameObject& body = world.CreateObject("Body");
    Rigidbody& rb = body.AddComponent<Rigidbody>();
    rb.UseGravity = false;
    Listen(body);
    GameObject& part = world.CreateObject("Part", &body.GetTransform());
    part.GetTransform().SetLocalPosition({0, 5, 0});
    part.AddComponent<SphereCollider>();
    Listen(part);
    Steps(2);
    EXPECT_TRUE(log.empty()); // the part is 5 m up
    rb.SetPosition({0, -5, 0});
    Steps(1);
    EXPECT_EQ(log, (Lines{"Zone Enter Part", "Part Enter Zone", "Body Enter Zone"}));
}

// Both sides of a touching pair have no listener, so the stays reach no one, step after step; a listener
// added then to either side (the collider's own object, or the object of the body it is part of) hears the
// very next stay.
TEST_F(TriggerTest, AListenerAddedMidContactHearsTheNextStay)
{
    for (const bool onBody : {false, true})
    {
        SCOPED_TRACE(onBody ? "on the body's object" : "on the zone's object");
        log.clear();
        GameObject& zone = StaticBox("Zone", {0, 0, 0}, {2, 2, 2});
        zone.GetComponent<BoxCollider>()->IsTrigger = true;
        GameObject& body = world.CreateObject("Body");
        body.AddComponent<Rigidbody>().UseGravity = false;
        GameObject& part = world.CreateObject("Part", &body.GetTransform());
        part.AddComponent<SphereCollider>();
        Steps(3);
        EXPECT_TRUE(log.empty());
        Listen(onBody ? body : zone);
        Steps(1);
        EXPECT_EQ(log, (Lines{onBody ? "Body Stay Zone" : "Zone Stay Part"}));
        world.DestroyImmediate(zone);
        world.DestroyImmediate(body);
    }
}

TEST_F(TriggerTest, OnlyPairsWithABodyReport)
{
    struct Case
    {
        const char* name;
        bool body;
        bool kinematic;
        bool trigger;
        bool reports;
    };
    const Case cases[] = {
        {"DynamicBody", true, false, false, true},        {"KinematicBody", true, true, false, true},
        {"KinematicTriggerBody", true, true, true, true}, {"StaticCollider", false, false, false, false},
        {"StaticTrigger", false, false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        log.clear();
        GameObject& zone = Zone();
        GameObject& visitor = world.CreateObject("Visitor");
        visitor.AddComponent<SphereCollider>().IsTrigger = c.trigger;
        if (c.body)
        {
            Rigidbody& rb = visitor.AddComponent<Rigidbody>();
            rb.UseGravity = false;
            rb.IsKinematic = c.kinematic;
        }
        Listen(visitor);
        Steps(2);
        EXPECT_EQ(!log.empty(), c.reports);
        world.DestroyImmediate(zone);
        world.DestroyImmediate(visitor);
    }
}

TEST_F(TriggerTest, TriggerEventsFiresForItsTagOnlyAndOnceWhenAsked)
{
    struct Case
    {
        const char* name;
        const char* visitorTag;
        bool once;
        int expected; // hook calls over two visits
    };
    const Case cases[] = {
        {"MatchingTag", "Player", false, 2},
        {"OnlyOnce", "Player", true, 1},
        {"OtherTag", "Finish", false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& zone = Zone();
        TriggerEvents& events = zone.AddComponent<TriggerEvents>();
        events.Once = c.once;
        int calls = 0;
        events.OnEnter.AddListener([&] { ++calls; });
        GameObject& visitor = Floater("Visitor", {0, 0, 0});
        visitor.SetTag(c.visitorTag);
        Steps(2);
        visitor.SetActive(false);
        Steps(1);
        visitor.SetActive(true);
        Steps(2);
        EXPECT_EQ(calls, c.expected);
        world.DestroyImmediate(zone);
        world.DestroyImmediate(visitor);
    }
}
} // namespace

// The scan after a step walks only the manifolds the dispatcher kept as a trigger's: every one with a
// trigger side, none without, and none left behind once Bullet releases it (an object leaving the world).
TEST(TriggerDispatcher, KeepsExactlyTheLiveManifoldsWithATrigger)
{
    btDefaultCollisionConfiguration configuration;
    TriggerDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics(&dispatcher, &broadphase, &solver, &configuration);
    btSphereShape sphere(1.0f);
    const auto place = [&](btCollisionObject& object, float x, int flags)
    {
        object.setCollisionShape(&sphere);
        object.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(x, 0, 0)));
        object.setUserIndex3(PackFlags(flags, 0, -1));
    };
    btCollisionObject trigger, wall;
    place(trigger, -0.5f, kFlagTrigger);
    place(wall, 0.5f, 0);
    trigger.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                              btCollisionObject::CF_NO_CONTACT_RESPONSE);
    wall.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    btRigidBody ball(btRigidBody::btRigidBodyConstructionInfo(1.0f, nullptr, &sphere));
    place(ball, 0.0f, kFlagDynamic);
    dynamics.addCollisionObject(&trigger);
    dynamics.addCollisionObject(&wall);
    dynamics.addRigidBody(&ball);

    dynamics.stepSimulation(kStep, 0);
    ASSERT_EQ(dispatcher.getNumManifolds(), 2); // ball-trigger, ball-wall
    ASSERT_EQ(dispatcher.TriggerManifolds().size(), 1u);
    const btPersistentManifold* kept = dispatcher.TriggerManifolds()[0];
    EXPECT_TRUE(kept->getBody0() == &trigger || kept->getBody1() == &trigger);
    const btPersistentManifold* const* all = dispatcher.getInternalManifoldPointer();
    EXPECT_NE(std::find(all, all + dispatcher.getNumManifolds(), kept), all + dispatcher.getNumManifolds());

    dynamics.removeCollisionObject(&trigger);
    EXPECT_EQ(dispatcher.getNumManifolds(), 1);
    EXPECT_TRUE(dispatcher.TriggerManifolds().empty());
    dynamics.addCollisionObject(&trigger); // touching again: a new manifold, kept again
    dynamics.stepSimulation(kStep, 0);
    EXPECT_EQ(dispatcher.TriggerManifolds().size(), 1u);
    dynamics.removeRigidBody(&ball);
    EXPECT_TRUE(dispatcher.TriggerManifolds().empty());
}
