/*
 * Derives world placement from local values by walking up the parent chain, and maintains the
 * links between parents and children. No world value is stored: reads such as position() recurse
 * to the root, and world setters convert into the parent's space before storing. Changes of
 * placement or parent stamp the transform through Touch, and caches compare those stamps by
 * worldVersion. SetParent relinks, restores the world placement if asked, and last lets World
 * update activation.
 */
#include "engine/scene/Transform.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/FieldRanges.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
// A scale axis of 0 cannot be undone, so its inverse counts as 0 and the result on that axis is 0
// instead of infinity or NaN.
float SafeInverse(float v) { return v == 0.0f ? 0.0f : 1.0f / v; }
Vector3 Divide(const Vector3& a, const Vector3& b) {
    return {a.x * SafeInverse(b.x), a.y * SafeInverse(b.y), a.z * SafeInverse(b.z)};
}
}  // namespace

void Transform::Fields(FieldVisitor& v) {
    Touch();  // the visitor may write the values
    v("localPosition", localPosition_, kWorldRange);
    v("localRotation", localRotation_);
    v("localScale", localScale_, kWorldRange);
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    // Scale first, then rotate, then move: with no rotation, position (1,0,0) and scale 2, the
    // point (3,0,0) becomes (7,0,0) in the parent's space.
    Vector3 inParent = localPosition_ + localRotation_ * Vector3::Scale(localScale_, local);
    return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    Vector3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
    return Divide(Quaternion::Inverse(localRotation_) * (inParent - localPosition_), localScale_);
}

Vector3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Transform::SetPosition(const Vector3& value) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(value) : value;
    Touch();
}

Quaternion Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Transform::SetRotation(const Quaternion& value) {
    localRotation_ = parent_ ? Quaternion::Inverse(parent_->rotation()) * value : value;
    Touch();
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

Vector3 Transform::lossyScale() const {
    // Axes multiply without regard to rotation, so under a rotated, unevenly scaled parent this
    // only approximates what localToWorldMatrix does.
    return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

uint64_t Transform::worldVersion() const {
    uint64_t newest = version_;
    // Stamps come from one rising counter, so a change anywhere up the chain raises the maximum:
    // own 12 and parent 15 give 15, and a later move of the grandparent gives at least 16.
    for (const Transform* t = parent_; t; t = t->parent_) newest = std::max(newest, t->version_);
    return newest;
}

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
    Vector3 direction = worldPosition - position();
    if (direction.sqrMagnitude() > 0.0f) SetRotation(Quaternion::LookRotation(direction, worldUp));
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    // Starts at the transform itself, so it counts as its own child; SetParent relies on this to
    // refuse a transform as its own parent.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

void Transform::Unlink() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
    Touch();
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(this)) {
        Debug::LogError("Cannot make '" + newParent->GetPath() + "' the parent of its own ancestor '" + GetPath() + "'.");
        return;
    }
    // World values are read while the old parent is still linked; after Unlink the same calls
    // would return the bare local values.
    const Vector3 worldPosition = position();
    const Quaternion worldRotation = rotation();
    const Vector3 worldScale = lossyScale();
    Unlink();
    parent_ = newParent;
    Touch();
    if (newParent) newParent->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        // World scale 2 under a parent of lossy scale 4 is stored as 0.5.
        localScale_ = newParent ? Divide(worldScale, newParent->lossyScale()) : worldScale;
    }
    // Comes last, so that the hooks it fires see the new parent and placement.
    World::Get().RefreshActivation(*gameObject());
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(const std::string& path) const {
    const Transform* current = this;
    size_t start = 0;
    while (current && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (Transform* child : current->children_)
            if (child->gameObject()->name == part) {
                // The first match is final: with two children named "Arm", the path "Arm/Hand"
                // fails if only the second has a "Hand".
                next = child;
                break;
            }
        current = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(current == this ? nullptr : current);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    // The index counts positions after the removal: in [A, B, C], moving A to 2 inserts it into
    // [B, C] and gives [B, C, A].
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(parent_ ? static_cast<int>(parent_->children_.size()) : 0); }

std::string Transform::GetPath() const {
    std::string path = gameObject() ? gameObject()->name : std::string();
    for (const Transform* t = parent_; t; t = t->parent_) path = t->gameObject()->name + "/" + path;
    return path;
}

}  // namespace engine
