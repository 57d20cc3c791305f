/*
 * Stores each object's place relative to its parent and works out world values from it on demand.
 * Setters write local values and mark the subtree stale through MarkChanged; position() and
 * rotation() climb the parents and keep the result until the next mark. World setters first
 * convert into the parent's space. SetParent relinks the tree and then lets the game object follow
 * its new parent's scene and activation.
 */
#include "platform/scene/Transform.h"

#include <algorithm>

#include "platform/scene/GameObject.h"

namespace lb {

namespace {
// An axis with zero scale yields 0 instead of infinity or NaN, so a point taken into a flattened
// object lands at 0 on that axis.
Vec3 DivideSafe(Vec3 v, Vec3 by) {
  auto part = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
  return {part(v.x, by.x), part(v.y, by.y), part(v.z, by.z)};
}
}  // namespace

void Transform::MarkChanged() {
  hasChanged = true;
  // Three flags, because each cached value is refreshed by itself: reading position() leaves the
  // rotation and the matrix stale.
  worldStale_ = positionStale_ = rotationStale_ = true;
  for (Transform* child : children_) {
    // Most parts of a model have none below them: marked here, without the call.
    if (!child->children_.empty()) {
      child->MarkChanged();
      continue;
    }
    child->hasChanged = true;
    child->worldStale_ = child->positionStale_ = child->rotationStale_ = true;
  }
}

// Tells the whole subtree that its chain of ancestors is different, which moving or turning an
// object does not do.
void Transform::MarkReparented() {
  ++chainVersion_;
  for (Transform* child : children_) child->MarkReparented();
}

void Transform::set_localPosition(const Vec3& value) {
  localPosition_ = value;
  MarkChanged();
}
void Transform::set_localRotation(const Quat& value) {
  localRotation_ = value.normalized();
  MarkChanged();
}
void Transform::set_localScale(const Vec3& value) {
  localScale_ = value;
  MarkChanged();
}
Vec3 Transform::localEulerAngles() const { return localRotation_.eulerAngles(); }
void Transform::set_localEulerAngles(const Vec3& degrees) { set_localRotation(Quat::Euler(degrees)); }

// Kept as worked out, so a second read gives the very same bits without the walk.
Vec3 Transform::position() const {
  // For a root, local and world are the same, so its cache is neither filled nor read. SetParent
  // marks it stale before a later parent makes it matter.
  if (!parent_) return localPosition_;
  if (positionStale_) {
    worldPosition_ = parent_->TransformPoint(localPosition_);
    positionStale_ = false;
  }
  return worldPosition_;
}
void Transform::set_position(const Vec3& world) {
  set_localPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}
Quat Transform::rotation() const {
  if (!parent_) return localRotation_;
  if (rotationStale_) {
    worldRotation_ = parent_->rotation() * localRotation_;
    rotationStale_ = false;
  }
  return worldRotation_;
}
void Transform::set_rotation(const Quat& world) {
  // Takes the parent's rotation off from the left: with the parent turned 90 degrees and a wanted
  // 120 about the same axis, 30 is stored.
  set_localRotation(parent_ ? Quat::Inverse(parent_->rotation()) * world : world);
}
Vec3 Transform::eulerAngles() const { return rotation().eulerAngles(); }
void Transform::set_eulerAngles(const Vec3& degrees) { set_rotation(Quat::Euler(degrees)); }
void Transform::SetPositionAndRotation(const Vec3& world, const Quat& worldRotation) {
  // One walk up the chain and one mark of the subtree, giving the bits set_position then
  // set_rotation would.
  if (parent_) {
    Vec3 local = world;
    const Quat parentRotation = parent_->IntoLocal(local);
    localPosition_ = local;
    localRotation_ = (Quat::Inverse(parentRotation) * worldRotation).normalized();
  } else {
    localPosition_ = world;
    localRotation_ = worldRotation.normalized();
  }
  MarkChanged();
}
// Multiplies axis by axis and ignores rotation, so under a turned parent with uneven scale it is
// only an approximation.
Vec3 Transform::lossyScale() const { return parent_ ? Vec3::Scale(parent_->lossyScale(), localScale_) : localScale_; }

Vec3 Transform::forward() const { return rotation() * Vec3::forward; }
Vec3 Transform::up() const { return rotation() * Vec3::up; }
Vec3 Transform::right() const { return rotation() * Vec3::right; }
void Transform::set_forward(const Vec3& direction) { set_rotation(Quat::LookRotation(direction)); }

// Composing the affine steps exactly avoids the skew a lossy scale would introduce.
Vec3 Transform::TransformPoint(const Vec3& local) const {
  // Scale, then rotate, then move. Unrotated at (1, 0, 0) with scale 2, the local point (3, 0, 0)
  // becomes (6, 0, 0) and then (7, 0, 0) in the parent's space.
  const Vec3 inParent = localPosition_ + localRotation_ * Vec3::Scale(localScale_, local);
  return parent_ ? parent_->TransformPoint(inParent) : inParent;
}
Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  const Vec3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
  // Undoes TransformPoint in the opposite order: 7 minus 1 is 6, and divided by scale 2 it is 3
  // again.
  return DivideSafe(Quat::Inverse(localRotation_) * (inParent - localPosition_), localScale_);
}
// InverseTransformPoint and rotation() in one walk: the same steps, root first.
Quat Transform::IntoLocal(Vec3& point) const {
  // Called for what it does to the point, which comes back in the parent's space; the returned
  // rotation is not needed here.
  if (parent_) parent_->IntoLocal(point);
  point = DivideSafe(Quat::Inverse(localRotation_) * (point - localPosition_), localScale_);
  return rotation();
}
Vec3 Transform::TransformDirection(const Vec3& local) const { return rotation() * local; }
Vec3 Transform::InverseTransformDirection(const Vec3& world) const { return Quat::Inverse(rotation()) * world; }
Vec3 Transform::TransformVector(const Vec3& local) const {
  // Like TransformPoint without the positions, so the result depends on scale and rotation but not
  // on where the objects stand.
  const Vec3 inParent = localRotation_ * Vec3::Scale(localScale_, local);
  return parent_ ? parent_->TransformVector(inParent) : inParent;
}

