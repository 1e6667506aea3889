#pragma once
// Destroys its object `time` seconds (scaled) after each enabling; with Particle, first switches its
// emitter's emission off and destroys the object `time` seconds after that.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace tether
{
class ParticleEmitter;

class DestroyGO final : public Component
{
    TETHER_COMPONENT(DestroyGO)

public:
    bool Particle = false; // stop the emitter first, then destroy
    float time = 1.0f;     // seconds of each stage

    static void Describe(Fields<DestroyGO>& fields);

    void DestroyParticle();
    void DestroyGONow();

private:
    void Awake() override;
    void OnEnable() override;

    Ref<ParticleEmitter> _particle; // the first emitter on this object or below, found when created
};
} // namespace tether
