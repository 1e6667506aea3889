#pragma once
// A block that shatters when a ball hits it: its trigger volume on the root object reacts to a moving,
// non-kinematic "Player" body inside it, and the look-ahead (DestroyableObstacleHelper) shatters it just
// before a fast ball gets there. Shattering happens once: the pieces turn dynamic, are pushed apart by a
// small explosion and get their colliders, the medium haptic plays, coins spill when the block holds
// some, and the pieces are destroyed 5 s of scaled time later (the root and its trigger stay).

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace tether
{
class ConvexCollider;
class World;
class Rigidbody;

class DestroyableObstacle final : public Component
{
    TETHER_COMPONENT(DestroyableObstacle)

public:
    static constexpr float kMinTriggerSpeed = 0.5f; // units per second of a ball inside the trigger
    static constexpr float kExplosionForce = 0.5f;  // plain force, no upward modifier
    static constexpr float kExplosionRadius = 3.0f; // world units
    static constexpr float kPiecesLifetime = 5.0f;  // seconds of scaled time until DestroyAll
    static constexpr const char* kDestroyAll = "DestroyAll";

    bool HasCoins = false;
    glm::vec2 ChestCoins = glm::vec2(0.0f);     // (lowest, highest) number of coins, drawn as a float
    std::vector<Ref<Rigidbody>> Rigidbodies;    // the pieces, kinematic until the block shatters
    std::vector<Ref<ConvexCollider>> Colliders; // Colliders[i] belongs to Rigidbodies[i]; disabled until then

    static void Describe(Fields<DestroyableObstacle>& fields);

    // Shatters the block once; explosionPointWorld is where the ball meets it.
    void DestroyBlock(const glm::vec3& explosionPointWorld);
    // Authoring: fills Rigidbodies and Colliders with every body and hull collider of this object and its
    // descendants (inactive ones too), in tree order.
    void GetRigidbodies();

    bool IsDestroyed() const { return _destroyed; }

    // How many blocks of the World have woken (Awake) and are not yet destroyed, shattered ones included.
    static int AwakeCount(World& world);
    // A component whose FixedUpdate rests while no block is awake: each block's Awake wakes it from then on.
    static void WakeOnBlock(Component& sweep);

private:
    void Awake() override;
    void OnDestroy() override;
    void OnTriggerStay(Collider& other) override;
    void SpawnCoins();
    void DestroyAll();

    bool _destroyed = false;
};
} // namespace tether
