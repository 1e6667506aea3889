#pragma once
// A 64-bit fingerprint of the running game, to pin determinism: two runs that hash alike frame for frame
// simulated alike. It covers every rigid body (position, rotation, linear and angular velocity, in creation
// order), every rope's particles (ropes in creation order, particles from the start end), the game state
// and the progress level. Floats are hashed by their exact bits, so -0.0 and +0.0 differ; that is stable.
//
// StateHashLog is the --state-hashes file: one "frame hash" line (hash in 16 hex digits) at the end of each
// frame. It is a frame system installed only when asked for, so a run without the flag pays nothing.

#include "engine/core/WorldSystem.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace tether
{
class World;

// 64-bit FNV-1a over the bytes fed to it, in order.
class StateHash
{
public:
    static constexpr std::uint64_t kOffsetBasis = 14695981039346656037ull;
    static constexpr std::uint64_t kPrime = 1099511628211ull;

    void AddBytes(const void* data, std::size_t size);
    void Add(std::int32_t value);
    void Add(float value); // its exact bits
    void Add(const glm::vec3& v);
    void Add(const glm::quat& q); // x, y, z, w

    std::uint64_t Value() const { return _value; }

private:
    std::uint64_t _value = kOffsetBasis;
};

// The hash of the World's state now (see the top of this file). Reads only: it creates nothing.
std::uint64_t HashGameState(const World& world);

// Writes one "frame hash" line per frame to a file, at the end of each frame.
class StateHashLog final : public WorldSystem
{
public:
    // The log writing to `path` (created or emptied), or nullptr with a one-line `error`.
    static std::unique_ptr<StateHashLog> Open(World& world, const std::string& path, std::string& error);
    ~StateHashLog() override;
    StateHashLog(const StateHashLog&) = delete;
    StateHashLog& operator=(const StateHashLog&) = delete;

    void OnEndOfFrame() override;

private:
    StateHashLog(World& world, std::FILE* file) : _world(world), _file(file) {}

    World& _world;
    std::FILE* _file; // owned; closed with the log
};
} // namespace tether
