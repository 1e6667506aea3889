#pragma once
// The drawing service of a World. This base is the null renderer of headless runs: it draws nothing and
// never touches the scene. The windowed run swaps in the GL backend (engine/render/gl), which keeps the
// overlays registered here.
//
// Overlays are the 2D pass over the scene (the UI): each is called once per drawn frame with the canvas,
// in ascending order, ties in the order they were added. Add one when a canvas is enabled, remove it when
// disabled; the callback must not outlive what it captures. Ids stay valid when the windowed run swaps the
// renderer, but references do not: ask the World for the Renderer each time instead of keeping one.
//
//     Renderer& renderer = world.GetSystem<Renderer>();
//     _overlay = renderer.AddOverlay([this](Canvas2D& canvas) { DrawWidgets(canvas); }, SortOrder);
//     ...
//     renderer.RemoveOverlay(_overlay);

#include "engine/core/WakeList.h"
#include "engine/core/WorldSystem.h"

#include <functional>
#include <vector>

namespace tether
{
class Canvas2D;
class ParticleEmitter;
class World;

class Renderer : public WorldSystem
{
public:
    static constexpr SystemOrder kOrder = SystemOrder::Renderer;
    using OverlayDraw = std::function<void(Canvas2D&)>;

    explicit Renderer(World& world) : _world(world) {}
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // True for a backend that draws (the GL renderer); false for the null renderer.
    virtual bool Draws() const { return false; }

    // Returns an id for RemoveOverlay (never 0).
    int AddOverlay(OverlayDraw draw, int order = 0);
    void RemoveOverlay(int id);
    bool HasOverlay(int id) const;

    // What the last drawn frame held (zeros for the null renderer).
    struct FrameStats
    {
        int Meshes = 0;
        int Culled = 0; // meshes outside the camera's view, not drawn
        int Ropes = 0;
        int Particles = 0;
        int OverlayCommands = 0;
        int DrawCalls = 0;
    };
    const FrameStats& LastFrame() const { return _stats; }

    // Takes over another renderer's overlays, ids included (when one renderer replaces another).
    void TakeOverlaysFrom(Renderer& other);

    // An emitter that rests while this renderer draws nothing; it is woken when this renderer goes, since
    // only a renderer put in its place can draw.
    void HoldResting(ParticleEmitter& emitter);

protected:
    // Calls every overlay in order.
    void DrawOverlays(Canvas2D& canvas);

    World& _world;
    FrameStats _stats;

private:
    struct Overlay
    {
        int Id = 0;
        int Order = 0;
        OverlayDraw Draw;
    };
    std::vector<Overlay> _overlays; // sorted by (Order, Id)
    WakeList _restingEmitters;      // emitters resting from LateUpdate
    int _nextId = 1;
};
} // namespace tether
