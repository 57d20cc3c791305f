/*
 * Stores debug lines, solids and labels with the unscaled time at which each ends, and drops them
 * once that time is past. The Add methods check a limit first, then stamp the end time; wire
 * shapes are broken down into lines. A hook at the start of each frame calls Expire, so the lists
 * stay bounded in time even when nothing draws them. Labels live in reused slots, of which only
 * the first labelCount_ are in use.
 */
#include "platform/debugdraw/DebugDraw.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/log/Log.h"
#include "platform/math/Mathf.h"
#include "platform/scene/Component.h"

namespace lb {

namespace {
constexpr LogSource kLogSource{"Debug drawing"};
}  // namespace

namespace {

constexpr int kExpireOrder = 50;  // within FramePhase::FrameStart; any point of it will do

}  // namespace

DebugDraw::DebugDraw(World& world) : world_(world) {
  lines_.reserve(1024);
  solids_.reserve(256);
  labels_.reserve(64);
  // Shapes of the frame before are gone by the time the next one runs, window or not.
  hook_ = world_.AddHook(FramePhase::FrameStart, kExpireOrder,
                         [this] { Expire(world_.time().unscaledTimeAsDouble(), false); });
}

// The hook's lambda holds this, so it must not outlive the object.
DebugDraw::~DebugDraw() { world_.RemoveHook(hook_); }

// With the clock at 10, a duration of 2 ends at 12. Zero, negative, infinite and NaN durations end
// now, which leaves the shape for the current frame only.
double DebugDraw::EndTime(float duration) const {
  const double now = world_.time().unscaledTimeAsDouble();
  return duration > 0 && std::isfinite(duration) ? now + duration : now;
}

// The warning is given once per flag, not per dropped item. Lines and solids share a flag, yet
// each list is held to the limit on its own.
bool DebugDraw::Admit(std::size_t count, std::size_t limit, bool& warned, const char* what) {
  if (count < limit) return true;
  if (!warned) Log::Warning(kLogSource, "more than {} {} at once; further ones are dropped", limit, what);
  warned = true;
  return false;
}

void DebugDraw::AddLine(Vec3 from, Vec3 to, Rgba color, float duration) {
  if (!Admit(lines_.size(), kMaxShapes, warnedShapes_, "debug shapes")) return;
  lines_.push_back({from, to, color, EndTime(duration)});
}

// Each edge is admitted as a line of its own, so near the limit a box may be stored in part.
void DebugDraw::AddWireBox(Vec3 center, Vec3 size, Quat rotation, Rgba color, float duration) {
  const Vec3 half = size * 0.5f;
  auto corner = [&](int i) {
    // Bits 0, 1 and 2 of i choose the sign on x, y and z: corner 5 is +x, -y, +z. Rotation is
    // applied about the center, before the offset to it.
    const Vec3 local{(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z};
    return center + rotation * local;
  };
  // The twelve edges join corners that differ in exactly one axis bit.
  for (int i = 0; i < 8; ++i)
    for (int bit = 1; bit < 8; bit <<= 1)
      if (!(i & bit)) AddLine(corner(i), corner(i | bit), color, duration);
}

void DebugDraw::AddWireSphere(Vec3 center, float radius, Rgba color, float duration) {
  // Three great circles, one around each axis.
  for (int axis = 0; axis < 3; ++axis) {
    // Segment kSphereSegments is a full turn, so the last line ends where the first began.
    auto point = [&](int segment) {
      const float angle = 2.0f * Mathf::PI * static_cast<float>(segment) / kSphereSegments;
      const float c = std::cos(angle) * radius;
      const float s = std::sin(angle) * radius;
      if (axis == 0) return center + Vec3{0, c, s};
      if (axis == 1) return center + Vec3{c, 0, s};
      return center + Vec3{c, s, 0};
    };
    for (int segment = 0; segment < kSphereSegments; ++segment)
      AddLine(point(segment), point(segment + 1), color, duration);
  }
}

void DebugDraw::AddSolid(DebugSolid::Shape shape, Vec3 center, Vec3 size, Quat rotation, Rgba color, float duration) {
  if (!Admit(solids_.size(), kMaxShapes, warnedShapes_, "debug shapes")) return;
  solids_.push_back({shape, center, size, rotation, color, EndTime(duration)});
}

void DebugDraw::AddLabel(Vec3 point, bool worldPoint, Vec2 offset, std::string_view text, Rgba color, float size,
                         float duration) {
  if (!Admit(labelCount_, kMaxLabels, warnedLabels_, "debug labels")) return;
  // A new slot is made only when no spare one is left behind the labels in use. All fields are
  // then set, as a reused slot still holds an old label.
  if (labelCount_ == labels_.size()) labels_.emplace_back();
  DebugLabel& label = labels_[labelCount_++];
  label.point = point;
  label.worldPoint = worldPoint;
  label.offset = offset;
  label.text.assign(text);  // reuses the slot's buffer
  label.color = color;
  // A size that is zero, negative or not finite becomes 12; other sizes are kept as given.
  label.size = size > 0 && std::isfinite(size) ? size : 12.0f;
  label.endTime = EndTime(duration);
}

void DebugDraw::CallHandlers() {
  world_.ForEachComponent(false, [](Component& component) {
    // A component takes part by also deriving from DebugDrawHandler, which the cast finds at run
    // time.
    if (auto* handler = dynamic_cast<DebugDrawHandler*>(&component); handler && component.isActiveAndEnabled())
      handler->OnDrawDebug();
    return true;
  });
}

void DebugDraw::Expire(double now, bool shown) {
  // Before a frame only what ended earlier goes; after a drawn frame what ends now goes too.
  auto over = [now, shown](double endTime) { return shown ? endTime <= now : endTime < now; };
  std::erase_if(lines_, [&](const DebugLine& line) { return over(line.endTime); });
  std::erase_if(solids_, [&](const DebugSolid& solid) { return over(solid.endTime); });
  std::size_t kept = 0;
  // Swapping moves the kept labels forward in order and leaves the expired ones behind as spares
  // with their text buffers. With B over in A, B, C the slots become A, C, B and the count 2.
  for (std::size_t i = 0; i < labelCount_; ++i)
    if (!over(labels_[i].endTime)) std::swap(labels_[kept++], labels_[i]);
  labelCount_ = kept;
}

void DebugDraw::Clear() {
  lines_.clear();
  solids_.clear();
  // The label slots stay allocated for reuse; the overlay flag and the warning flags are left as
  // they are.
  labelCount_ = 0;
}

}  // namespace lb
