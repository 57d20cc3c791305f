#pragma once

// Internal to the navigation module.

#include "platform/navigation/BakedNavMesh.h"

namespace lb {

// Buffers that path searches and corner lists write into, shared by every query of a world so
// that no frame allocates.
struct NavQueryScratch {
  static constexpr int kMaxCorners = 256;

  dtPolyRef path[BakedNavMesh::kMaxPathPolys];
  float corners[kMaxCorners * 3];
  unsigned char cornerFlags[kMaxCorners];
  dtPolyRef cornerPolys[kMaxCorners];
  dtQueryFilter allAreas = AreaFilter(-1);
};

}  // namespace lb
