/*
 * Finds the points near a place by filing them in a Detour proximity grid. Build refills the grid
 * on each call and Near queries it. A successful Build must come first, because Near uses the grid
 * unchecked.
 */
#include "platform/navigation/NavAgentNeighbours.h"

#include <algorithm>
#include <cmath>

#include <DetourProximityGrid.h>

namespace lb {

namespace {
// The grid keeps cell coordinates in 16 bits.
constexpr float kMostCells = 30000.0f;
// Ids are filed as unsigned short, so the count must fit 16 bits.
constexpr std::size_t kMostPoints = 0xffff;
}  // namespace

void NavAgentNeighbours::GridDeleter::operator()(dtProximityGrid* grid) const { dtFreeProximityGrid(grid); }

NavAgentNeighbours::NavAgentNeighbours() = default;
NavAgentNeighbours::~NavAgentNeighbours() = default;

bool NavAgentNeighbours::Build(std::span<const Vec3> points, float cellSize) {
  if (!(cellSize > 0.0f) || !std::isfinite(cellSize) || points.size() > kMostPoints) return false;
  // Cells of 2 m allow coordinates under 60000 m either way; the negated tests also refuse NaN.
  for (Vec3 p : points)
    if (!(std::abs(p.x) < kMostCells * cellSize) || !(std::abs(p.z) < kMostCells * cellSize)) return false;
  const int count = static_cast<int>(points.size());
  if (!grid_ || count > capacity_ || cellSize != cellSize_) {
    // A Detour grid is sized once: a bigger one is a new grid.
    grid_.reset(dtAllocProximityGrid());
    capacity_ = std::max({count, capacity_, 8});
    if (!grid_ || !grid_->init(capacity_, cellSize)) {
      grid_.reset();
      capacity_ = 0;
      return false;
    }
    cellSize_ = cellSize;
    found_.resize(static_cast<std::size_t>(capacity_));
  }
  grid_->clear();
  for (int i = 0; i < count; ++i) {
    const Vec3 p = points[static_cast<std::size_t>(i)];
    // A point has no extent, so it takes one cell and one pool entry, and capacity_ entries are
    // enough.
    grid_->addItem(static_cast<unsigned short>(i), p.x, p.z, p.x, p.z);
  }
  return true;
}

std::span<const unsigned short> NavAgentNeighbours::Near(Vec3 p, float within) {
  const int found = grid_->queryItems(p.x - within, p.z - within, p.x + within, p.z + within, found_.data(),
                                      static_cast<int>(found_.size()));
  // The grid returns ids in cell order; sorting makes the result independent of it.
  std::sort(found_.begin(), found_.begin() + found);
  return {found_.data(), static_cast<std::size_t>(found)};
}

}  // namespace lb
