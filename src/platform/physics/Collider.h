#pragma once

#include <string_view>

#include "platform/math/Bounds.h"
#include "platform/math/Vec3.h"
#include "platform/physics/SpareRecord.h"
#include "platform/physics/ShapeGeometry.h"
#include "platform/scene/Component.h"

namespace lb {

class ComponentRegistry;
class Rigidbody;

namespace detail {
class PhysicsScene;
struct ColliderRecord;
}  // namespace detail

// A solid or trigger volume of an object. It belongs to the nearest Rigidbody on its object or
// above it; without one it is static. Its size follows the object's lossy scale.
// Disabling it (or its object) takes it out of the simulation and of every query.
class Collider : public Component {
 public:
  ~Collider() override;

  // A trigger reports entries instead of colliding.
  bool isTrigger() const { return isTrigger_; }
  void set_isTrigger(bool value);
  // Offset of the shape in the object's own frame, before scaling.
  Vec3 center() const { return center_; }
  void set_center(Vec3 value);

  // World-space box around the collider as its transform is now; empty while disabled.
  Bounds bounds() const;
  // The body it belongs to, or none when static or disabled.
  Rigidbody* attachedRigidbody() const;
  // The point of the collider nearest to position; position itself when inside.
  Vec3 ClosestPoint(Vec3 position) const;

  // The shape with the given scale applied.
  virtual detail::ShapeSpec ScaledSpec(Vec3 lossyScale) const = 0;
  // The shape where the transform puts it now.
  detail::WorldShape worldShape() const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  Collider() = default;
  // Called by setters of the shape's fields: a simulated collider is rebuilt.
  void ShapeChanged();
  // Level data writes the fields directly; out-of-range values are reported and corrected.
  virtual void CorrectFields() {}
  float Corrected(float value, const char* field) const;

 private:
  friend class detail::PhysicsScene;
  friend void RegisterPhysicsComponents(ComponentRegistry& registry);
  detail::PhysicsScene* scene_ = nullptr;     // the world's physics, while registered
  detail::ColliderRecord* record_ = nullptr;  // owned by scene_
  // Its record while it is switched off, so that switching it on again allocates nothing.
  detail::SpareRecord<detail::ColliderRecord> spare_;
  Vec3 center_{};
  bool isTrigger_ = false;
};

class BoxCollider final : public Collider {
 public:
  std::string_view typeName() const override { return "BoxCollider"; }
  Vec3 size() const { return size_; }  // full edge lengths before scaling, >= 0
  void set_size(Vec3 value);
  detail::ShapeSpec ScaledSpec(Vec3 lossyScale) const override;

 private:
  friend void RegisterPhysicsComponents(ComponentRegistry& registry);
  void CorrectFields() override;
  Vec3 size_{1.0f, 1.0f, 1.0f};
};

class SphereCollider final : public Collider {
 public:
  std::string_view typeName() const override { return "SphereCollider"; }
  // Before scaling, >= 0; scaled by the largest axis of the lossy scale.
  float radius() const { return radius_; }
  void set_radius(float value);
  detail::ShapeSpec ScaledSpec(Vec3 lossyScale) const override;

 private:
  friend void RegisterPhysicsComponents(ComponentRegistry& registry);
  void CorrectFields() override;
  float radius_ = 0.5f;
};

class CapsuleCollider final : public Collider {
 public:
  std::string_view typeName() const override { return "CapsuleCollider"; }
  // Before scaling, >= 0; scaled by the larger of the two axes across the capsule.
  float radius() const { return radius_; }
  void set_radius(float value);
  // Whole length including both caps, before scaling; below 2 × radius the capsule is a ball.
  float height() const { return height_; }
  void set_height(float value);
  // Axis of the capsule in the object's frame: 0 = x, 1 = y, 2 = z.
  int direction() const { return direction_; }
  void set_direction(int value);
  detail::ShapeSpec ScaledSpec(Vec3 lossyScale) const override;

 private:
  friend void RegisterPhysicsComponents(ComponentRegistry& registry);
  void CorrectFields() override;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace lb
