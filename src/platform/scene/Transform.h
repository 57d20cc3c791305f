#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/math/Mat4.h"
#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"

namespace lb {

// Position, rotation and scale of a GameObject relative to its parent. World values are
// computed from the parent chain on demand; the hierarchy is owned by the scene, not here.
class Transform final : public Component {
 public:
  std::string_view typeName() const override { return "Transform"; }

  Vec3 localPosition() const { return localPosition_; }
  void set_localPosition(const Vec3& value);
  Quat localRotation() const { return localRotation_; }
  void set_localRotation(const Quat& value);
  Vec3 localScale() const { return localScale_; }
  void set_localScale(const Vec3& value);
  Vec3 localEulerAngles() const;  // degrees
  void set_localEulerAngles(const Vec3& degrees);

  Vec3 position() const;
  void set_position(const Vec3& world);
  Quat rotation() const;
  void set_rotation(const Quat& world);
  Vec3 eulerAngles() const;  // degrees
  void set_eulerAngles(const Vec3& degrees);
  void SetPositionAndRotation(const Vec3& world, const Quat& rotation);
  // Scale of the whole chain, ignoring skew as the mainstream engine does.
  Vec3 lossyScale() const;

  Vec3 forward() const;
  Vec3 up() const;
  Vec3 right() const;
  void set_forward(const Vec3& direction);

  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  Vec3 TransformDirection(const Vec3& local) const;  // rotation only
  Vec3 InverseTransformDirection(const Vec3& world) const;
  Vec3 TransformVector(const Vec3& local) const;  // rotation and scale
  // Local to world through every parent; kept until this transform or a parent moves, so a
  // still hierarchy costs nothing to read again.
  const Mat4& localToWorldMatrix() const { return worldStale_ ? RefreshWorld() : world_; }
  // Goes up each time localToWorldMatrix() is worked out anew (from 1), so that what is derived
  // from it can be kept while it stays the same.
  std::uint32_t worldVersion() const { return worldVersion_; }

  void Translate(const Vec3& delta);      // in world space
  void Rotate(const Vec3& eulerDegrees);  // about the local axes
  void LookAt(const Vec3& worldTarget, const Vec3& worldUp = Vec3::up);

  Transform* parent() const { return parent_; }
  // Re-parents; with worldPositionStays the world pose is kept, else the local pose.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform& root();
  std::size_t childCount() const { return children_.size(); }
  Transform* GetChild(std::size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
  const std::vector<Transform*>& children() const { return children_; }
  // Room for this many children, so that parenting that many here later allocates nothing.
  void ReserveChildren(std::size_t count) { children_.reserve(count); }
  int GetSiblingIndex() const;
  // A descendant by slash-separated path of names ("Barrel/Muzzle"), or none.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& ancestor) const;

  // Goes up whenever this transform or one above it is given a new parent, so that what is
  // worked out from the chain of parents can be kept until then.
  std::uint32_t chainVersion() const { return chainVersion_; }

  // Set whenever the world pose of this transform changed; whoever mirrors it (physics)
  // clears it after reading.
  bool hasChanged = false;

 private:
  friend class World;
  void MarkChanged();
  void MarkReparented();
  const Mat4& RefreshWorld() const;
  // Turns a world point into this transform's local space; returns its world rotation.
  Quat IntoLocal(Vec3& point) const;

  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;       // observes; the scene keeps both alive
  std::vector<Transform*> children_;  // observes, in sibling order
  mutable Mat4 world_;                // localToWorldMatrix(), valid while !worldStale_
  mutable std::uint32_t worldVersion_ = 0;
  // position() and rotation() below a parent, each valid while not stale: every change along
  // the chain marks them stale through MarkChanged.
  mutable Vec3 worldPosition_{};
  mutable Quat worldRotation_{};
  mutable bool worldStale_ = true;  // side by side with the two below: marked with one store
  mutable bool positionStale_ = true;
  mutable bool rotationStale_ = true;
  std::uint32_t chainVersion_ = 0;
};

}  // namespace lb
