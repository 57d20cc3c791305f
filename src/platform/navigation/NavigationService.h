#pragma once

#include <memory>
#include <vector>

#include "platform/lifecycle/World.h"
#include "platform/navigation/NavMeshBuildSettings.h"
#include "platform/navigation/NavMeshBuildSource.h"

namespace lb {

class BakedNavMesh;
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
  bool BakeLoadedScenes();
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

  World& world_;
  World::HookId walkHook_ = 0;
  NavMeshBuildSettings settings_;
  bool settingsChosen_ = false;
  std::unique_ptr<BakedNavMesh> mesh_;
  std::unique_ptr<NavQueryScratch> scratch_;
  std::vector<NavMeshAgent*> agents_;  // enabled agents; each leaves in its disable handler
};

}  // namespace lb
