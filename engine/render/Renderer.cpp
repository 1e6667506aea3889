/*
 * Keeps a World's overlay callbacks and its resting emitters. AddOverlay keeps the list sorted, so
 * DrawOverlays can call the overlays in stored order, while removal and lookup go by id. Emitters
 * given to HoldResting stay listed until the destructor wakes them.
 */
#include "engine/render/Renderer.h"

#include "engine/render/ParticleEmitter.h"

#include <algorithm>

namespace tether
{
Renderer::~Renderer()
{
    _restingEmitters.WakeAll();
}

void Renderer::HoldResting(ParticleEmitter& emitter)
{
    _restingEmitters.Keep(emitter, Component::Pass::LateUpdate);
}

int Renderer::AddOverlay(OverlayDraw draw, int order)
{
    const int id = _nextId++;
    Overlay overlay{id, order, std::move(draw)};
    // upper_bound lands after equal orders: with orders 0, 0, 5 held, another 0 goes in at index
    // 2.
    const auto at = std::upper_bound(_overlays.begin(), _overlays.end(), overlay,
                                     [](const Overlay& a, const Overlay& b) { return a.Order < b.Order; });
    _overlays.insert(at, std::move(overlay));
    return id;
}

void Renderer::RemoveOverlay(int id)
{
    std::erase_if(_overlays, [id](const Overlay& overlay) { return overlay.Id == id; });
}

bool Renderer::HasOverlay(int id) const
{
    return std::any_of(_overlays.begin(), _overlays.end(), [id](const Overlay& o) { return o.Id == id; });
}

void Renderer::DrawOverlays(Canvas2D& canvas)
{
    // A callback may add or remove overlays; walk a snapshot of the ids and skip those removed meanwhile.
    std::vector<int> ids;
    ids.reserve(_overlays.size());
    for (const Overlay& overlay : _overlays)
        ids.push_back(overlay.Id);
    for (int id : ids)
    {
        const auto found =
            std::find_if(_overlays.begin(), _overlays.end(), [id](const Overlay& o) { return o.Id == id; });
        if (found == _overlays.end())
            continue;
        const OverlayDraw draw = found->Draw; // the callback may remove itself
        draw(canvas);
    }
}

void Renderer::TakeOverlaysFrom(Renderer& from)
{
    // Replaces the overlays held here, so take over before adding any to this renderer.
    _overlays = std::move(from._overlays);
    // Keeps new ids clear of those taken over: counters 3 and 8 continue at 8.
    _nextId = std::max(_nextId, from._nextId);
    from._overlays.clear();
}
} // namespace tether
