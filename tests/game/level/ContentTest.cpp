// The authored content as shipped: every level in LevelsConfiguration.AllLevels has its LevelManager, ends
// on a finish area and has a kill zone bound to the loss; together the levels use every kind of special
// area; every segment of AllSegments stands alone under the level shell and together they use every kind
// of wall and every level object; every environment loads; the rig template is wired as the rig expects;
// and in the real main scene a rig that falls off the first level ends the level lost.

#include "engine/assets/Resources.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConvexCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/physics/TriggerEvents.h"
#include "engine/render/Backdrop.h"
#include "engine/render/DirectionalLight.h"
#include "game/core/GameManager.h"
#include "game/core/GameTestWorld.h"
#include "game/core/LevelsConfiguration.h"
#include "game/core/NameTables.h"
#include "game/level/GameManagerRelay.h"
#include "game/level/LevelGenerator.h"
#include "game/level/LevelManager.h"
#include "game/level/LevelSegment.h"
#include "game/objects/DestroyableObstacle.h"
#include "game/objects/FanController.h"
#include "game/objects/MoveRigidbody.h"
#include "game/objects/RotateRb.h"
#include "game/player/InputManager.h"
#include "game/player/SpecialArea.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace tether;
using namespace tether::test;

namespace
{
// An entry without a target, or with a target of another type, gives null from the cast and so
// counts as no binding. The method is compared by name, so renaming OnLevelLose means changing the
// bindings in the content and this string together.
bool IsLossBinding(const EventHookEntry& entry)
{
    return dynamic_cast<GameManagerRelay*>(entry.Target.Get()) && entry.Method == "OnLevelLose";
}

// World-space top edge of a box collider's object (boxes of the levels are unrotated).
float TopOf(const BoxCollider& box)
{
    const Transform& transform = box.GetTransform();
    return transform.Position().y + (box.Center.y + box.Size.y * 0.5f) * transform.LossyScale().y;
}
} // namespace

TEST(Content, EveryAuthoredLevelEndsOnAFinishAreaAndHasAKillZone)
{
    GameTestWorld game;
    const LevelsConfiguration& levels = *LevelsConfiguration::Instance(game.world);
    ASSERT_GE(levels.AllLevels.size(), 5u);
    // Layers are looked up by name in the World at hand, so the test holds no layer numbers of its
    // own.
    const int wall = LayerMask::NameToLayer(game.world, game::Layers::WALL);
    // Gathered over all the levels and checked after the loop: a single level need not use every
    // kind.
    std::set<SpecialAreaType> kinds;

    for (const TemplateRef& ref : levels.AllLevels)
    {
        SCOPED_TRACE(ref.Name);
        GameObject& root = Resources::LoadTemplate(game.world, ref);
        const LevelManager* level = root.GetComponent<LevelManager>();
        ASSERT_NE(level, nullptr);
        EXPECT_TRUE(level->InvisibleWalls);
        EXPECT_TRUE(level->FinishObject);

        // Both start far below any real wall. A level without a finish area leaves finishTop at
        // -1e9, and the strict comparison after the loop then fails.
        float finishTop = -1e9f;
        float wallTop = -1e9f;
        for (const BoxCollider* box : root.GetComponentsInChildren<BoxCollider>(true))
        {
            const GameObject& object = box->GetGameObject();
            if (object.GetLayer() != wall)
                continue;
            const SpecialArea* area = object.GetComponent<SpecialArea>();
            // The rig reads an area only through the tag, and reads the tag only on walls.
            EXPECT_EQ(area != nullptr, object.CompareTag(game::Tags::SPECIAL_AREA)) << object.GetName();
            // A wall with no SpecialArea counts as None, which is how plain walls enter the set.
            const SpecialAreaType kind = area ? area->Type : SpecialAreaType::None;
            kinds.insert(kind);
            // A reference to the maximum this wall belongs to, so the next line raises either the
            // finish or the other walls, never both.
            float& top = kind == SpecialAreaType::Finish ? finishTop : wallTop;
            top = std::max(top, TopOf(*box));
        }
        EXPECT_GT(finishTop, wallTop) << "the finish area is the level's last wall";

        bool killZone = false;
        for (const TriggerEvents* events : root.GetComponentsInChildren<TriggerEvents>(true))
        {
            // Only colliders on the same object as the TriggerEvents are looked at, and one
            // trigger among them is enough.
            const auto colliders = events->GetGameObject().GetComponents<Collider>();
            const bool trigger = std::any_of(colliders.begin(), colliders.end(),
                                             [](const Collider* c) { return c->IsTrigger; });
            const auto& entries = events->OnEnter.Entries;
            // The trigger, the tag and the loss binding must all meet on one object; spread over
            // several objects they do not make a kill zone. The flag is never cleared, so one such
            // object satisfies the level.
            if (trigger && events->Tag == game::Tags::PLAYER &&
                std::any_of(entries.begin(), entries.end(), IsLossBinding))
                killZone = true;
        }
        EXPECT_TRUE(killZone) << "a trigger for the balls' tag bound to GameManagerRelay.OnLevelLose";
    }

    for (SpecialAreaType kind :
         {SpecialAreaType::None, SpecialAreaType::LeftOnly, SpecialAreaType::RightOnly,
          SpecialAreaType::Booster, SpecialAreaType::NonSticky, SpecialAreaType::Finish})
        EXPECT_TRUE(kinds.contains(kind)) << EnumName(kind) << " is used by no level";
}

