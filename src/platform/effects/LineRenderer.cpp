/*
 * Stores a polyline's points and works out its world-space box. Points stay in the space they were
 * given in and are converted only when read, so flipping useWorldSpace reinterprets them.
 * GetWorldPosition and bounds read through GetPosition and so share its index check.
 */
#include "platform/effects/LineRenderer.h"

#include <algorithm>

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"

namespace lb {

void LineRenderer::set_positionCount(int count) { positions_.resize(static_cast<std::size_t>(std::max(count, 0))); }

void LineRenderer::SetPosition(int index, Vec3 position) {
  if (index < 0 || index >= positionCount()) {
    Log::Error(*this, "point {} is outside 0..{}", index, positionCount() - 1);
    return;
  }
  positions_[static_cast<std::size_t>(index)] = position;
}

Vec3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) {
    Log::Error(*this, "point {} is outside 0..{}", index, positionCount() - 1);
    return Vec3::zero;
  }
  return positions_[static_cast<std::size_t>(index)];
}

void LineRenderer::SetPositions(std::span<const Vec3> points) { positions_.assign(points.begin(), points.end()); }

Vec3 LineRenderer::GetWorldPosition(int index) const {
  const Vec3 point = GetPosition(index);
  return useWorldSpace ? point : transform().TransformPoint(point);
}

Bounds LineRenderer::bounds() const {
  if (positions_.empty()) return Bounds(transform().position(), Vec3::zero);
  // Starting at the first point keeps the world origin out of the box.
  Bounds box(GetWorldPosition(0), Vec3::zero);
  for (int i = 1; i < positionCount(); ++i) box.Encapsulate(GetWorldPosition(i));
  // The full width adds half on each side: widths 0.2 and 0.6 push each face out by 0.3.
  box.Expand(std::max(startWidth, endWidth));
  return box;
}

}  // namespace lb
