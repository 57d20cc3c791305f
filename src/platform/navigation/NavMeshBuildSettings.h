#pragma once

#include <filesystem>
#include <string>

#include "platform/data/Json.h"
#include "platform/log/Problems.h"

namespace lb {

// How the navigation mesh is baked: the agent it is made for and the voxel grid it is
// sampled on. Read from the "navigation" object of assets/build.json; every key is optional:
// `"navigation": {"agentRadius": 0.5, "agentHeight": 2, "agentClimb": 0.4, "agentSlope": 45,
//                 "cellSize": 0.1667, "cellHeight": 0.1}`
struct NavMeshBuildSettings {
  float agentRadius = 0.5f;      // m; the mesh keeps this far from walls and drops [>= 0]
  float agentHeight = 2.0f;      // m; clearance needed under ceilings [> 0]
  float agentClimb = 0.4f;       // m; highest step walked up or down [>= 0, < agentHeight]
  float agentSlope = 45.0f;      // degrees; steepest walkable surface [0, 90)
  float cellSize = 1.0f / 6.0f;  // m; horizontal voxel size, a third of the radius [> 0]
  float cellHeight = 0.1f;       // m; vertical voxel size [> 0]

  // Each out-of-range value as one line, empty when all are usable.
  Problems Validate(const std::string& where) const;
};

// The "navigation" object of a parsed build file; defaults when the key is absent.
Result<NavMeshBuildSettings> ParseNavMeshBuildSettings(const Json& buildFile, const std::string& fileName);
Result<NavMeshBuildSettings> ReadNavMeshBuildSettings(const std::filesystem::path& buildFile);

}  // namespace lb