TEST(Content, EverySegmentStandsAloneUnderTheShellAndTogetherTheyUseEveryKindOfWall)
{
    GameTestWorld game;
    const std::vector<const LevelSegment*> segments = LevelGenerator::LoadSegments(game.world);
    ASSERT_GE(segments.size(), 16u);
    const int wall = LayerMask::NameToLayer(game.world, game::Layers::WALL);
    std::set<SpecialAreaType> kinds;
    // Totals over every variant of every segment. An object outside the variants is counted again
    // for each one, so the numbers only serve to be compared with zero.
    int blocks = 0, coinBlocks = 0, fans = 0, movers = 0, rotators = 0; // in the variants shown
    float easiest = 1e9f;
    float hardest = 0.0f;
    for (const LevelSegment* segment : segments)
    {
        SCOPED_TRACE(segment->GetName());
        easiest = std::min(easiest, segment->Difficulty);
        hardest = std::max(hardest, segment->Difficulty);
        EXPECT_GE(segment->Variants.size(), 2u);
        EXPECT_TRUE(segment->InvisibleWalls);
        // Each variant gets a new shell and a new copy, so nothing switched on or moved for one is
        // left over for the next.
        for (std::size_t v = 0; v < segment->Variants.size(); ++v)
        {
            SCOPED_TRACE(v);
            // The segment alone under the shell, with this variant shown: its walls climb from a wall
            // behind the rig's start to just below the finish, never more than a throw apart.
            GameObject& shell =
                InstantiateTemplate(game.world, LevelsConfiguration::Instance(game.world)->EmptyLevelManager);
            // Parented to the shell, so destroying the shell at the end of the pass takes the copy
            // with it. The loaded segment itself is only read.
            GameObject& copy = game.world.Instantiate(segment->GetGameObject(), &shell.GetTransform());
            LevelSegment& placed = *copy.GetComponent<LevelSegment>();
            // Switched on through the copy's own component. The searches below pass false and so
            // see active objects only, which makes the shown variant count and hidden ones stay
            // out.
            placed.Variants[v]->SetActive(true);
            LevelManager& level = *shell.GetComponent<LevelManager>();
            // The finish goes 3 units above the segment's height and to its end offset: a segment
            // 20 high puts it at y = 23. The climb can then be measured right up to the finish.
            level.FinishObject->GetTransform().SetPosition(
                {placed.EndXOffset, placed.SegmentHeight + 3.0f, 1.0f});

            std::vector<std::pair<float, float>> spans; // bottom and top of each wall in reach
            bool startWall = false;
            for (const BoxCollider* box : copy.GetComponentsInChildren<BoxCollider>(false))
            {
                const GameObject& object = box->GetGameObject();
                if (object.GetLayer() != wall)
                    continue;
                const SpecialArea* area = object.GetComponent<SpecialArea>();
                kinds.insert(area ? area->Type : SpecialAreaType::None);
                const float top = TopOf(*box);
                // The top less the full scaled height. A box at y = 5 with no centre offset, size
                // 1 and scale 4 has its top at 5 + 0.5 * 4 = 7 and its bottom at 7 - 4 = 3. A
                // centre offset is already part of the top.
                const float bottom = top - box->Size.y * box->GetTransform().LossyScale().y;
                spans.emplace_back(bottom, top);
                const glm::vec3 at = object.GetTransform().Position();
                // Taken from the scale alone, so it is the half width of a box whose own Size.x is
                // 1.
                const float halfWidth = box->GetTransform().LossyScale().x * 0.5f;
                // The start wall must be plain, cross y = 0 and cover x from -1 to 1 by itself;
                // two narrow walls side by side do not count. A wall at x = 0 with scale 4 spans
                // -2 to 2 and qualifies.
                startWall = startWall || (!area && bottom < 0.0f && top > 0.0f && at.x - halfWidth <= -1.0f &&
                                          at.x + halfWidth >= 1.0f);
            }
            // The finish belongs to the shell, not to the copy, so its walls are added here;
            // without them the last gap, from the segment's top wall to the finish, would go
            // unmeasured.
            for (const BoxCollider* box : level.FinishObject->GetComponentsInChildren<BoxCollider>(false))
                if (box->GetGameObject().GetLayer() == wall)
                    spans.emplace_back(TopOf(*box) - box->GetTransform().LossyScale().y, TopOf(*box));
            for (const DestroyableObstacle* block : copy.GetComponentsInChildren<DestroyableObstacle>(false))
                ++(block->HasCoins ? coinBlocks : blocks);
            fans += static_cast<int>(copy.GetComponentsInChildren<FanController>(false).size());
            movers += static_cast<int>(copy.GetComponentsInChildren<MoveRigidbody>(false).size());
            rotators += static_cast<int>(copy.GetComponentsInChildren<RotateRb>(false).size());
            EXPECT_TRUE(startWall) << "a plain wall behind both balls at the start";
            // Pairs sort by bottom first, then by top, which the upward sweep below relies on.
            std::sort(spans.begin(), spans.end());
            float reached = spans.front().second;
            // Sweeps upwards with the highest top so far. For (-2, 3), (5, 8), (6, 7) the second
            // wall leaves a gap of 5 - 3 = 2; the third starts inside the second, gives 6 - 8 = -2
            // and leaves reached at 8. The first wall is compared with its own top, which cannot
            // fail.
            for (const auto& [bottom, top] : spans)
            {
                EXPECT_LE(bottom - reached, 4.0f)
                    << "a gap no throw from the wall below crosses, at " << bottom;
                reached = std::max(reached, top);
            }
            EXPECT_GE(reached, placed.SegmentHeight) << "the finish stands above the segment";
            // Destroyed at once, not at a later frame, so the old shell and its walls are gone
            // before the next variant is set up in the same World.
            game.world.DestroyImmediate(shell);
        }
    }
    // The two bounds together ask for a spread: at least one segment at 0.5 or easier and at least
    // one at 3.5 or harder.
    EXPECT_LE(easiest, 0.5f) << "something for the first generated level";
    EXPECT_GE(hardest, 3.5f);
    // Finish is left out on purpose: the kinds are gathered from the segment copies alone, while
    // the finish area comes with the shell.
    for (SpecialAreaType kind : {SpecialAreaType::None, SpecialAreaType::LeftOnly, SpecialAreaType::RightOnly,
                                 SpecialAreaType::Booster, SpecialAreaType::NonSticky})
        EXPECT_TRUE(kinds.contains(kind)) << EnumName(kind) << " is used by no segment";
    EXPECT_GT(blocks, 0) << "no segment has a plain block";
    EXPECT_GT(coinBlocks, 0) << "no segment has a coin block";
    EXPECT_GT(fans, 0) << "no segment has a fan";
    EXPECT_GT(movers, 0) << "no segment has a moving platform";
    EXPECT_GT(rotators, 0) << "no segment has a rotating platform";
}

