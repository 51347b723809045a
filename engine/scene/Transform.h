#pragma once
// Placement of a scene object: local position, rotation and scale under a parent; world values derived.
#include <cstdint>
#include <vector>

#include "engine/core/Matrix4x4.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

class Transform final : public Component {
    ENGINE_TYPE(Transform)
public:
    void Fields(FieldVisitor& v) override;
    bool IsTransform() const override { return true; }

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& value) {
        localPosition_ = value;
        Touch();
    }
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& value) {
        localRotation_ = value;
        Touch();
    }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& value) {
        localScale_ = value;
        Touch();
    }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

    Vector3 position() const;
    void SetPosition(const Vector3& value);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& value);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Quaternion::Euler(degrees)); }
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vector3::forward; }
    Vector3 right() const { return rotation() * Vector3::right; }
    Vector3 up() const { return rotation() * Vector3::up; }
    void SetForward(const Vector3& direction) { SetRotation(Quaternion::LookRotation(direction)); }

    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(const Vector3& world) const { return Quaternion::Inverse(rotation()) * world; }
    Matrix4x4 localToWorldMatrix() const;

    void Translate(const Vector3& delta) { SetPosition(position() + delta); }
    void Rotate(const Vector3& eulerDegrees) { SetLocalRotation(localRotation_ * Quaternion::Euler(eulerDegrees)); }
    void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::up);
    void LookAt(const Transform& target) { LookAt(target.position()); }

    Transform* parent() const { return parent_; }
    Transform* root() const;
    // With worldPositionStays the world placement is kept; otherwise the local values are.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // A child by name, or a path of names separated by '/'.
    Transform* Find(const std::string& path) const;
    bool IsChildOf(const Transform* ancestor) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    // "Root/Child/Grandchild": stable names for dumps and messages.
    std::string GetPath() const;

    // Every change of the local placement or of the parent stamps the transform with the next number
    // of one counter shared by all transforms, so a cache of world values notices a change by
    // comparing stamps instead of recomputing matrices.
    uint64_t version() const { return version_; }
    // The newest stamp on this transform and its parents: it differs whenever the world matrix may.
    uint64_t worldVersion() const;
    // The stamp of the latest change to any transform.
    static uint64_t lastVersion() { return lastVersion_; }

private:
    friend class World;
    friend class GameObject;
    void Unlink();
    void Touch() { version_ = ++lastVersion_; }

    static inline uint64_t lastVersion_ = 0;

    Vector3 localPosition_ = Vector3::zero;
    Quaternion localRotation_ = Quaternion::identity;
    Vector3 localScale_ = Vector3::one;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    uint64_t version_ = ++lastVersion_;
};

}  // namespace engine
