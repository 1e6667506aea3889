/*
 * Keeps each transform's pose in local terms and works out world poses when they are asked for.
 * Setters write the local fields, world setters first converting through the parent, and then call
 * Touch, which advances the version and drops cached world values down the subtree. Readers refill
 * those caches through the parent chain, so a parent's value is computed before its child's.
 * Re-parenting, sibling order and path lookup work on the same parent and child links, and
 * watchers detect changes through a per-World count or a hash of the chain.
 */
#include "engine/core/Transform.h"

#include "engine/core/Assert.h"
#include "engine/core/World.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include <algorithm>
#include <cmath>

namespace tether
{
glm::quat EulerDegreesToQuat(const glm::vec3& degrees)
{
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    // The rightmost factor acts first: z, then x, then y. QuatToEulerDegrees takes its matrix
    // apart on the assumption of this order, so the two must change together.
    return qy * qx * qz;
}

glm::vec3 QuatToEulerDegrees(const glm::quat& rotation)
{
    // R = Ry(y) * Rx(x) * Rz(z). With M[row][col] of R: M[1][2] = -sin x, M[1][0] / M[1][1] give z and
    // M[0][2] / M[2][2] give y. glm matrices are indexed [col][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    // Rounding can leave the element slightly outside [-1, 1], where asin would give NaN.
    const float sinX = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y = 0.0f;
    float z = 0.0f;
    // The limit lies about a quarter of a degree from the pole. Beyond it cos x nears zero, and so
    // do both arguments of each atan2 below.
    if (std::abs(sinX) < 0.99999f)
    {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    }
    else
    {
        // Looking straight up or down: y and z turn about the same axis. Report it all as y, as an
        // editor does, instead of splitting it by rounding noise.
        x = sinX > 0.0f ? glm::half_pi<float>() : -glm::half_pi<float>();
        // Looking one way the matrix holds only y - z, the other way only y + z. So (90, 30, 10)
        // comes back as (90, 20, 0), and (-90, 30, 10) as y = 40 with z = 0.
        y = std::atan2(sinX * m[1][0], m[0][0]);
    }
    glm::vec3 degrees = glm::degrees(glm::vec3(x, y, z));
    // Report angles in [0, 360) like the editor does.
    for (int i = 0; i < 3; ++i)
    {
        if (degrees[i] < 0.0f)
            degrees[i] += 360.0f;
        // A separate test, not an else: a tiny negative angle such as -0.000001 plus 360 rounds to
        // exactly 360 in a float and must become 0.
        if (degrees[i] >= 360.0f)
            degrees[i] -= 360.0f;
    }
    return degrees;
}

void Transform::SetLocalPosition(const glm::vec3& position)
{
    _localPosition = position;
    Touch();
}

void Transform::SetLocalRotation(const glm::quat& rotation)
{
    // Keeps the quaternion at unit length, which repeated Rotate calls would otherwise let drift.
    _localRotation = glm::normalize(rotation);
    Touch();
}

void Transform::SetLocalScale(const glm::vec3& scale)
{
    _localScale = scale;
    Touch();
}

glm::vec3 Transform::LocalEulerAngles() const
{
    return QuatToEulerDegrees(_localRotation);
}
void Transform::SetLocalEulerAngles(const glm::vec3& degrees)
{
    SetLocalRotation(EulerDegreesToQuat(degrees));
}

void Transform::InvalidateWorld() const
{
    // Computing a value here also fills a cache in the parent, so a transform with nothing cached
    // has no cached descendants. The three flags must be cleared together for this to hold.
    if (!_worldCached && !_inverseCached && !_rotationCached)
        return;
    _worldCached = false;
    _inverseCached = false;
    _rotationCached = false;
    for (const Transform* child : _children)
        child->InvalidateWorld();
}

void Transform::ComputeWorldMatrix() const
{
    // Scale applies first, then rotation, then translation: with scale 2 and position (5, 0, 0),
    // unrotated, the local point (1, 0, 0) lands on (7, 0, 0).
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
                            glm::scale(glm::mat4(1.0f), _localScale);
    _worldMatrix = _parent ? _parent->WorldMatrix() * local : local;
    _worldCached = true;
}

void Transform::ComputeInverseMatrix() const
{
    _worldInverse = glm::inverse(WorldMatrix());
    _inverseCached = true;
}

glm::quat Transform::ComputeRotation() const
{
    // Composed from quaternions rather than taken from the world matrix, whose axes also carry
    // scale.
    _worldRotation = _parent ? _parent->Rotation() * _localRotation : _localRotation;
    _rotationCached = true;
    return _worldRotation;
}

glm::vec3 Transform::Position() const
{
    return _parent ? glm::vec3(_parent->WorldMatrix() * glm::vec4(_localPosition, 1.0f)) : _localPosition;
}

void Transform::SetPosition(const glm::vec3& position)
{
    // With an unrotated parent at (10, 0, 0) and scale 2, the world position (14, 0, 0) is stored
    // as (2, 0, 0).
    _localPosition = _parent ? glm::vec3(_parent->InverseMatrix() * glm::vec4(position, 1.0f)) : position;
    Touch();
}

void Transform::SetRotation(const glm::quat& rotation)
{
    _localRotation = glm::normalize(_parent ? glm::inverse(_parent->Rotation()) * rotation : rotation);
    Touch();
}

glm::vec3 Transform::EulerAngles() const
{
    return QuatToEulerDegrees(Rotation());
}
void Transform::SetEulerAngles(const glm::vec3& degrees)
{
    SetRotation(EulerDegreesToQuat(degrees));
}

void Transform::SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation)
{
    // As SetPosition then SetRotation (neither reads this transform's own pose), as one move.
    _localPosition = _parent ? glm::vec3(_parent->InverseMatrix() * glm::vec4(position, 1.0f)) : position;
    _localRotation = glm::normalize(_parent ? glm::inverse(_parent->Rotation()) * rotation : rotation);
    Touch();
}

