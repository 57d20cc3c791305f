#include "platform/navigation/NavigationService.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>

#include "platform/log/Log.h"
#include "platform/math/Quat.h"
#include "platform/navigation/BakedNavMesh.h"
#include "platform/navigation/NavAgentMotion.h"
#include "platform/navigation/NavAgentNeighbours.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshBaker.h"
#include "platform/navigation/NavMeshCache.h"
#include "platform/navigation/NavMeshColliderSource.h"
#include "platform/navigation/NavQueryScratch.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/scenes/SceneManager.h"

namespace lb {

namespace {
constexpr LogSource kLogSource{"navigation"};
}  // namespace

namespace {
// Moves of an agent's object smaller than this are rounding, not someone else moving it.
constexpr float kMovedSqr = 1e-6f;  // m²
// Slower than this, an agent keeps its facing.
constexpr float kTurnMinSpeedSqr = 1e-4f;  // (m/s)²
// The widest search for neighbours, in cells of twice the largest agent radius.
constexpr float kMostNeighbourCells = 8.0f;
// Up to this many agents, looking at every pair costs less than filing them in a grid.
constexpr std::size_t kEveryPairUpTo = 16;
// Bit for bit, so that a kept facing is the very one the heading would give (zero's sign included).
bool SameBits(Vec3 a, Vec3 b) {
  return std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
         std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y) &&
         std::bit_cast<std::uint32_t>(a.z) == std::bit_cast<std::uint32_t>(b.z);
}
}  // namespace

NavigationService::NavigationService(World& world)
    : world_(world),
      scratch_(std::make_unique<NavQueryScratch>()),
      neighbours_(std::make_unique<NavAgentNeighbours>()) {
  agents_.reserve(32);
  filed_.reserve(32);
  walkHook_ = world_.AddHook(FramePhase::AfterUpdate, frame_order::kNavigation,
                             [this] { UpdateAgents(world_.time().deltaTime()); });
  bakeOnLoad_ = world_.Service<SceneManager>().sceneWoken().Subscribe<&NavigationService::BakeLoadedScenes>(this);
}

NavigationService::~NavigationService() {
  world_.RemoveHook(walkHook_);
  for (NavMeshAgent* agent : agents_) agent->service_ = nullptr;
}

int NavigationService::polygonCount() const { return mesh_ ? mesh_->polygonCount() : 0; }

bool NavigationService::Bake(const NavMeshBuildSource& source) {
  mesh_.reset();
  if (source.empty()) return Replace(nullptr);
  Result<std::unique_ptr<BakedNavMesh>> mesh = BakeNavMesh(source, settings_);
  if (!mesh) {
    Log::Error(kLogSource, "the bake failed: {}", mesh.error());
    return Replace(nullptr);
  }
  return Replace(std::move(*mesh));
}

bool NavigationService::Replace(std::unique_ptr<BakedNavMesh> mesh) {
  mesh_ = std::move(mesh);
  for (NavMeshAgent* agent : agents_) {
    PlaceAgent(*agent, true);
    if (mesh_ && !agent->motion_->placed())
      Log::Warning(kLogSource, "agent \"{}\" stands too far from the navigation mesh", agent->gameObject().name());
  }
  return mesh_ != nullptr;
}

void NavigationService::ReadSettingsFromBuildFile() {
  settingsChosen_ = true;
  const std::filesystem::path file = Resources::Current().contentRoot() / "build.json";
  std::error_code missing;
  if (!std::filesystem::exists(file, missing)) return;
  auto read = ReadNavMeshBuildSettings(file);
  if (!read) {
    for (const auto& line : read.problems().lines()) Log::Error("{}", line);
    Log::Error(kLogSource, "baking with the default settings");
    return;
  }
  settings_ = *read;
}

std::filesystem::path NavigationService::GatherLoadedScenes(NavMeshBuildSource& source) {
  if (!settingsChosen_) ReadSettingsFromBuildFile();
  GatherNavMeshSource(world_, source);
  const Scene& active = world_.activeScene();
  if (source.empty() || active.path().empty()) return {};
  return NavMeshCachePath(Resources::Current().contentRoot(), active.path());
}

