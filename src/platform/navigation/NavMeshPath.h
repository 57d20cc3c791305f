#pragma once

#include <limits>
#include <vector>

#include "platform/math/Vec3.h"

namespace lb {

enum class NavMeshPathStatus {
  PathComplete,  // ends at the destination
  PathPartial,   // ends at the reachable point nearest to the destination
  PathInvalid,   // no path
};

// A path as its corners: the start, each turn, and the end.
class NavMeshPath {
 public:
  const std::vector<Vec3>& corners() const { return corners_; }
  NavMeshPathStatus status() const { return status_; }
  // Keeps the storage, so a reused path stops allocating once it has grown.
  void ClearCorners() {
    corners_.clear();
    status_ = NavMeshPathStatus::PathInvalid;
  }

 private:
  friend class NavMesh;
  std::vector<Vec3> corners_;
  NavMeshPathStatus status_ = NavMeshPathStatus::PathInvalid;
};

// Result of a nearest-point query.
struct NavMeshHit {
  // On a miss: the source position, so a caller that ignores the result stays where it asked.
  Vec3 position;
  float distance = std::numeric_limits<float>::infinity();  // m from the source; infinite on a miss
  int mask = 0;                                             // area mask of the polygon found; 0 on a miss
  bool hit = false;
};

}  // namespace lb