TEST(Content, EveryEnvironmentHasALightABackdropAndSceneryWithoutColliders)
{
    GameTestWorld game;
    const auto& templates = AssetsConfiguration::Instance(game.world)->EnviroTemplates;
    ASSERT_GE(templates.size(), 3u);
    for (const TemplateRef& ref : templates)
    {
        SCOPED_TRACE(ref.Name);
        const GameObject& root = Resources::LoadTemplate(game.world, ref);
        EXPECT_NE(root.GetComponent<DirectionalLight>(), nullptr);
        EXPECT_NE(root.GetComponent<Backdrop>(), nullptr);
        EXPECT_GT(root.GetTransform().ChildCount(), 0);
        // The search includes inactive children, so a collider on a hidden piece of scenery fails
        // as well.
        EXPECT_TRUE(root.GetComponentsInChildren<Collider>(true).empty()) << "scenery is only seen";
    }
}

// Levels 6 to 10 each bring in one level object; every block is wired as it shatters: a trigger on
// "CrushBlock", kinematic pieces paired with disabled hulls on "CrushBlock".
TEST(Content, LaterLevelsEachIntroduceALevelObject)
{
    GameTestWorld game;
    const LevelsConfiguration& levels = *LevelsConfiguration::Instance(game.world);
    ASSERT_GE(levels.AllLevels.size(), 10u);
    const int crushBlock = LayerMask::NameToLayer(game.world, game::Layers::CRUSH_BLOCK);
    struct Uses
    {
        int blocks = 0, coinBlocks = 0, fans = 0, movers = 0, rotators = 0;
    };
    // Filled in level order from index 5, so uses[0] belongs to AllLevels[5], the sixth level, and
    // uses[4] to the tenth.
    std::vector<Uses> uses;
    for (std::size_t i = 5; i < 10; ++i)
    {
        SCOPED_TRACE(levels.AllLevels[i].Name);
        GameObject& root = Resources::LoadTemplate(game.world, levels.AllLevels[i]);
        Uses u;
        for (const DestroyableObstacle* block : root.GetComponentsInChildren<DestroyableObstacle>(true))
        {
            ++(block->HasCoins ? u.coinBlocks : u.blocks);
            EXPECT_EQ(block->GetGameObject().GetLayer(), crushBlock);
            const Collider* trigger = block->GetComponent<Collider>();
            // Asserted, not just expected: the trigger flag is read through the pointer. A failure
            // ends the whole test, so later levels are not looked at.
            ASSERT_TRUE(trigger && trigger->IsTrigger);
            ASSERT_FALSE(block->Rigidbodies.empty());
            // The loop below uses one index for both lists, so unequal lengths would read past the
            // end of the shorter one.
            ASSERT_EQ(block->Rigidbodies.size(), block->Colliders.size());
            for (std::size_t p = 0; p < block->Rigidbodies.size(); ++p)
            {
                EXPECT_TRUE(block->Rigidbodies[p]->IsKinematic);
                EXPECT_FALSE(block->Colliders[p]->IsEnabled());
                // Body and hull at the same index must sit on the same object. Reordering one list
                // without the other breaks the pairing even though the lengths still agree.
                EXPECT_EQ(&block->Colliders[p]->GetGameObject(), &block->Rigidbodies[p]->GetGameObject());
                EXPECT_EQ(block->Colliders[p]->GetGameObject().GetLayer(), crushBlock);
            }
        }
        for (const FanController* fan : root.GetComponentsInChildren<FanController>(true))
        {
            ++u.fans;
            EXPECT_TRUE(fan->Rotator);
            EXPECT_GT(fan->WindForce, 0.0f);
        }
        for (const MoveRigidbody* mover : root.GetComponentsInChildren<MoveRigidbody>(true))
        {
            ++u.movers;
            // Two equal points would leave the platform no path to move along, whatever its speed.
            EXPECT_NE(mover->Point1, mover->Point2);
            EXPECT_GT(mover->Speed, 0.0f);
        }
        for (const RotateRb* rotator : root.GetComponentsInChildren<RotateRb>(true))
        {
            ++u.rotators;
            // The left side is tested first, so a missing Rotator fails the check without being
            // dereferenced.
            EXPECT_TRUE(rotator->Rotator && rotator->Rotator->GetGameObject().GetComponent<Rigidbody>());
        }
        uses.push_back(u);
    }
    // Each line ties one kind of object to one level, in order. These are lower bounds only: a
    // level may use the other kinds too, and moving a level within AllLevels shifts which check it
    // meets.
    EXPECT_GT(uses[0].blocks, 0);
    EXPECT_GT(uses[1].coinBlocks, 0);
    EXPECT_GT(uses[2].fans, 0);
    EXPECT_GT(uses[3].movers, 0);
    EXPECT_GT(uses[4].rotators, 0);
}