bool NavigationService::BakeLoadedScenes() {
  NavMeshBuildSource source;
  const std::filesystem::path file = GatherLoadedScenes(source);
  if (!meshCache_ || file.empty()) return Bake(source);
  mesh_.reset();
  Result<std::unique_ptr<BakedNavMesh>> mesh = BakeThroughCache(source, file);
  if (!mesh) {
    Log::Error(kLogSource, "the bake failed: {}", mesh.error());
    return Replace(nullptr);
  }
  return Replace(std::move(*mesh));
}

std::string NavigationService::StoredMeshProblem() {
  NavMeshBuildSource source;
  const std::filesystem::path file = GatherLoadedScenes(source);
  if (file.empty()) return {};
  const NavMeshCacheRead stored = ReadNavMeshCache(file, NavMeshBakeKey(source, settings_));
  switch (stored.status) {
    case NavMeshCacheStatus::Missing: return file.string() + " is missing";
    case NavMeshCacheStatus::Stale: return file.string() + " is stale: " + stored.reason;
    case NavMeshCacheStatus::Damaged: return file.string() + " is damaged: " + stored.reason;
    case NavMeshCacheStatus::Loaded: break;
  }
  const Result<NavMeshTileData> baked = BakeNavMeshTile(source, settings_);
  if (!baked) return "navigation: the bake failed: " + baked.error();
  if (!std::ranges::equal(baked->bytes(), stored.tile.bytes()))
    return file.string() + " differs from a fresh bake of the same input: the baker changed without a new cache format";
  return {};
}

Result<std::unique_ptr<BakedNavMesh>> NavigationService::BakeThroughCache(const NavMeshBuildSource& source,
                                                                          const std::filesystem::path& file) {
  const std::uint64_t key = NavMeshBakeKey(source, settings_);
  NavMeshCacheRead stored = ReadNavMeshCache(file, key);
  if (stored.status == NavMeshCacheStatus::Loaded) {
    auto mesh = BakedNavMesh::FromTileData(std::move(stored.tile), settings_);
    if (mesh) return mesh;
    stored.reason = mesh.error();
    stored.status = NavMeshCacheStatus::Damaged;
  }
  if (stored.status == NavMeshCacheStatus::Damaged)
    Log::Warning(kLogSource, "{}: {}; baking the mesh again", file.string(), stored.reason);
  Result<NavMeshTileData> tile = BakeNavMeshTile(source, settings_);
  if (!tile) return tile.problems();
  if (const Status written = WriteNavMeshCache(file, key, *tile); !written)
    Log::Warning(kLogSource, "the baked mesh is not stored ({}); the level goes on with it in memory", written.error());
  else
    Log::Info(kLogSource, "baked the mesh and stored it in {}", file.string());
  return BakedNavMesh::FromTileData(std::move(*tile), settings_);
}

void NavigationService::Clear() { Bake(NavMeshBuildSource{}); }

void NavigationService::Register(NavMeshAgent& agent) {
  agent.service_ = this;
  if (std::find(agents_.begin(), agents_.end(), &agent) == agents_.end()) agents_.push_back(&agent);
  PlaceAgent(agent, false);
}

void NavigationService::Unregister(NavMeshAgent& agent) {
  std::erase(agents_, &agent);
  agent.motion_->Unplace();
  agent.service_ = nullptr;
}

void NavigationService::PlaceAgent(NavMeshAgent& agent, bool keepDestination) {
  NavAgentMotion& motion = *agent.motion_;
  const bool hadPath = motion.hasPath();
  const Vec3 target = motion.requestedDestination();
  const Vec3 standing = agent.transform().position();
  motion.writtenPosition = standing;
  if (!mesh_) {
    motion.Unplace();
    return;
  }
  if (!motion.Place(*mesh_, standing - Vec3{0.0f, agent.baseOffset, 0.0f}, *scratch_)) return;
  if (keepDestination && hadPath) motion.Plan(*mesh_, target, *scratch_);
}

void NavigationService::UpdateAgents(float deltaTime) {
  if (!mesh_) return;
  for (NavMeshAgent* agent : agents_) {
    NavAgentMotion& motion = *agent->motion_;
    // Someone else moved the object: the agent goes along, keeping its destination.
    if ((agent->transform().position() - motion.writtenPosition).sqrMagnitude() > kMovedSqr) PlaceAgent(*agent, true);
    motion.Walk(*mesh_, *agent, deltaTime, *scratch_);
  }
  KeepAgentsApart();
  for (NavMeshAgent* agent : agents_) {
    agent->motion_->Measure(*mesh_, *scratch_);
    WriteTransform(*agent, deltaTime);
  }
}

