/*
 * Shatters a block through DestroyBlock, which is reached from the block's own trigger or called
 * from outside, and whose _destroyed flag lets only the first call through. That call frees the
 * pieces, spills the coins through SpawnCoins and schedules DestroyAll. Apart from this, Awake and
 * OnDestroy keep a count of blocks for each World, and Awake also wakes the sweeps registered
 * through WakeOnBlock.
 */
#include "game/objects/DestroyableObstacle.h"

#include "engine/assets/Resources.h"
#include "engine/core/WakeList.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConvexCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/camera/HapticsManager.h"
#include "game/core/AssetsConfiguration.h"
#include "game/core/NameTables.h"
#include "game/level/LevelManager.h"
#include "game/util/Vector3Extensions.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>

namespace tether
{
void DestroyableObstacle::Describe(Fields<DestroyableObstacle>& fields)
{
    fields.Add("HasCoins", &DestroyableObstacle::HasCoins);
    fields.Add("ChestCoins", &DestroyableObstacle::ChestCoins);
    fields.Add("Rigidbodies", &DestroyableObstacle::Rigidbodies);
    fields.Add("Colliders", &DestroyableObstacle::Colliders);
    // DestroyBlock schedules the method by name, so this string must stay equal to kDestroyAll.
    fields.Method("DestroyAll", &DestroyableObstacle::DestroyAll);
    fields.Method("GetRigidbodies", &DestroyableObstacle::GetRigidbodies);
    // Pieces and colliders pair up by index: a shorter list would leave pieces without their collider.
    fields.Check(
        [](const DestroyableObstacle& block) -> std::string
        {
            if (block.Colliders.size() == block.Rigidbodies.size())
                return {};
            return fmt::format(
                "Rigidbodies and Colliders must pair up by index, got {} pieces and {} colliders",
                block.Rigidbodies.size(), block.Colliders.size());
        });
}

namespace
{
// Held by the World through Local, so blocks of different Worlds are counted apart.
struct AwakeBlocks
{
    int count = 0;
    WakeList sweeps; // resting from FixedUpdate until a block wakes
};
} // namespace

int DestroyableObstacle::AwakeCount(World& world)
{
    return world.Local<AwakeBlocks>().count;
}

void DestroyableObstacle::WakeOnBlock(Component& sweep)
{
    sweep.GetWorld().Local<AwakeBlocks>().sweeps.Keep(sweep, Pass::FixedUpdate);
}

void DestroyableObstacle::Awake()
{
    AwakeBlocks& blocks = GetWorld().Local<AwakeBlocks>();
    // Raised before the sweeps are woken, so that one asking for AwakeCount finds at least 1.
    ++blocks.count;
    blocks.sweeps.WakeAll();
}

void DestroyableObstacle::OnDestroy()
{
    // Balances the increment in Awake. Shattering does not touch the count, because the root
    // object stays.
    --GetWorld().Local<AwakeBlocks>().count;
}

// Runs while a body stays inside, not just as it enters, so a ball that comes in too slowly still
// shatters the block once it reaches kMinTriggerSpeed.
void DestroyableObstacle::OnTriggerStay(Collider& other)
{
    if (!other.CompareTag(game::Tags::PLAYER) || _destroyed)
        return;
    Rigidbody* body = other.AttachedRigidbody();
    if (!body || body->IsKinematic)
        return;
    if (glm::length(body->Velocity()) < kMinTriggerSpeed)
        return;
    // The blast starts at the point of the ball's collider nearest to the block's position.
    DestroyBlock(other.ClosestPoint(GetTransform().Position()));
}

void DestroyableObstacle::DestroyBlock(const glm::vec3& explosionPointWorld)
{
    // Tested here as well as in OnTriggerStay, because outside callers come straight to this
    // method.
    if (_destroyed)
        return;
    _destroyed = true;
    for (std::size_t i = 0; i < Rigidbodies.size(); ++i)
    {
        Rigidbody* piece = Rigidbodies[i].Get();
        if (piece)
        {
            // This has to come before the force, as a kinematic body does not respond to forces.
            piece->SetKinematic(false);
            piece->AddExplosionForce(kExplosionForce, explosionPointWorld, kExplosionRadius);
        }
        // Stands apart from the piece's own check: a collider is enabled even where the piece's
        // reference is empty.
        if (i < Colliders.size())
            if (ConvexCollider* collider = Colliders[i].Get())
                collider->SetEnabled(true);
    }
    GetWorld().GetLog().Debug("Block shattered: {}", GetName());
    HapticsManager::Instance(GetWorld()).PlayImpactVibrations();
    if (HasCoins)
        SpawnCoins();
    Invoke(kDestroyAll, kPiecesLifetime);
}

void DestroyableObstacle::SpawnCoins()
{
    World& world = GetWorld();
    // The draw is a float and the loop below rounds it up: 2.3 spills 3 coins, for 0, 1 and 2 are
    // below it, and 0.2 still spills one.
    const float count = Vector3Extensions::Random(world.GetRandom(), ChestCoins);
    if (count <= 0.0f)
        return;
    // Coins belong to the level now in the scene; with none (or one being torn down) a coin would be an
    // orphan outside every level, so none is made.
    LevelManager* level = world.FindObjectOfType<LevelManager>();
    const AssetsConfiguration* assets = AssetsConfiguration::Instance(world);
    if (!level || !assets || !assets->CoinTemplate.IsSet())
    {
        world.GetLog().Debug("DestroyableObstacle {}: no current level or coin template, no coins spilled",
                             GetName());
        return;
    }
    // Placed at the block as it is created: the coin's pop starts from where it is when it wakes.
    const GameObject& coinTemplate = Resources::LoadTemplate(world, assets->CoinTemplate);
    const glm::vec3 spot = GetTransform().Position();
    int spilled = 0;
    // The rotation is the identity, w first. As children of the level the coins are destroyed
    // along with it.
    for (; static_cast<float>(spilled) < count; ++spilled)
        world.Instantiate(coinTemplate, spot, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), &level->GetTransform());
    world.GetLog().Debug("Coins spilled: {}", spilled);
}

void DestroyableObstacle::DestroyAll()
{
    // Removes each piece's whole object; references that no longer resolve are skipped.
    for (const Ref<Rigidbody>& piece : Rigidbodies)
        if (Rigidbody* body = piece.Get())
            GetWorld().Destroy(body->GetGameObject());
}

void DestroyableObstacle::GetRigidbodies()
{
    // Emptied first, so that running the action again replaces the lists instead of doubling them.
    Rigidbodies.clear();
    Colliders.clear();
    // A body on the root itself is listed too, and DestroyAll would then remove the whole block.
    for (Rigidbody* body : GetGameObject().GetComponentsInChildren<Rigidbody>(true))
        Rigidbodies.emplace_back(body);
    // Filled by a separate walk, so index i matches in both lists only if the tree yields bodies
    // and hull colliders in the same order, such as one of each on every piece.
    for (ConvexCollider* collider : GetGameObject().GetComponentsInChildren<ConvexCollider>(true))
        Colliders.emplace_back(collider);
}
} // namespace tether
