#pragma once

#include <span>
#include <vector>

#include "platform/debugdraw/DebugDraw.h"
#include "platform/lifecycle/World.h"
#include "platform/math/Bounds.h"
#include "platform/math/Rgba.h"

namespace lb::testing {

// What the debug handlers of the current world draw for one frame, as the window host asks them.
struct DrawnShapes {
  std::vector<DebugLine> lines;
  std::vector<DebugSolid> solids;

  std::vector<DebugLine> LinesOf(Rgba color) const {
    std::vector<DebugLine> found;
    for (const DebugLine& line : lines)
      if (line.color == color) found.push_back(line);
    return found;
  }
  std::vector<DebugSolid> SolidsOf(Rgba color) const {
    std::vector<DebugSolid> found;
    for (const DebugSolid& solid : solids)
      if (solid.color == color) found.push_back(solid);
    return found;
  }
};

inline DrawnShapes DrawDebugFrame() {
  DebugDraw& shapes = World::Current().Service<DebugDraw>();
  shapes.Clear();
  shapes.CallHandlers();
  return {{shapes.lines().begin(), shapes.lines().end()}, {shapes.solids().begin(), shapes.solids().end()}};
}

// The box the lines span: a wire box's own, or a wire sphere's (centre, 2 × radius).
inline Bounds LineBounds(std::span<const DebugLine> lines) {
  if (lines.empty()) return {};
  Bounds bounds(lines.front().from, Vec3::zero);
  for (const DebugLine& line : lines) {
    bounds.Encapsulate(line.from);
    bounds.Encapsulate(line.to);
  }
  return bounds;
}

}  // namespace lb::testing