TEST(Content, RigTemplateHasTwoTiedBallsWithTouchCollidersAndMatchingTrails)
{
    GameTestWorld game;
    GameObject& root =
        Resources::LoadTemplate(game.world, AssetsConfiguration::Instance(game.world)->PlayerTemplate);
    const InputManager* rig = root.GetComponent<InputManager>();
    ASSERT_NE(rig, nullptr);
    // Both balls are dereferenced in the loop and compared with the joint's ends below, so the
    // test stops here if either is missing.
    ASSERT_TRUE(rig->RigidbodyLeft && rig->RigidbodyRight);
    EXPECT_TRUE(rig->CameraFollow);
    EXPECT_TRUE(rig->LeftSplashParticle && rig->RightSplashParticle);
    EXPECT_FALSE(rig->DefaultTrialParticles.empty());
    // Only the number of trails is compared, not which one stands for which.
    EXPECT_EQ(rig->DefaultTrialParticles.size(), rig->BoostTrialParticles.size());

    for (const Rigidbody* ball : {rig->RigidbodyLeft.Get(), rig->RigidbodyRight.Get()})
    {
        SCOPED_TRACE(ball->GetName());
        EXPECT_TRUE(ball->IsKinematic) << "both balls start stuck";
        EXPECT_EQ(ball->GetGameObject().GetLayer(), LayerMask::NameToLayer(game.world, game::Layers::PLAYER));
        bool body = false;
        bool touch = false;
        for (const Collider* collider : ball->GetGameObject().GetComponentsInChildren<Collider>(true))
        {
            // Holds for the ball and everything beneath it. The kill zones react to this same tag,
            // so a collider without it could fall through one unnoticed.
            EXPECT_TRUE(collider->CompareTag(game::Tags::PLAYER)) << collider->GetName();
            // The solid collider has to be on the ball's own object; one on a child does not
            // count. The touch trigger, in contrast, may sit on the ball or on any child.
            body = body || (!collider->IsTrigger && &collider->GetGameObject() == &ball->GetGameObject());
            touch = touch || (collider->IsTrigger &&
                              collider->GetGameObject().GetLayer() ==
                                  LayerMask::NameToLayer(game.world, game::Layers::PLAYER_INPUT));
        }
        EXPECT_TRUE(body) << "a solid collider on the ball";
        EXPECT_TRUE(touch) << "a touch trigger on PlayerInput";
    }
    const auto joints = root.GetComponentsInChildren<SpringJoint>(true);
    // Exactly one joint ties the pair, and the lines below index it directly.
    ASSERT_EQ(joints.size(), 1u);
    const Rigidbody* own = joints[0]->GetComponent<Rigidbody>();
    const Rigidbody* connected = joints[0]->ConnectedBody.Get();
    // Either ball may carry the joint, as long as the other is the connected one. A joint tied to
    // itself or to some third body fails both halves.
    EXPECT_TRUE((own == rig->RigidbodyLeft.Get() && connected == rig->RigidbodyRight.Get()) ||
                (own == rig->RigidbodyRight.Get() && connected == rig->RigidbodyLeft.Get()));
}

