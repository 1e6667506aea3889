#pragma once
// The primary pointer (a touch or mouse button 0) and the back key, as the game sees them each frame.
// A source feeds one PointerFrame per frame (SDL events, a scripted list, a replay file, the autoplay
// bot); Input latches it in frame step 3.
//
// Pressed-this-frame and released-this-frame come from comparing a frame's Down with the last frame's,
// so a press and a release need a frame each: a source that sees both inside one frame reports the
// press now and the release on the next frame.
//
// Screen space: pixels, origin at the bottom left, x right, y up.

#include "engine/core/WorldSystem.h"

#include <glm/vec2.hpp>

#include <cstdint>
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
    bool Down = false;        // the pointer is held at the end of the frame
    glm::vec2 Position{0.0f}; // screen pixels, bottom-left origin
    bool BackPressed = false; // the back key went down this frame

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
    static constexpr SystemOrder kOrder = SystemOrder::Input;
    explicit Input(World& world);

    // ---- What the game reads (nothing while the pointer is captured) ----
    bool GetPointerDown() const { return _pressedThisFrame && !_captured; } // went down this frame
    bool GetPointer() const { return _held && !_captured; }                 // held now
    bool GetPointerUp() const { return _releasedThisFrame && !_captured; }  // went up this frame
    glm::vec2 PointerPosition() const { return _position; }
    bool GetBackKeyDown() const { return _backPressed; }

    // A UI event system that takes the pointer for a control sets this, and clears it when it lets go;
    // while it is set the game sees no press, hold or release (a tap on a button never grabs a ball).
    void SetPointerCaptured(bool captured) { _captured = captured; }
    bool IsPointerCaptured() const { return _captured; }

    // ---- The pointer as the source gave it, capture or not (the UI event system reads these) ----
    bool RawPointerDown() const { return _pressedThisFrame; }
    bool RawPointer() const { return _held; }
    bool RawPointerUp() const { return _releasedThisFrame; }
    // The frame the source gave for the current frame.
    const PointerFrame& LatchedFrame() const { return _latched; }

    // ---- Sources ----
    // Without a source the pointer stays up where it was and the back key is never pressed.
    void SetSource(std::unique_ptr<InputSource> source) { _source = std::move(source); }
    InputSource* Source() const { return _source.get(); }
    // Called with each frame's latched state (the recorder writes it to a file).
    void SetObserver(std::function<void(std::int64_t, const PointerFrame&)> observer)
    {
        _observer = std::move(observer);
    }

    void OnInput() override;

private:
    World& _world;
    std::unique_ptr<InputSource> _source;
    std::function<void(std::int64_t, const PointerFrame&)> _observer;
    PointerFrame _latched;
    bool _held = false;
    bool _pressedThisFrame = false;
    bool _releasedThisFrame = false;
    bool _backPressed = false;
    bool _captured = false;
    glm::vec2 _position{0.0f};
};

// A fixed list of frames (tests): each call to Next takes the next element, so element 0 is the first
// frame after the source is set; frames past the end repeat "pointer up" at the last position.
class ScriptedInput final : public InputSource
{
public:
    explicit ScriptedInput(std::vector<PointerFrame> frames) : _frames(std::move(frames)) {}
    PointerFrame Next(std::int64_t frame) override;

private:
    std::vector<PointerFrame> _frames;
    std::size_t _cursor = 0;
};
} // namespace tether
