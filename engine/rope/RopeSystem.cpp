#include "engine/rope/RopeSystem.h"

#include "engine/rope/Rope.h"

#include <algorithm>

namespace tether
{
void RopeSystem::Add(Rope& rope)
{
    Remove(rope);
    _ropes.push_back(Ref<Rope>(rope));
    rope.SetResting(Component::Pass::LateUpdate, !_particlesRead);
}

void RopeSystem::Remove(const Rope& rope)
{
    const Handle handle = rope.GetHandle();
    std::erase_if(_ropes, [handle](const Ref<Rope>& r) { return r.GetHandle() == handle; });
}

void RopeSystem::SetParticlesRead(bool read)
{
    if (read == _particlesRead)
        return;
    _particlesRead = read;
    // A rope's LateUpdate only keeps the drawn ends on their bodies: unread, it rests from that pass.
    for (const Ref<Rope>& ref : _ropes)
        if (Rope* rope = ref.Get())
        {
            rope->SetResting(Component::Pass::LateUpdate, !read);
            if (read)
                rope->ResetParticles();
        }
}

void RopeSystem::OnPhysicsStep(float fixedDeltaTime)
{
    // By index: a rope's step touches no component, but the list must survive one being swept.
    bool swept = false;
    for (std::size_t i = 0; i < _ropes.size(); ++i)
        if (Rope* rope = _ropes[i].Get())
            rope->Step(fixedDeltaTime, _particlesRead);
        else
            swept = true;
    if (swept)
        std::erase_if(_ropes, [](const Ref<Rope>& r) { return !r; });
}
} // namespace tether