TEST(Content, RigFallingOffTheFirstLevelEndsItLost)
{
    GameTestWorld game;
    Resources::LoadScene(game.world, "main");
    // The scene gets two frames to start up before its state is read, and the level gets two more
    // after StartFirstLevel.
    game.Frames(2);
    GameManager& manager = GameManager::Instance(game.world);
    ASSERT_EQ(manager.GetGameState(), GameState::Menu);
    manager.StartFirstLevel();
    game.Frames(2);
    ASSERT_EQ(manager.GetGameState(), GameState::Gameplay);

    InputManager* rig = InputManager::instance(game.world).Get();
    ASSERT_NE(rig, nullptr);
    rig->UnstickBothBalls(); // as the watchdog does: both fall, and nobody presses
    // At most 600 frames, which is 10 s of game time, so a rig that never reaches the kill zone
    // fails the next check and does not loop forever. Stopping at the first change of state means
    // the analytics are read soon after the loss.
    for (int i = 0; i < 600 && manager.GetGameState() == GameState::Gameplay; ++i)
        game.Frames(1);
    EXPECT_EQ(manager.GetGameState(), GameState::GameOverLose);
    // ReadData flushes the queued writes first, so the event is on disk by now. A missing file
    // becomes an empty text, and the search below then fails in the ordinary way.
    const std::string analytics = game.ReadData("analytics.jsonl").value_or("");
    // Matched as raw text: the order of the keys, the 0.0 and the level written as a string are
    // all part of what is checked.
    EXPECT_NE(analytics.find(R"({"event":"level_finished","won":false,"score":0.0,"level":"1"})"),
              std::string::npos)
        << analytics;
    // Nothing reports the loss a second time as the second ball falls through.
    game.Frames(120);
    // Two more seconds have been simulated. Comparing the whole text, not just counting losses,
    // also catches any other event written in that time.
    const std::string later = game.ReadData("analytics.jsonl").value_or("");
    EXPECT_EQ(later, analytics);
}
