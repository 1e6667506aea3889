/*
 * Turns each frame's source state into a held flag with press and release edges, and replays
 * scripted frames.
 */
#include "engine/input/Input.h"

#include "engine/core/World.h"

namespace tether
{
Input::Input(World& world) : _world(world) {}

void Input::OnInput()
{
    const std::int64_t frame = _world.GetTime().FrameCount;
    PointerFrame next;
    if (_source)
        next = _source->Next(frame);
    else
        next.Position = _position; // no finger: up, where it last was

    // Both edges need _held from the last frame, so it is updated after them: Down of false, true,
    // true gives one press, on the second frame.
    _pressedThisFrame = next.Down && !_held;
    _releasedThisFrame = !next.Down && _held;
    _held = next.Down;
    _position = next.Position;
    _backPressed = next.BackPressed;
    _latched = next;
    if (_observer)
        _observer(frame, next);
}

PointerFrame ScriptedInput::Next(std::int64_t /*frame*/)
{
    if (_cursor < _frames.size())
        return _frames[_cursor++];
    PointerFrame up;
    if (!_frames.empty())
        up.Position = _frames.back().Position;
    return up;
}
} // namespace tether
