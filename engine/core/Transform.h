#pragma once
// Position, rotation and scale of a GameObject, relative to its parent, and the hierarchy itself.
// World space: +X right on screen, +Y up, +Z away from the viewer (from the balls toward the walls), a
// left-handed frame as the authored data assume. Rotations are quaternions; Euler angles are degrees,
// applied about Z, then X, then Y.

#include "engine/core/Component.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <string_view>
#include <vector>

namespace tether
{
class Transform final : public Component
{
    TETHER_COMPONENT(Transform)

public:
    // ---- Local pose (relative to the parent) ----
    const glm::vec3& LocalPosition() const { return _localPosition; }
    void SetLocalPosition(const glm::vec3& position);
    const glm::quat& LocalRotation() const { return _localRotation; }
    void SetLocalRotation(const glm::quat& rotation);
    const glm::vec3& LocalScale() const { return _localScale; }
    void SetLocalScale(const glm::vec3& scale);
    glm::vec3 LocalEulerAngles() const; // degrees
    void SetLocalEulerAngles(const glm::vec3& degrees);

    // ---- World pose ----
    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& position);
    glm::quat Rotation() const { return _rotationCached ? _worldRotation : ComputeRotation(); }
    void SetRotation(const glm::quat& rotation);
    glm::vec3 EulerAngles() const; // degrees
    void SetEulerAngles(const glm::vec3& degrees);
    glm::vec3 LossyScale() const;
    void SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation);

    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }

    glm::mat4 LocalToWorldMatrix() const { return WorldMatrix(); }
    glm::mat4 WorldToLocalMatrix() const { return InverseMatrix(); }
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const { return Rotation() * local; }
    glm::vec3 InverseTransformDirection(const glm::vec3& world) const;

    void Translate(const glm::vec3& worldOffset) { SetPosition(Position() + worldOffset); }
    void Rotate(const glm::vec3& localEulerDegrees);

    // ---- Hierarchy ----
    Transform* Parent() const { return _parent; }
    // Re-parents this transform (nullptr: to the root). With worldPositionStays the world pose is kept,
    // otherwise the local pose is kept and the world pose follows the new parent.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int index) const { return _children[static_cast<std::size_t>(index)]; }
    const std::vector<Transform*>& Children() const { return _children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    Transform* Root();
    bool IsChildOf(const Transform& ancestor) const;
    // A descendant by slash-separated names ("Rig/BallLeft"); nullptr when there is none.
    Transform* Find(std::string_view path) const;

    // Changes whenever this transform's local pose or parent changes (not for an ancestor's move).
    std::uint64_t Version() const { return _version; }
    // A stamp of this transform and all its ancestors: changes whenever any of their local poses or
    // parents change (versions only grow, so an old stamp never comes back).
    std::uint64_t ChainStamp() const;

    // ---- Move notices ----
    // Marks this transform and its ancestors: from now on every change to the local pose or the parent of
    // any of them advances WatchedMoves() of its World. A watcher of many transforms (the physics' static
    // colliders) keeps the count it last saw and knows, without visiting them, whether any may have moved.
    // Marks stay once set (a transform nobody watches any more only advances the count needlessly); when a
    // marked transform is re-parented, the change advances the count and the watcher, re-reading it, marks
    // the new ancestors with its next WatchMoves.
    void WatchMoves() const;
    static std::uint64_t WatchedMoves(World& world);

private:
    friend class World;
    void Touch()
    {
        ++_version;
        if (_movesWatched)
            NoteWatchedMove();
        InvalidateWorld();
    }
    void NoteWatchedMove();
    // The cached world matrix, its inverse and the world rotation, worked out first when not cached.
    const glm::mat4& WorldMatrix() const
    {
        if (!_worldCached)
            ComputeWorldMatrix();
        return _worldMatrix;
    }
    const glm::mat4& InverseMatrix() const
    {
        if (!_inverseCached)
            ComputeInverseMatrix();
        return _worldInverse;
    }
    void ComputeWorldMatrix() const;
    void ComputeInverseMatrix() const;
    glm::quat ComputeRotation() const;
    // Forgets the cached world pose of this transform and everything below it. A transform with a cached
    // value always has that value cached in its ancestors, so the walk stops at one that has none.
    void InvalidateWorld() const;

    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    std::uint64_t _version = 0;
    // The world matrix, its inverse and the world rotation, computed when first asked for after a change
    // here or above.
    mutable glm::mat4 _worldMatrix{1.0f};
    mutable glm::mat4 _worldInverse{1.0f};
    mutable glm::quat _worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable bool _worldCached = false;
    mutable bool _inverseCached = false;
    mutable bool _rotationCached = false;
    mutable bool _movesWatched = false; // this transform or one below it is watched (WatchMoves)
};

// Euler degrees (applied Z, then X, then Y) to a quaternion and back.
glm::quat EulerDegreesToQuat(const glm::vec3& degrees);
glm::vec3 QuatToEulerDegrees(const glm::quat& rotation);
} // namespace tether
