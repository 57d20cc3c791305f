#pragma once

// Internal to the navigation module: which agents stand near a point, so that keeping agents
// apart looks at neighbours only instead of every pair.

#include <memory>
#include <span>
#include <vector>

#include "platform/math/Vec3.h"

class dtProximityGrid;

namespace lb {

class NavAgentNeighbours {
 public:
  NavAgentNeighbours();
  ~NavAgentNeighbours();
  NavAgentNeighbours(const NavAgentNeighbours&) = delete;
  NavAgentNeighbours& operator=(const NavAgentNeighbours&) = delete;

  // Files the points by their ground position (x, z) in cells cellSize wide; a point's index is
  // its id. Grows its storage only when there are more points than ever before. False when the
  // grid cannot hold them (too many, too far out, no cell size): look at every point instead.
  bool Build(std::span<const Vec3> points, float cellSize);
  // Ids of the filed points within `within` of p along x and z (and maybe a few more), in
  // ascending order; a view into storage that the next query reuses.
  std::span<const unsigned short> Near(Vec3 p, float within);

 private:
  struct GridDeleter {
    void operator()(dtProximityGrid* grid) const;
  };
  std::unique_ptr<dtProximityGrid, GridDeleter> grid_;
  int capacity_ = 0;
  float cellSize_ = 0.0f;
  std::vector<unsigned short> found_;
};

}  // namespace lb
