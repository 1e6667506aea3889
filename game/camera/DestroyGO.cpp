#include "game/camera/DestroyGO.h"

#include "engine/core/World.h"
#include "engine/render/ParticleEmitter.h"

namespace tether
{
void DestroyGO::Describe(Fields<DestroyGO>& fields)
{
    fields.Add("Particle", &DestroyGO::Particle);
    fields.Add("time", &DestroyGO::time);
    fields.Method("DestroyParticle", &DestroyGO::DestroyParticle);
    fields.Method("DestroyGONow", &DestroyGO::DestroyGONow);
}

void DestroyGO::Awake()
{
    _particle = GetComponentInChildren<ParticleEmitter>(true);
}

void DestroyGO::OnEnable()
{
    // Each enabling schedules its own call, so a component disabled and enabled again has two pending and
    // the first to fire wins. (Deactivating the object ends its delayed calls, as it ends every one.)
    Invoke(Particle ? "DestroyParticle" : "DestroyGONow", time);
}

void DestroyGO::DestroyParticle()
{
    if (ParticleEmitter* emitter = _particle.Get())
        emitter->SetEmitting(false);
    Invoke("DestroyGONow", time);
}

void DestroyGO::DestroyGONow()
{
    GetWorld().Destroy(GetGameObject());
}
} // namespace tether
