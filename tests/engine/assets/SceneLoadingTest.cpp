// Scenes and templates read through the field descriptions: every field kind, references resolved
// against the finished tree, templates kept inert and copied, and one-line errors for bad files.

#include "AssetTestTypes.h"
#include "engine/assets/LoadError.h"
#include "engine/assets/Resources.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

using namespace tether;
using namespace tether::assettest;

namespace
{
// Compares each component within 1e-6, since colour channels are float fractions such as 128/255
// that need not match to the last bit.
void ExpectVec(const glm::vec4& actual, const glm::vec4& expected)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-6f) << "component " << i;
}

// For unit quaternions the dot product is 1 when they are equal and -1 when one is negated, so its
// absolute value is compared with 1. Both arguments must have unit length. The dot is the cosine
// of half the angle between the rotations, so the 1e-5 tolerance lets through a difference of
// about half a degree.
void ExpectSameRotation(const glm::quat& actual, const glm::quat& expected)
{
    // q and -q are the same rotation.
    EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, 1e-5f);
}
} // namespace

using SceneLoading = AssetsTest;

// Loads one scene that uses the field kinds together and checks each value against the finished
// tree. References are compared by address, so a reference to an equal object elsewhere would
// fail.
TEST_F(SceneLoading, ReadsEveryFieldKindOfAScene)
{
    GameObject& root = Resources::LoadScene(world, "full");
    // An ASSERT rather than an EXPECT: the lines below take Child(0) and must not run on a tree of
    // another shape.
    ASSERT_EQ(root.ChildCount(), 1);
    GameObject& shelf = root.Child(0);
    GameObject& pot = shelf.Child(0);

    // The object tree itself.
    EXPECT_EQ(root.GetName(), "Kitchen");
    EXPECT_EQ(root.GetLayer(), 2); // "Ghost" in this folder's settings/Layers.json
    EXPECT_EQ(shelf.GetLayer(), 1);
    EXPECT_EQ(root.GetTag(), "Respawn");
    EXPECT_EQ(shelf.GetTag(), "Untagged");
    // Exact comparison is fine here, because small whole numbers have an exact float form. The
    // rotation goes through an Euler conversion and needs the tolerant check.
    EXPECT_EQ(root.GetTransform().LocalPosition(), glm::vec3(1, 2, 3));
    ExpectSameRotation(root.GetTransform().LocalRotation(), EulerDegreesToQuat({0, 90, 0}));
    EXPECT_EQ(root.GetTransform().LocalScale(), glm::vec3(2));
    EXPECT_TRUE(shelf.ActiveInHierarchy());
    // Only the pot's own flag is off; its parent, the shelf, stays active in the hierarchy.
    EXPECT_FALSE(pot.ActiveSelf());
    EXPECT_FALSE(root.IsInert());

    const Kitchen* kitchen = root.GetComponent<Kitchen>();
    ASSERT_NE(kitchen, nullptr);
    EXPECT_TRUE(kitchen->Flag);
    EXPECT_EQ(kitchen->Count, -42);
    EXPECT_FLOAT_EQ(kitchen->Speed, 2.5f);
    // 0.1 must be read as a double all the way: passed through a float it would become about
    // 0.1000000015 and fail.
    EXPECT_DOUBLE_EQ(kitchen->Precise, 0.1);
    EXPECT_EQ(kitchen->Label, "pan");
    EXPECT_EQ(kitchen->Temper, Mood::Sleepy);
    EXPECT_EQ(kitchen->Size, glm::vec2(3, 4));
    EXPECT_EQ(kitchen->Offset, glm::vec3(5, 6, 7));
    ExpectVec(kitchen->Tint, {0.1f, 0.2f, 0.3f, 0.4f});
    // Hex digit pairs are bytes divided by 255, with alpha last: 80 gives 128/255 for green and 40
    // gives 64/255 for alpha.
    ExpectVec(kitchen->Hex, {1.0f, 128 / 255.0f, 0.0f, 64 / 255.0f});
    ExpectSameRotation(kitchen->Turn, EulerDegreesToQuat({10, 20, 30}));
    EXPECT_EQ(kitchen->Ease.Keys, (std::vector<CurveKey>{{0, 1, 0, 2}, {2, 3, -1, 0}}));
    // The pot lies two levels below the component that refers to it, so the reference can only be
    // set to it once that part of the tree exists.
    EXPECT_EQ(kitchen->Target.Get(), &pot);
    EXPECT_EQ(kitchen->Listener.Get(), shelf.GetComponent<Receiver>());
    EXPECT_EQ(kitchen->Self.Get(), &root);
    EXPECT_FALSE(kitchen->Nothing);
    EXPECT_EQ(kitchen->Spawn.Name, "Coin");
    EXPECT_FLOAT_EQ(kitchen->Joint.Stiffness, 9.0f);
    EXPECT_EQ(kitchen->Joint.Anchor.Get(), &pot);
    EXPECT_EQ(kitchen->Steps, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(kitchen->Springs.size(), 2u);
    EXPECT_FLOAT_EQ(kitchen->Springs[1].Stiffness, 2.0f);
    // References inside an array of structs are resolved element by element: the first spring has
    // no anchor while the second points at the root.
    EXPECT_FALSE(kitchen->Springs[0].Anchor);
    EXPECT_EQ(kitchen->Springs[1].Anchor.Get(), &root);
    ASSERT_EQ(kitchen->Links.size(), 3u);
    EXPECT_EQ(kitchen->Links[0].Get(), &shelf);
    EXPECT_EQ(kitchen->Links[1].Get(), &pot);
    // An empty reference keeps its place in the array, which is why the size above is 3 and not 2.
    EXPECT_FALSE(kitchen->Links[2]);

    // The hook calls each method with its authored argument, in order.
    Receiver* shelfReceiver = shelf.GetComponent<Receiver>();
    // Hits is 1 after this single Invoke, so loading the scene did not fire the hook by itself.
    kitchen->OnFire.Invoke();
    EXPECT_EQ(shelfReceiver->Sum, 3);
    EXPECT_FLOAT_EQ(shelfReceiver->Scaled, 1.5f);
    EXPECT_EQ(shelfReceiver->Said, "hot");
    EXPECT_TRUE(shelfReceiver->Toggled);
    EXPECT_EQ(shelfReceiver->Hits, 1);
}

// Kitchen records in its Awake what it could see at that moment. The checks on those records fail
// if Awake runs before fields are filled in or references resolved, even though the finished tree
// would look right.
TEST_F(SceneLoading, AwakeSeesCompleteDataAndDisabledComponentsStayOff)
{
    // The scene is given here by its path under the assets root, where the test above uses the
    // short name "full"; LoadScene takes both.
    GameObject& root = Resources::LoadScene(world, "scenes/full.json");
    const Kitchen* kitchen = root.GetComponent<Kitchen>();
    EXPECT_TRUE(kitchen->Awoke);
    EXPECT_TRUE(kitchen->AwakeSawTarget);   // a later object in the file
    EXPECT_TRUE(kitchen->AwakeSawListener); // a component on a later object
    EXPECT_EQ(kitchen->AwakeSawCount, -42);

    const Receiver* disabled = root.GetComponent<Receiver>();
    EXPECT_FALSE(disabled->IsEnabled());
    // Enables tells three cases apart: 0 for a disabled component, 1 for an enabled one on an
    // active object, and 0 for one whose object is inactive.
    EXPECT_EQ(disabled->Enables, 0);
    EXPECT_EQ(root.Child(0).GetComponent<Receiver>()->Enables, 1);
    EXPECT_EQ(root.Child(0).Child(0).GetComponent<Receiver>()->Enables, 0); // its object is inactive
    EXPECT_EQ(world.FindObjectOfType<Kitchen>(), kitchen);
}

// A loaded template must not show up in the running World: its components have not awoken,
// searches by type skip it and it is not among the root objects.
TEST_F(SceneLoading, TemplatesStayInertAndAreCachedPerWorld)
{
    GameObject& rig = Resources::LoadTemplate(world, "Rig");
    EXPECT_TRUE(rig.IsInert());
    EXPECT_FALSE(rig.GetComponent<Kitchen>()->Awoke);
    EXPECT_EQ(world.FindObjectOfType<Kitchen>(), nullptr);
    EXPECT_TRUE(world.RootObjects().empty());
    // The same address shows that a TemplateRef and a plain name lead to one cached template.
    EXPECT_EQ(&Resources::LoadTemplate(world, TemplateRef{"Rig"}), &rig);

    World other(7);
    // The second World gets the same root, so both read the same Rig file and the differing
    // address comes from the World, not from another folder.
    Resources::SetRoot(other, Resources::Root(world));
    EXPECT_NE(&Resources::LoadTemplate(other, "Rig"), &rig);
}

// Makes two copies of one template, one under a parent and one without, and checks that the wiring
// of each stays within that copy.
TEST_F(SceneLoading, InstantiatedTemplateReferencesPointIntoTheCopy)
{
    GameObject& level = world.CreateObject("Level");
    GameObject& rig = Resources::LoadTemplate(world, "Rig");
    GameObject& first = InstantiateTemplate(world, TemplateRef{"Rig"}, &level.GetTransform());
    GameObject& second = InstantiateTemplate(world, TemplateRef{"Rig"});

    EXPECT_EQ(first.GetTransform().Parent(), &level.GetTransform());
    for (GameObject* copy : {&first, &second})
    {
        SCOPED_TRACE(copy == &first ? "first copy" : "second copy");
        EXPECT_FALSE(copy->IsInert());
        const Kitchen* kitchen = copy->GetComponent<Kitchen>();
        EXPECT_TRUE(kitchen->Awoke);
        EXPECT_TRUE(kitchen->AwakeSawTarget);
        EXPECT_EQ(kitchen->Target.Get(), &copy->Child(0));
        Receiver* right = copy->Child(1).GetComponent<Receiver>();
        EXPECT_EQ(kitchen->Listener.Get(), right);
        kitchen->OnFire.Invoke();
        // Each copy's hook is invoked once, so a count of 1 means it reached its own Receiver. Had
        // the second copy still been wired to the first, its Receiver would stay at 0 here.
        EXPECT_EQ(right->Hits, 1);
    }
    // The template's own wiring is untouched and points into the template.
    const Kitchen* source = rig.GetComponent<Kitchen>();
    EXPECT_EQ(source->Target.Get(), &rig.Child(0));
    // After both copies have fired, a count of 0 on the template's Receiver shows that neither
    // call reached the template.
    EXPECT_EQ(rig.Child(1).GetComponent<Receiver>()->Hits, 0);
}

// A load that fails late must take down the tree it had already built and must not leave a
// half-made template in the cache.
TEST_F(SceneLoading, FailedLoadLeavesNothingBehind)
{
    // The counter is static and outlives a single test, so it is reset before the first load to
    // keep earlier tests out of the count.
    Counted::Alive = 0;
    // The bad reference is found only once the whole tree (and its Counted component) exists.
    EXPECT_THROW(Resources::LoadTemplate(world, "Broken"), LoadError);
    // The failed tree leaves the root objects at once, but its components are freed only by the
    // Frame call below, so Alive is checked after it.
    EXPECT_TRUE(world.RootObjects().empty());
    world.Frame(1 / 60.0f); // destroyed objects are freed at the end of the frame
    EXPECT_EQ(Counted::Alive, 0);

    // Nothing was cached: a second attempt reads the file again and fails the same way.
    try
    {
        // If the failed template had been cached, this call could return it without throwing and
        // would reach the ADD_FAILURE.
        Resources::LoadTemplate(world, "Broken");
        ADD_FAILURE() << "expected a LoadError";
    }
    catch (const LoadError& error)
    {
        EXPECT_STREQ(error.what(), "templates/Broken.json: /components/1/Target: no object at \"Missing\"");
    }
    // The second attempt built its own tree, so it needs its own frame before Alive is back to 0.
    world.Frame(1 / 60.0f);
    EXPECT_EQ(Counted::Alive, 0);
}

// One row of the table: a path under the assets root and the full text that loading it must throw.
// The members are bare pointers and are read when the test runs, so they must point at string
// literals or other storage that lasts as long.
struct BadFile
{
    const char* file;
    const char* message;
};

// AssetsTest supplies the World and WithParamInterface supplies GetParam, so each row runs as a
// test of its own with its own fixture.
class BadAssetFile : public AssetsTest, public ::testing::WithParamInterface<BadFile>
{
};

TEST_P(BadAssetFile, FailsWithOneLineMessage)
{
    const std::string file = GetParam().file;
    try
    {
        // The file name chooses the loader: "bad/data_ref.json" goes to LoadAsset, while
        // "bad/ref_path.json" goes to LoadScene. A new row for a data asset therefore needs the
        // "data_" prefix, or it would be read as a scene.
        if (file.starts_with("bad/data_"))
            Resources::LoadAsset(world, file);
        else
            Resources::LoadScene(world, file);
        // FAIL returns from the test, so the check on root objects at the end runs only after a
        // LoadError was caught.
        FAIL() << "expected a LoadError";
    }
    catch (const LoadError& error)
    {
        EXPECT_EQ(std::string(error.what()), GetParam().message);
        // The expected text is compared in full above; this check also stops a row whose own
        // message contains a line break.
        EXPECT_EQ(std::string(error.what()).find('\n'), std::string::npos);
    }
    // Some rows fail only after part of the tree is built, for example on a reference that finds
    // no object, and that part must be gone too.
    EXPECT_TRUE(world.RootObjects().empty());
}

// Messages start with the file that holds the fault, which need not be the one loaded: the
// instance_broken row loads a scene but expects templates/Broken.json. Pointers count from 0, so
// /components/0/Steps/1 is the second step of the first component. In the int_range row,
// 3000000000 is above the int maximum of 2147483647 and must be refused rather than wrapped.
INSTANTIATE_TEST_SUITE_P(
    Resources, BadAssetFile,
    ::testing::Values(
        BadFile{"scenes/nope.json", "scenes/nope.json: file not found"},
        BadFile{"bad/malformed.json",
                "bad/malformed.json: malformed JSON at line 1, column 14: syntax error while "
                "parsing object key - unexpected ','; expected string literal"},
        BadFile{"bad/duplicate_key.json",
                "bad/duplicate_key.json: /children/1/components/0/Speed: duplicate key \"Speed\""},
        BadFile{"bad/root_array.json",
                "bad/root_array.json: expected an object tree {\"name\", ...}, got an array of 1"},
        BadFile{"bad/no_name.json", "bad/no_name.json: missing \"name\""},
        BadFile{"bad/unknown_key.json", "bad/unknown_key.json: /children/0/colour: unknown key \"colour\""},
        BadFile{"bad/unknown_type.json",
                "bad/unknown_type.json: /components/0/type: unknown component type \"Kichen\""},
        BadFile{
            "bad/transform_component.json",
            "bad/transform_component.json: /components/0/type: every object has its Transform: set position, "
            "rotation and scale on the object"},
        BadFile{"bad/unknown_field.json",
                "bad/unknown_field.json: /components/0/Speeed: unknown field \"Speeed\" of Kitchen"},
        BadFile{"bad/wrong_type.json",
                "bad/wrong_type.json: /components/0/Speed: expected a number, got \"fast\""},
        BadFile{"bad/not_integer.json",
                "bad/not_integer.json: /components/0/Count: expected an integer, got 2.5"},
        BadFile{"bad/int_range.json", "bad/int_range.json: /components/0/Count: expected an integer from "
                                      "-2147483648 to 2147483647, got 3000000000"},
        BadFile{"bad/enum_unknown.json",
                "bad/enum_unknown.json: /components/0/Temper: expected a Mood (one of "
                "Calm, Angry, Sleepy), got \"Happy\""},
        BadFile{"bad/vec_size.json", "bad/vec_size.json: /position: expected [x, y, z], got an array of 2"},
        BadFile{"bad/colour_hex.json",
                "bad/colour_hex.json: /components/0/Hex: expected a colour [r, g, b, a] or "
                "\"#RRGGBB\" or \"#RRGGBBAA\", got \"#12345G\""},
        BadFile{"bad/array_element.json",
                "bad/array_element.json: /components/0/Steps/1: expected an integer, got \"two\""},
        BadFile{"bad/struct_field.json",
                "bad/struct_field.json: /components/0/Joint/Stifness: unknown field \"Stifness\""},
        BadFile{"bad/curve_order.json",
                "bad/curve_order.json: /components/0/Ease/keys/1/time: keys must be in time order"},
        BadFile{"bad/curve_value.json", "bad/curve_value.json: /components/0/Ease/keys/0: missing \"value\""},
        BadFile{"bad/ref_path.json", "bad/ref_path.json: /components/0/Target: no object at \"Rig/Nope\""},
        BadFile{"bad/ref_component.json",
                "bad/ref_component.json: /components/0/Listener: no Receiver on \"B\""},
        BadFile{"bad/template_missing.json", "bad/template_missing.json: /components/0/Spawn: no template "
                                             "\"Ghost\" (templates/Ghost.json not found)"},
        BadFile{"bad/hook_method.json",
                "bad/hook_method.json: /components/1/OnFire/0/method: Receiver has no method \"Hitt\""},
        BadFile{"bad/hook_argument.json",
                "bad/hook_argument.json: /components/1/OnFire/0/argument: expected an "
                "integer (Receiver.Add takes an int), got \"x\""},
        BadFile{"bad/hook_no_argument.json",
                "bad/hook_no_argument.json: /components/1/OnFire/0/argument: Receiver.Hit takes no argument"},
        BadFile{"bad/hook_target.json",
                "bad/hook_target.json: /components/0/OnFire/0/component: no Receiver on \"B\""},
        BadFile{"bad/layer_unknown.json",
                "bad/layer_unknown.json: /layer: unknown layer \"Lava\" (see settings/Layers.json)"},
        BadFile{"bad/enabled_type.json",
                "bad/enabled_type.json: /components/0/enabled: expected true or false, got \"no\""},
        BadFile{"bad/override_field.json",
                "bad/override_field.json: /children/0/overrides/0/Sped: unknown field \"Sped\" of Kitchen"},
        BadFile{"bad/override_value.json",
                "bad/override_value.json: /children/0/overrides/0/Speed: expected a number, got \"fast\""},
        BadFile{"bad/override_several.json",
                "bad/override_several.json: /children/0/overrides/0: 2 Receiver components on the root of "
                "template \"Piece\": pick one with \"index\" from 0 to 1"},
        BadFile{"bad/override_index.json",
                "bad/override_index.json: /children/0/overrides/0/index: expected an index from 0 to 1 (the "
                "Receiver components on the root of template \"Piece\"), got 2"},
        BadFile{"bad/override_component.json",
                "bad/override_component.json: /children/0/overrides/0/component: no Kitchen on \"Inner\" in "
                "template \"Piece\""},
        BadFile{
            "bad/override_path.json",
            "bad/override_path.json: /children/0/overrides/0/path: no object \"Iner\" in template \"Piece\""},
        BadFile{"bad/override_object_key.json",
                "bad/override_object_key.json: /children/0/overrides/0/Speed: unknown key \"Speed\" of an "
                "object override (a field needs a \"component\")"},
        BadFile{"bad/override_ref.json",
                "bad/override_ref.json: /children/0/overrides/0/Links/0: no object at \"Inner\""},
        BadFile{"bad/override_twice.json",
                "bad/override_twice.json: /children/0/overrides/1/Links: \"Links\" of Kitchen on the root of "
                "template \"Piece\" is overridden twice"},
        BadFile{"bad/instance_key.json",
                "bad/instance_key.json: /children/0/components: unknown key \"components\" of a template "
                "instance (set component fields in \"overrides\")"},
        BadFile{"bad/instance_missing.json", "bad/instance_missing.json: /children/0/template: no template "
                                             "\"Ghost\" (templates/Ghost.json not found)"},
        BadFile{"bad/instance_broken.json",
                "templates/Broken.json: /components/1/Target: no object at \"Missing\""},
        BadFile{"bad/instance_loop.json", "templates/LoopB.json: /children/0/children/0/template: template "
                                          "\"LoopA\" includes itself (LoopA -> LoopB -> LoopA)"},
        BadFile{"bad/data_class_unknown.json",
                "bad/data_class_unknown.json: /class: unknown data asset class \"Nope\""},
        BadFile{"bad/data_class_missing.json", "bad/data_class_missing.json: missing \"class\""},
        BadFile{"bad/data_field_unknown.json",
                "bad/data_field_unknown.json: /Volum: unknown field \"Volum\" of AudioSettings"},
        BadFile{"bad/data_ref.json",
                "bad/data_ref.json: /Camera: object references are only allowed in scenes and templates"}),
    [](const auto& info)
    {
        // Builds the test name from the file: "bad/vec_size.json" becomes "vec_size" and
        // "scenes/nope.json" becomes "nope". GoogleTest needs these names to be unique and made of
        // letters, digits and underscores, so two rows may not share a base name across folders,
        // and a hyphen in a file name would be rejected.
        std::string name = info.param.file;
        // Without a slash, find returns npos, and npos + 1 wraps to 0, so the whole name is kept.
        name = name.substr(name.find('/') + 1);
        name = name.substr(0, name.find('.'));
        return name;
    });
