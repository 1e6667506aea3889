/*
 * Gives the asset tests types that can be filled from JSON, together with ways to see what a load
 * did to them. A type lists what can be read or called by name in its static Describe, and the
 * fixture's SetUp registers the types and then sets the root, so a test body can load at once.
 * Results are then read from public members: Receiver records the calls it gets, Kitchen copies
 * what Awake found, and Counted tracks how many instances live. The registry is reached through a
 * shared instance, while the root is set for the fixture's own World.
 */
#pragma once
// Small components and data assets that the asset tests load from tests/data/assets, and a fixture that
// points the assets root there for the duration of a test.

#include "engine/assets/Curve.h"
#include "engine/assets/Resources.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tether::assettest
{
// The gap makes a value differ from its position in the list: by the enum rules Sleepy follows
// Angry as 5, not 2, so code that mixes up index and value gives a wrong answer.
TETHER_ENUM(Mood, int, Calm, Angry = 4, Sleepy)

struct Spring
{
    float Stiffness = 0.0f;
    Ref<GameObject> Anchor;

    // This is a plain struct, not a component. Its own Describe is what lets Kitchen hold one as a
    // nested value (Joint) and several as list elements (Springs).
    static void Describe(Fields<Spring>& fields)
    {
        fields.Add("Stiffness", &Spring::Stiffness);
        fields.Add("Anchor", &Spring::Anchor);
    }
};

// The target of scene-bound calls: one method per argument kind.
class Receiver final : public Component
{
    TETHER_COMPONENT(Receiver)

public:
    int Hits = 0;
    int Sum = 0;
    float Scaled = 0.0f;
    std::string Said;
    bool Toggled = false;
    int Enables = 0;

    void Hit() { ++Hits; }
    void Add(int amount) { Sum += amount; }
    // Overwrites where Add accumulates: Scale(2) then Scale(3) leaves Scaled at 3, while Add(2)
    // then Add(3) leaves Sum at 5.
    void Scale(float factor) { Scaled = factor; }
    void Say(const std::string& text) { Said = text; }
    void Toggle(bool on) { Toggled = on; }

    // Lists methods only. The result members are left out, so a changed Hits or Said comes from a
    // call, not from a value in the file.
    static void Describe(Fields<Receiver>& fields)
    {
        fields.Method("Hit", &Receiver::Hit);
        fields.Method("Add", &Receiver::Add);
        fields.Method("Scale", &Receiver::Scale);
        fields.Method("Say", &Receiver::Say);
        fields.Method("Toggle", &Receiver::Toggle);
    }

private:
    void OnEnable() override { ++Enables; }
};

// One field of every kind the loader reads, and what Awake saw of them.
class Kitchen final : public Component
{
    TETHER_COMPONENT(Kitchen)

public:
    bool Flag = false;
    int Count = 0;
    float Speed = 0.0f;
    double Precise = 0.0;
    std::string Label;
    Mood Temper = Mood::Calm;
    glm::vec2 Size{0.0f};
    glm::vec3 Offset{0.0f};
    glm::vec4 Tint{0.0f};
    glm::vec4 Hex{0.0f};
    // glm's constructor takes w first, so this is the identity rotation.
    glm::quat Turn{1.0f, 0.0f, 0.0f, 0.0f};
    Curve Ease;
    Ref<GameObject> Target;
    Ref<Receiver> Listener;
    Ref<GameObject> Self;
    Ref<GameObject> Nothing;
    TemplateRef Spawn;
    EventHook OnFire;
    Spring Joint;
    std::vector<int> Steps;
    std::vector<Spring> Springs;
    std::vector<Ref<GameObject>> Links;

    // These four are absent from Describe because Awake fills them, not the file.
    bool Awoke = false;
    bool AwakeSawTarget = false;
    bool AwakeSawListener = false;
    int AwakeSawCount = 0;

    static void Describe(Fields<Kitchen>& fields)
    {
        fields.Add("Flag", &Kitchen::Flag);
        fields.Add("Count", &Kitchen::Count);
        fields.Add("Speed", &Kitchen::Speed);
        fields.Add("Precise", &Kitchen::Precise);
        fields.Add("Label", &Kitchen::Label);
        fields.Add("Temper", &Kitchen::Temper);
        fields.Add("Size", &Kitchen::Size);
        fields.Add("Offset", &Kitchen::Offset);
        fields.Add("Tint", &Kitchen::Tint);
        fields.Add("Hex", &Kitchen::Hex);
        fields.Add("Turn", &Kitchen::Turn);
        fields.Add("Ease", &Kitchen::Ease);
        fields.Add("Target", &Kitchen::Target);
        fields.Add("Listener", &Kitchen::Listener);
        fields.Add("Self", &Kitchen::Self);
        fields.Add("Nothing", &Kitchen::Nothing);
        fields.Add("Spawn", &Kitchen::Spawn);
        fields.Add("OnFire", &Kitchen::OnFire);
        fields.Add("Joint", &Kitchen::Joint);
        fields.Add("Steps", &Kitchen::Steps);
        fields.Add("Springs", &Kitchen::Springs);
        fields.Add("Links", &Kitchen::Links);
    }

private:
    // Takes copies at this moment because the fields themselves can only show the final state. If
    // Awake ran before Count was read, AwakeSawCount would stay 0 even though Count was right
    // afterwards.
    void Awake() override
    {
        Awoke = true;
        AwakeSawTarget = Target.Get() != nullptr;
        AwakeSawListener = Listener.Get() != nullptr;
        AwakeSawCount = Count;
    }
};

// Counts live instances, to show that a failed load leaves nothing behind.
class Counted final : public Component
{
    TETHER_COMPONENT(Counted)

public:
    // One counter for the whole process, which SetUp does not reset, so instances still alive in
    // another World are counted too.
    static inline int Alive = 0;
    Counted() { ++Alive; }
    ~Counted() override { --Alive; }
};

// Data assets: a base class with two subclasses, and an unrelated class.
class Settings : public DataAsset
{
public:
    static constexpr std::string_view kTypeName = "Settings";
    // The base has no fields, and the Describe functions of its subclasses do not call this one.
    static void Describe(Fields<Settings>&) {}
};

class AudioSettings final : public Settings
{
public:
    static constexpr std::string_view kTypeName = "AudioSettings";
    float Volume = 1.0f;
    static void Describe(Fields<AudioSettings>& fields) { fields.Add("Volume", &AudioSettings::Volume); }
};

class VideoSettings final : public Settings
{
public:
    static constexpr std::string_view kTypeName = "VideoSettings";
    int Width = 0;
    Ref<GameObject> Camera;
    Curve Gamma;
    TemplateRef Intro;
    static void Describe(Fields<VideoSettings>& fields)
    {
        fields.Add("Width", &VideoSettings::Width);
        fields.Add("Camera", &VideoSettings::Camera);
        fields.Add("Gamma", &VideoSettings::Gamma);
        fields.Add("Intro", &VideoSettings::Intro);
    }
};

// Derives from DataAsset directly, so a request for Settings must pass it over.
class Unrelated final : public DataAsset
{
public:
    static constexpr std::string_view kTypeName = "Unrelated";
    std::string Name;
    static void Describe(Fields<Unrelated>& fields) { fields.Add("Name", &Unrelated::Name); }
};

inline std::string TestAssetsRoot()
{
    // Adjacent string literals are joined by the compiler, so the macro has to expand to a quoted
    // literal.
    return TETHER_TEST_DATA_DIR "/assets";
}

// Points the assets root at tests/data/assets and registers the test types.
class AssetsTest : public ::testing::Test
{
protected:
    // Runs before each test, so when several tests share a process the same types are registered
    // again and registration has to accept repeats.
    void SetUp() override
    {
        TypeRegistry::Instance().Add<Receiver>();
        TypeRegistry::Instance().Add<Kitchen>();
        TypeRegistry::Instance().Add<Counted>();
        Resources::RegisterDataAsset<Settings>();
        Resources::RegisterDataAsset<AudioSettings>();
        Resources::RegisterDataAsset<VideoSettings>();
        Resources::RegisterDataAsset<Unrelated>();
        Resources::SetRoot(world, TestAssetsRoot());
    }

    // Each test gets a new fixture object and so a new World, which keeps one test's root and
    // objects out of the next.
    World world{7};
};
} // namespace tether::assettest
