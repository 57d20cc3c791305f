#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lifecycle/World.h"
#include "platform/math/Quat.h"
#include "platform/math/Rgba.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"

namespace lb {

// Implemented by components that draw debug shapes: while the debug overlay is shown, the
// renderer calls OnDrawDebug on each active, enabled one once per drawn frame, before it draws.
// Nothing calls it without a window, so it has no effect on play.
class DebugDrawHandler {
 public:
  virtual void OnDrawDebug() = 0;

 protected:
  DebugDrawHandler() = default;
  ~DebugDrawHandler() = default;
};

struct DebugLine {
  Vec3 from;
  Vec3 to;
  Rgba color;
  double endTime = 0;  // unscaled seconds; shown up to then, and at least once
};

struct DebugSolid {
  enum class Shape { Box, Sphere };
  Shape shape = Shape::Box;
  Vec3 center;
  Vec3 size = Vec3::one;  // box edges, or the sphere's diameter on every axis
  Quat rotation;
  Rgba color;
  double endTime = 0;
};

// Text at a point: a world point projected with the main camera (then moved by offset pixels),
// or a screen point in pixels from the bottom-left corner.
struct DebugLabel {
  Vec3 point;
  bool worldPoint = true;
  Vec2 offset{};  // pixels, y up
  std::string text;
  Rgba color;
  float size = 12;  // pixels
  double endTime = 0;
};

// The debug shapes and screen labels waiting to be drawn. Each is kept for its duration of
// unscaled time and drawn at least once when a window draws; without one they just expire.
class DebugDraw final : public WorldService {
 public:
  // More than this many of one kind at once is a runaway caller: the rest are dropped.
  static constexpr std::size_t kMaxShapes = 200000;
  static constexpr std::size_t kMaxLabels = 10000;
  static constexpr int kSphereSegments = 24;  // per circle of a wire sphere

  explicit DebugDraw(World& world);
  ~DebugDraw() override;
  DebugDraw(const DebugDraw&) = delete;
  DebugDraw& operator=(const DebugDraw&) = delete;

  // Shown by the window host's debug key; the renderer draws shapes and labels only then.
  bool overlayVisible = false;

  // Durations are unscaled seconds; 0 (or less) keeps a shape for one drawn frame.
  void AddLine(Vec3 from, Vec3 to, Rgba color, float duration);
  void AddWireBox(Vec3 center, Vec3 size, Quat rotation, Rgba color, float duration);
  void AddWireSphere(Vec3 center, float radius, Rgba color, float duration);
  void AddSolid(DebugSolid::Shape shape, Vec3 center, Vec3 size, Quat rotation, Rgba color, float duration);
  void AddLabel(Vec3 point, bool worldPoint, Vec2 offset, std::string_view text, Rgba color, float size,
                float duration);

  std::span<const DebugLine> lines() const { return lines_; }
  std::span<const DebugSolid> solids() const { return solids_; }
  std::span<const DebugLabel> labels() const { return {labels_.data(), labelCount_}; }

  // Calls OnDrawDebug on every active, enabled component that implements DebugDrawHandler.
  void CallHandlers();
  // After a drawn frame: drops everything whose time is up at `now` (unscaled seconds).
  void ExpireShown(double now) { Expire(now, true); }
  void Clear();

 private:
  void Expire(double now, bool shown);
  double EndTime(float duration) const;
  bool Admit(std::size_t count, std::size_t limit, bool& warned, const char* what);

  World& world_;
  World::HookId hook_ = 0;
  std::vector<DebugLine> lines_;
  std::vector<DebugSolid> solids_;
  std::vector<DebugLabel> labels_;  // the first labelCount_ are live; the rest keep their text buffers
  std::size_t labelCount_ = 0;
  bool warnedShapes_ = false;
  bool warnedLabels_ = false;
};

}  // namespace lb
