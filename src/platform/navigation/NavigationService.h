#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/lifecycle/World.h"
#include "platform/log/Problems.h"
#include "platform/navigation/NavMeshBuildSettings.h"
#include "platform/navigation/NavMeshBuildSource.h"
#include "platform/signal/Signal.h"

namespace lb {

class BakedNavMesh;
class NavAgentNeighbours;
class NavMeshAgent;
struct NavQueryScratch;

// The world's navigation mesh and the agents walking on it. Each bake replaces the mesh and
// puts every enabled agent on the new one, planning its path again. The agents walk in
// FramePhase::AfterUpdate at frame_order::kNavigation.
class NavigationService final : public WorldService {
 public:
  explicit NavigationService(World& world);
  ~NavigationService() override;
  NavigationService(const NavigationService&) = delete;
  NavigationService& operator=(const NavigationService&) = delete;

  // Used by the next bake. Until set here, BakeLoadedScenes reads them from the "navigation"
  // key of the content's build.json (defaults when the key or the file is missing).
  const NavMeshBuildSettings& settings() const { return settings_; }
  void set_settings(const NavMeshBuildSettings& settings) {
    settings_ = settings;
    settingsChosen_ = true;
  }

  // Replaces the mesh with one baked from source. On failure there is no mesh afterwards
  // (a stale one would send agents over the old level) and the reason is logged.
  bool Bake(const NavMeshBuildSource& source);
  // Bakes from the static colliders of every loaded scene (see NavMeshColliderSource.h).
  // With the mesh cache on, the mesh of the active scene comes from its .navmesh file when
  // that was baked from the same input, and a fresh bake is stored there.
  bool BakeLoadedScenes();
  // Off until set: tests and tools that bake their own scenes leave no files behind.
  void set_mesh_cache(bool enabled) { meshCache_ = enabled; }
  // Whether the active scene's cache file holds exactly the mesh a bake of the loaded scenes
  // makes: empty when it does (or there is nothing to bake), else what is wrong, by file.
  std::string StoredMeshProblem();
  void Clear();

  bool hasNavMesh() const { return mesh_ != nullptr; }
  int polygonCount() const;

  // One frame of walking for every enabled agent; the frame loop calls it.
  void UpdateAgents(float deltaTime);

  // For the navigation module's own queries; null without a mesh.
  const BakedNavMesh* bakedMesh() const { return mesh_.get(); }
  NavQueryScratch& scratch() { return *scratch_; }

 private:
  friend class NavMeshAgent;
  void Register(NavMeshAgent& agent);
  void Unregister(NavMeshAgent& agent);
  // Onto the current mesh from where its object stands; keeps the destination if it had one.
  void PlaceAgent(NavMeshAgent& agent, bool keepDestination);
  void KeepAgentsApart();
  void WriteTransform(NavMeshAgent& agent, float deltaTime);
  void ReadSettingsFromBuildFile();
  bool Replace(std::unique_ptr<BakedNavMesh> mesh);
  // The bake input of every loaded scene and the cache file of the active one (empty if none).
  std::filesystem::path GatherLoadedScenes(NavMeshBuildSource& source);
  // The mesh for source, from the cache file when it is current, else baked and stored there.
  Result<std::unique_ptr<BakedNavMesh>> BakeThroughCache(const NavMeshBuildSource& source,
                                                         const std::filesystem::path& file);

  World& world_;
  World::HookId walkHook_ = 0;
  Disposable bakeOnLoad_;
  NavMeshBuildSettings settings_;
  bool settingsChosen_ = false;
  bool meshCache_ = false;
  std::unique_ptr<BakedNavMesh> mesh_;
  std::unique_ptr<NavQueryScratch> scratch_;
  std::vector<NavMeshAgent*> agents_;  // enabled agents; each leaves in its disable handler
  std::unique_ptr<NavAgentNeighbours> neighbours_;
  std::vector<Vec3> filed_;  // where each agent stood when filed for the neighbour search
};

}  // namespace lb
