#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "platform/effects/Renderer.h"
#include "platform/math/Rgba.h"
#include "platform/math/Vec3.h"

namespace lb {

// A polyline through its points, drawn with a width and colour that run from start to end.
class LineRenderer final : public Renderer {
 public:
  std::string_view typeName() const override { return "LineRenderer"; }

  int positionCount() const { return static_cast<int>(positions_.size()); }
  // Keeps the first points; new ones start at the origin. Negative counts as 0.
  void set_positionCount(int count);
  // Out-of-range indices are reported and ignored (reads give zero).
  void SetPosition(int index, Vec3 position);
  Vec3 GetPosition(int index) const;
  // Sets the count to the number of points given.
  void SetPositions(std::span<const Vec3> points);
  std::span<const Vec3> positions() const { return positions_; }
  // A point in world space, whatever useWorldSpace says.
  Vec3 GetWorldPosition(int index) const;

  // World-space box around the points, grown by half the widest width.
  Bounds bounds() const override;

  float startWidth = 0.1f;  // world units
  float endWidth = 0.1f;
  Rgba startColor = Rgba::white;
  Rgba endColor = Rgba::white;
  bool useWorldSpace = true;  // false: points are in the object's local space
  bool loop = false;          // closes the line back to its first point

 private:
  friend void RegisterEffectsComponents(ComponentRegistry& registry);
  std::vector<Vec3> positions_;  // keeps its capacity, so redrawing a line allocates nothing
};

}  // namespace lb