const Mat4& Transform::RefreshWorld() const {
  const Mat4 local = Mat4::TRS(localPosition_, localRotation_, localScale_);
  world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
  worldStale_ = false;
  // Counts rebuilds, not edits: several changes between two refreshes raise it by one.
  ++worldVersion_;
  return world_;
}

void Transform::Translate(const Vec3& delta) { set_position(position() + delta); }
// Multiplied on the right, so the turn is about the object's own axes, while Translate moves along
// the world's.
void Transform::Rotate(const Vec3& eulerDegrees) { set_localRotation(localRotation_ * Quat::Euler(eulerDegrees)); }
void Transform::LookAt(const Vec3& worldTarget, const Vec3& worldUp) {
  const Vec3 direction = worldTarget - position();
  // A target at the object's own position gives no direction to face, so the rotation is left
  // alone.
  if (direction.sqrMagnitude() > 0.0f) set_rotation(Quat::LookRotation(direction, worldUp));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  // IsChildOf also covers deeper descendants. Hanging an object below one of them would close a
  // loop, and every walk up the parents would run forever.
  if (parent == parent_ || parent == this || (parent && parent->IsChildOf(*this))) return;
  // Read before the links change; afterwards the same calls would answer through the new parent.
  const Vec3 worldPosition = position();
  const Quat worldRotation = rotation();
  const Vec3 worldScale = lossyScale();

  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);

  // Otherwise the local values stay and the object jumps along with its new parent. When the world
  // place is kept, a world scale of 6 under a parent scale of 2 is stored as 3.
  if (worldPositionStays) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPosition) : worldPosition;
    localRotation_ = parent_ ? Quat::Inverse(parent_->rotation()) * worldRotation : worldRotation;
    localScale_ = parent_ ? DivideSafe(worldScale, parent_->lossyScale()) : worldScale;
  }
  // Both marks come before OnParentChanged, whose handlers may already read world values.
  MarkChanged();
  MarkReparented();
  gameObject().OnParentChanged();
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view step = path.substr(0, slash);
    // Cuts off the step just taken: "a/b" leaves "b", then nothing, which ends the loop. An empty
    // path therefore returns this transform, and a trailing slash is ignored.
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    const Transform* next = nullptr;
    for (Transform* child : current->children_)
      if (child->gameObject().name() == step && !child->gameObject().IsDestroyed()) {
        next = child;
        break;
      }
    if (!next) return nullptr;
    current = next;
  }
  return const_cast<Transform*>(current);
}

// Counts the transform itself as its own child, since the walk starts at this.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

}  // namespace lb
