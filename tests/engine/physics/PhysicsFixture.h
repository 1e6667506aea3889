#pragma once
// A headless World with a fixed seed and 60 physics steps per second, plus builders for the few shapes
// the physics tests need.

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <string>

namespace tether::physicstest
{
constexpr float kStep = 1.0f / 60.0f;

class PhysicsTest : public ::testing::Test
{
protected:
    PhysicsTest() { world.GetTime().FixedDeltaTime = kStep; }

    PhysicsWorld& Physics() { return world.GetSystem<PhysicsWorld>(); }

    // Frames of 1/60 s: one physics step each.
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            world.Frame(kStep);
    }

    GameObject& Ball(const std::string& name, const glm::vec3& position, float radius = 0.5f,
                     float mass = 1.0f)
    {
        GameObject& object = world.CreateObject(name);
        object.GetTransform().SetPosition(position);
        object.AddComponent<SphereCollider>().Radius = radius;
        object.AddComponent<Rigidbody>().Mass = mass;
        return object;
    }

    GameObject& StaticBox(const std::string& name, const glm::vec3& position, const glm::vec3& size,
                          int layer = 0)
    {
        GameObject& object = world.CreateObject(name);
        object.SetLayer(layer);
        object.GetTransform().SetPosition(position);
        object.AddComponent<BoxCollider>().Size = size;
        return object;
    }

    // A wide floor whose top face is at y = 0.
    GameObject& Ground() { return StaticBox("Ground", {0, -0.5f, 0}, {100, 1, 100}); }

    World world{7};
};
} // namespace tether::physicstest
