#include "game/camera/Rotate.h"

#include "engine/core/World.h"

namespace tether
{
void Rotate::Describe(Fields<Rotate>& fields)
{
    fields.Add("speed", &Rotate::speed);
    fields.Add("eulerAngles", &Rotate::eulerAngles);
}

void Rotate::Update()
{
    GetTransform().Rotate(eulerAngles * speed * GetWorld().GetTime().DeltaTime);
}
} // namespace tether
