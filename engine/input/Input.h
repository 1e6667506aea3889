#pragma once
// The primary pointer (a touch or mouse button 0) and the back key, as the game sees them each frame.
// A source feeds one PointerFrame per frame (SDL events, a scripted list, a replay file, the autoplay
// bot); Input latches it in frame step 3.
//
// Screen space: pixels, origin at the bottom left, x right, y up.

#include "engine/core/WorldSystem.h"

#include <glm/vec2.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tether
{
class World;

// What the pointer and back key did during one frame.
struct PointerFrame
{
    bool Down = false;          // the pointer is held at the end of the frame
    glm::vec2 Position{0.0f};   // screen pixels, bottom-left origin
    bool BackPressed = false;   // the back key went down this frame

    bool operator==(const PointerFrame&) const = default;
};

class InputSource
{
public:
    virtual ~InputSource() = default;
    // The state for the frame about to run (frame numbers start at 1).
    virtual PointerFrame Next(std::int64_t frame) = 0;
};

class Input final : public WorldSystem
{
public:
    explicit Input(World& world);

    // ---- What the game reads ----
    bool GetPointerDown() const { return _pressedThisFrame; } // went down this frame
    bool GetPointer() const { return _held; }                  // held now
    bool GetPointerUp() const { return _releasedThisFrame; }   // went up this frame
    glm::vec2 PointerPosition() const { return _position; }
    bool GetBackKeyDown() const { return _backPressed; }

    // A UI event system that takes the pointer for a control sets this for the frame; the game then
    // sees no press (a tap on a button never grabs a ball).
    void SetPointerCaptured(bool captured) { _captured = captured; }
    bool IsPointerCaptured() const { return _captured; }

    // ---- Sources ----
    void SetSource(std::unique_ptr<InputSource> source) { _source = std::move(source); }
    InputSource* Source() const { return _source.get(); }
    // Called with each frame's latched state (the recorder writes it to a file).
    void SetObserver(std::function<void(std::int64_t, const PointerFrame&)> observer) { _observer = std::move(observer); }

    void OnInput() override;

private:
    World& _world;
    std::unique_ptr<InputSource> _source;
    std::function<void(std::int64_t, const PointerFrame&)> _observer;
    bool _held = false;
    bool _pressedThisFrame = false;
    bool _releasedThisFrame = false;
    bool _backPressed = false;
    bool _captured = false;
    glm::vec2 _position{0.0f};
};

// A fixed list of frames (tests); frames past the end repeat "pointer up".
class ScriptedInput final : public InputSource
{
public:
    explicit ScriptedInput(std::vector<PointerFrame> frames) : _frames(std::move(frames)) {}
    PointerFrame Next(std::int64_t frame) override;

private:
    std::vector<PointerFrame> _frames;
};
} // namespace tether
