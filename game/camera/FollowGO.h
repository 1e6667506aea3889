#pragma once
// Keeps its object at a fixed offset from a target, directly or through a smooth damp. The offset is the
// one the scene placed it at, taken on the first frame.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

#include <glm/vec3.hpp>

namespace tether
{
class FollowGO final : public Component
{
    TETHER_COMPONENT(FollowGO)

public:
    Ref<Transform> followGO;    // the target
    float damp = 0.3f;          // seconds: smoothing time of the smooth mode
    glm::vec3 moveOffset{0.0f}; // world units, target to this object; replaced on the first frame
    glm::vec3 velocity{0.0f};   // units per second, carried by the smooth mode
    bool follow = true;
    bool smooth = false;
    glm::vec3 targetPosition{0.0f}; // the position aimed at this frame

    static void Describe(Fields<FollowGO>& fields);

    void SetMoveOffset(const glm::vec3& mo) { moveOffset = mo; }
    void Follow() { follow = !follow; }
    void SetNewTarget(Transform* target) { followGO = target; }

private:
    void Start() override;
    void Update() override;
};
} // namespace tether