// Pairs are taken in the order of the agents, each shove moving the pair at once, as when every
// pair is looked at; only pairs too far apart to touch are left out. A pair can touch while its
// second agent stands within reach of the first, and each agent lies within the farthest
// anyone has been shoved of where it was filed, so the search reaches that much farther.
void NavigationService::KeepAgentsApart() {
  if (agents_.size() < 2) return;
  float largest = 0.0f;
  for (NavMeshAgent* agent : agents_)
    if (agent->motion_->placed()) largest = std::max(largest, agent->radius);
  const float reach = 2.0f * largest;
  if (!(reach > 0.0f)) return;  // agents without size never overlap
  // Rounding of the distances is far below this.
  const float slack = 1e-3f * (1.0f + reach);
  bool gridded = agents_.size() > kEveryPairUpTo;
  if (gridded) {
    filed_.clear();
    for (NavMeshAgent* agent : agents_) filed_.push_back(agent->motion_->position());
    gridded = neighbours_->Build(filed_, reach);
  }
  float drift = 0.0f;  // the farthest any agent has been shoved from where it was filed

  for (std::size_t i = 0; i < agents_.size(); ++i) {
    NavMeshAgent& a = *agents_[i];
    if (!a.motion_->placed()) continue;
    std::size_t after = i;  // pairs (i, k) with k up to here are done
    for (bool searchAgain = true; searchAgain;) {
      searchAgain = false;
      const float within = reach + drift + slack;
      // A search wider than a few cells costs more than looking at everyone.
      gridded = gridded && within <= kMostNeighbourCells * reach;
      std::span<const unsigned short> near =
          gridded ? neighbours_->Near(a.motion_->position(), within) : std::span<const unsigned short>();
      auto next = near.begin();
      for (std::size_t k = after + 1; k < agents_.size(); ++k) {
        if (gridded) {
          while (next != near.end() && *next < k) ++next;
          if (next == near.end()) break;
          k = *next;
        }
        after = k;
        NavMeshAgent& b = *agents_[k];
        if (!b.motion_->placed()) continue;
        Vec3 apart = b.motion_->position() - a.motion_->position();
        if (std::abs(apart.y) >= std::max(a.height, b.height)) continue;
        apart.y = 0.0f;
        const float distance = apart.magnitude();
        const float overlap = std::max(0.0f, a.radius) + std::max(0.0f, b.radius) - distance;
        if (overlap <= 0.0f) continue;
        // Agents on the very same spot part along x, the earlier one to the left.
        const Vec3 direction = distance > 1e-4f ? apart / distance : Vec3::right;
        a.motion_->Shove(*mesh_, direction * (-0.5f * overlap), *scratch_);
        b.motion_->Shove(*mesh_, direction * (0.5f * overlap), *scratch_);
        if (gridded) {
          drift = std::max({drift, Vec3::Distance(a.motion_->position(), filed_[i]),
                            Vec3::Distance(b.motion_->position(), filed_[k])});
          // The first agent moved: its neighbours are searched for again from where it stands.
          searchAgain = true;
          break;
        }
      }
    }
  }
}

void NavigationService::WriteTransform(NavMeshAgent& agent, float deltaTime) {
  NavAgentMotion& motion = *agent.motion_;
  Transform& transform = agent.transform();
  if (!motion.placed()) {
    motion.writtenPosition = transform.position();
    return;
  }
  const Vec3 standing = motion.position() + Vec3{0.0f, agent.baseOffset, 0.0f};
  if ((transform.position() - standing).sqrMagnitude() > 0.0f) transform.set_position(standing);
  if (agent.updateRotation) {
    const Vec3 v = motion.velocity();
    const Vec3 heading{v.x, 0.0f, v.z};
    if (heading.sqrMagnitude() > kTurnMinSpeedSqr) {
      if (!motion.faced || !SameBits(heading, motion.facedHeading)) {
        motion.facing = Quat::LookRotation(heading);
        motion.facedHeading = heading;
        motion.faced = true;
      }
      const Quat facing = motion.facing;
      const Quat now = transform.rotation();
      if (!(now == facing))
        transform.set_rotation(Quat::RotateTowards(now, facing, std::max(0.0f, agent.angularSpeed) * deltaTime));
    }
  }
  motion.writtenPosition = transform.position();
}

}  // namespace lb
