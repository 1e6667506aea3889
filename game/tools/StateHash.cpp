#include "game/tools/StateHash.h"

#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/rope/Rope.h"
#include "game/core/GameManager.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>

namespace tether
{
void StateHash::AddBytes(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i)
    {
        _value ^= bytes[i];
        _value *= kPrime;
    }
}

void StateHash::Add(std::int32_t value)
{
    AddBytes(&value, sizeof value);
}

void StateHash::Add(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    AddBytes(&bits, sizeof bits);
}

void StateHash::Add(const glm::vec3& v)
{
    Add(v.x);
    Add(v.y);
    Add(v.z);
}

void StateHash::Add(const glm::quat& q)
{
    Add(q.x);
    Add(q.y);
    Add(q.z);
    Add(q.w);
}

std::uint64_t HashGameState(const World& world)
{
    StateHash hash;
    // Each list starts with its length, so that a body more or less cannot hash like different values.
    const std::vector<Rigidbody*> bodies = world.FindObjectsOfType<Rigidbody>();
    hash.Add(static_cast<std::int32_t>(bodies.size()));
    for (const Rigidbody* body : bodies)
    {
        hash.Add(body->Position());
        hash.Add(body->Rotation());
        hash.Add(body->Velocity());
        hash.Add(body->AngularVelocity());
    }
    const std::vector<Rope*> ropes = world.FindObjectsOfType<Rope>();
    hash.Add(static_cast<std::int32_t>(ropes.size()));
    for (const Rope* rope : ropes)
    {
        hash.Add(static_cast<std::int32_t>(rope->Particles().size()));
        for (const glm::vec3& particle : rope->Particles())
            hash.Add(particle);
    }
    // Looked up, not GameManager::Instance: that would create a controller where there is none.
    const GameManager* game = world.FindObjectOfType<GameManager>();
    hash.Add(game ? static_cast<std::int32_t>(game->GetGameState()) : -1);
    hash.Add(game ? static_cast<std::int32_t>(game->Progress.Level) : -1);
    return hash.Value();
}

std::unique_ptr<StateHashLog> StateHashLog::Open(World& world, const std::string& path, std::string& error)
{
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file)
    {
        error = fmt::format("{}: cannot write the state hash file: {}", path, std::strerror(errno));
        return nullptr;
    }
    return std::unique_ptr<StateHashLog>(new StateHashLog(world, file));
}

StateHashLog::~StateHashLog()
{
    std::fclose(_file);
}

void StateHashLog::OnEndOfFrame()
{
    fmt::print(_file, "{} {:016x}\n", _world.GetTime().FrameCount, HashGameState(_world));
    // Each line leaves at once: a run cut short keeps every frame it played, and a watcher (the start-up
    // benchmark, a tool comparing two runs as they go) sees a frame as soon as it ends.
    std::fflush(_file);
}
} // namespace tether