glm::vec3 Transform::LossyScale() const
{
    // Multiplies axis by axis and ignores rotation, so for a rotated child of a non-uniformly
    // scaled parent the result is approximate.
    return _parent ? _parent->LossyScale() * _localScale : _localScale;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const
{
    return glm::vec3(WorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const
{
    return glm::vec3(InverseMatrix() * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& world) const
{
    // Undoes rotation only, so the length is kept, whatever the scale.
    return glm::inverse(Rotation()) * world;
}

void Transform::Rotate(const glm::vec3& localEulerDegrees)
{
    // Multiplying on the right turns about the transform's own axes; on the left it would turn
    // about the parent's.
    SetLocalRotation(_localRotation * EulerDegreesToQuat(localEulerDegrees));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays)
{
    if (parent == _parent)
        return;
    // A cycle would make every walk up the parents, such as Root, run forever.
    TETHER_ASSERT(parent != this && (!parent || !parent->IsChildOf(*this)),
                  "a transform cannot become a child of itself or of its own descendant");
    // The world pose must be read before the links change, as all three reads go through _parent.
    const glm::vec3 worldPosition = Position();
    const glm::quat worldRotation = Rotation();
    const glm::vec3 worldScale = LossyScale();

    if (_parent)
        std::erase(_parent->_children, this);
    _parent = parent;
    if (_parent)
        _parent->_children.push_back(this);

    if (worldPositionStays)
    {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        const glm::vec3 parentScale = _parent ? _parent->LossyScale() : glm::vec3(1.0f);
        // World scale 2 under a parent of scale 4 becomes local scale 0.5.
        _localScale = worldScale / parentScale;
    }
    // Covers the scale written directly above and, when the local pose is kept, is the only call
    // that drops the caches made under the old parent.
    Touch();
    GetWorld().OnParentChanged(GetGameObject());
}

int Transform::GetSiblingIndex() const
{
    if (!_parent)
        return 0;
    const auto& siblings = _parent->_children;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index)
{
    if (!_parent)
        return;
    auto& siblings = _parent->_children;
    std::erase(siblings, this);
    // Clamped after the removal, so the index is the final place: moving A to 2 in A, B, C gives
    // B, C, A.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

Transform* Transform::Root()
{
    Transform* t = this;
    while (t->_parent)
        t = t->_parent;
    return t;
}

bool Transform::IsChildOf(const Transform& ancestor) const
{
    // Starts at this transform, so it counts as its own child.
    for (const Transform* t = this; t; t = t->_parent)
        if (t == &ancestor)
            return true;
    return false;
}

Transform* Transform::Find(std::string_view path) const
{
    // An empty path returns this transform itself.
    const Transform* current = this;
    while (!path.empty() && current)
    {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (name.empty() || name == ".")
            continue;
        const Transform* next = nullptr;
        for (const Transform* child : current->_children)
            if (child->GetName() == name)
            {
                // The first match in sibling order wins, and the search never goes back to try a
                // later sibling of the same name.
                next = child;
                break;
            }
        current = next;
    }
    return const_cast<Transform*>(current);
}
namespace
{
// The count of changes to watched transforms, one per World.
struct WatchedMoveCount
{
    std::uint64_t value = 0;
};
} // namespace

void Transform::WatchMoves() const
{
    // All the way up: a marked ancestor may have been re-parented under unmarked ones since.
    for (const Transform* t = this; t; t = t->Parent())
        t->_movesWatched = true;
}

std::uint64_t Transform::WatchedMoves(World& world)
{
    return world.Local<WatchedMoveCount>().value;
}

void Transform::NoteWatchedMove()
{
    // One SetParent that keeps the world pose can advance this three times, so compare counts for
    // difference and don't read them as a number of moves.
    ++GetWorld().Local<WatchedMoveCount>().value;
}

std::uint64_t Transform::ChainStamp() const
{
    // FNV-1a over (transform, version) up the chain: a move or re-parenting anywhere above changes it.
    std::uint64_t h = 1469598103934665603ull;
    for (const Transform* t = this; t; t = t->Parent())
    {
        // The address tells apart two parents whose versions happen to be equal.
        h = (h ^ static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(t))) * 1099511628211ull;
        h = (h ^ t->Version()) * 1099511628211ull;
    }
    return h;
}
} // namespace tether
