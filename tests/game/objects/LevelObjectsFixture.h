#pragma once
// The rig's tiny level (RigFixture) plus the level objects built in code: a block of hull pieces with a
// trigger on layer "CrushBlock", and a coin template registered in memory as "TestCoin".

#include "engine/assets/AssetLibrary.h"
#include "engine/physics/ConvexCollider.h"
#include "engine/platform/Haptics.h"
#include "game/core/AssetsConfiguration.h"
#include "game/objects/CoinController.h"
#include "game/objects/DestroyableObstacle.h"
#include "game/player/RigFixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace tether::test
{
class LevelObjectsFixture : public RigFixture
{
protected:
    std::shared_ptr<AssetsConfiguration> assets = std::make_shared<AssetsConfiguration>();

    LevelObjectsFixture()
    {
        GameObject& coin = world.CreateInertObject("TestCoin");
        coin.AddComponent<CoinController>();
        world.GetSystem<AssetLibrary>().Templates()["TestCoin"] = &coin;
        assets->CoinTemplate.Name = "TestCoin";
        assets->PlayerTemplate.Name = "PlayerRig";
        AssetsConfiguration::SetInstance(world, assets);
    }

    // A unit cube block at `center` made of `pieces` slices side by side along x, each a kinematic body
    // with a disabled hull collider on layer "CrushBlock".
    DestroyableObstacle& AddBlock(const glm::vec3& center, int pieces = 2,
                                  glm::vec2 chestCoins = glm::vec2(0.0f))
    {
        GameObject& root = world.CreateInertObject("Block");
        root.SetLayer(Layer(game::Layers::CRUSH_BLOCK));
        root.GetTransform().SetPosition(center);
        BoxCollider& trigger = root.AddComponent<BoxCollider>();
        trigger.Size = glm::vec3(1.0f);
        trigger.IsTrigger = true;
        DestroyableObstacle& block = root.AddComponent<DestroyableObstacle>();
        block.HasCoins = chestCoins != glm::vec2(0.0f);
        block.ChestCoins = chestCoins;
        const float width = 1.0f / static_cast<float>(pieces);
        for (int i = 0; i < pieces; ++i)
        {
            GameObject& piece = world.CreateInertObject("Piece" + std::to_string(i), &root.GetTransform());
            piece.SetLayer(Layer(game::Layers::CRUSH_BLOCK));
            piece.GetTransform().SetLocalPosition(
                glm::vec3(-0.5f + width * (static_cast<float>(i) + 0.5f), 0, 0));
            Rigidbody& body = piece.AddComponent<Rigidbody>();
            body.IsKinematic = true;
            ConvexCollider& hull = piece.AddComponent<ConvexCollider>();
            for (int corner = 0; corner < 8; ++corner)
                hull.Points.emplace_back((corner & 1 ? 0.5f : -0.5f) * width, corner & 2 ? 0.5f : -0.5f,
                                         corner & 4 ? 0.5f : -0.5f);
            hull.SetEnabled(false);
        }
        block.GetRigidbodies();
        world.Activate(root);
        return block;
    }

    // Live coins (the template is inert and not counted).
    int CoinsInScene() const { return static_cast<int>(world.FindObjectsOfType<CoinController>().size()); }

    int ImpactHaptics()
    {
        const std::vector<HapticType>& requests = world.GetSystem<Haptics>().Requests();
        return static_cast<int>(std::count(requests.begin(), requests.end(), HapticType::MediumImpact));
    }
};
} // namespace tether::test
