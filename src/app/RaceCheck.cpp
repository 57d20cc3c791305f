#include "app/RaceCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/lifecycle/World.h"
#include "platform/math/Quat.h"
#include "platform/navigation/NavMesh.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/ObjectPath.h"
#include "platform/scene/Transform.h"
#include "platform/scenes/LayerMask.h"
#include "platform/scenes/SceneManager.h"
#include "player/CanonController.h"
#include "race/Bridge.h"
#include "race/ColorObj.h"
#include "race/ColorRegistryContainer.h"
#include "race/Destructible.h"
#include "race/DestructibleWall.h"
#include "race/EndTrigger.h"
#include "race/Pool.h"
#include "race/Stage.h"
#include "race/StageCanonballSpawner.h"
#include "race/StageManager.h"

namespace lb::game {

namespace {

// Reaching a place: the ground under it must lie this close to the walkable surface (which keeps
// an agent's radius from edges and walls), and a complete path must end this close to where it
// meets the surface.
constexpr float kOnSurface = 1.0f;      // m
constexpr float kPathEndsThere = 0.3f;  // m
// A racer waits this far before the near face of its pass.
constexpr float kWaitBeforePass = 1.0f;  // m
// A racer put above the ground falls onto it.
constexpr float kLongestDrop = 20.0f;  // m

// Shots: the cannon's aim arc and power range are sampled this finely, and a flight is followed
// one physics step at a time for at most this long.
constexpr int kHeadingSamples = 25;
constexpr int kPowerSamples = 16;
constexpr float kLongestFlight = 6.0f;  // s
constexpr float kLowestFlight = 50.0f;  // m below the muzzle: fallen off the level

// Bounds: something at least kBoundHeight above the walking surface within kBoundReach outward
// of each boundary edge, probed every kBoundSpacing along it.
constexpr float kBoundReach = 1.0f;    // m
constexpr float kBoundHeight = 0.3f;   // m
constexpr float kBoundSpacing = 1.0f;  // m
constexpr float kProbeRadius = 0.05f;  // m

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string Rounded(lb::Vec3 v) {
  char text[64];
  const auto tenth = [](float x) { return std::round(x * 10.0f) / 10.0f + 0.0f; };  // + 0 drops -0
  std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f)", tenth(v.x), tenth(v.y), tenth(v.z));
  return text;
}

lb::Vec3 Level(lb::Vec3 v) {
  const lb::Vec3 flat{v.x, 0.0f, v.z};
  return flat.magnitude() > 0.0f ? flat / flat.magnitude() : lb::Vec3{};
}

// One racer of the level, as the stage manager holds it.
struct Racer {
  lb::GameObject* object = nullptr;
  BotInputBase* bot = nullptr;  // none for the player
  std::string name;             // "the Blue racer"
};

class LevelRace {
 public:
  LevelRace(std::string file, StageManager& manager, ColorRegistryContainer& colours, lb::Problems& problems)
      : file_(std::move(file)), manager_(manager), colours_(colours), problems_(problems) {}

  void Check() {
    CollectRacers();
    const std::vector<lb::Ref<Stage>>& stages = manager_.Stages();
    if (stages.empty()) {
      problems_.Add(file_ + ": no active Stage: the track needs at least one");
      return;
    }
    // Destroyed as the level woke: the manager's positions no longer name stages.
    if (std::any_of(stages.begin(), stages.end(), [](const lb::Ref<Stage>& stage) { return !stage; })) {
      problems_.Add(file_ + ": a Stage was destroyed while the level loaded");
      return;
    }
    lb::Physics::SyncTransforms();
    // Racers move on: they neither stop a shot nor bound an edge. Idle balls are switched off.
    std::vector<lb::Collider*> racerColliders;
    for (const Racer& racer : racers_) racer.object->GetComponentsInChildren(racerColliders);
    const std::vector<lb::Collider*> switchedOff = SwitchOff(racerColliders);
    const int last = static_cast<int>(stages.size()) - 1;
    for (int position = 0; position < last; ++position) CheckStage(position);
    CheckLastStage(last);
    CheckBounds();
    for (lb::Collider* collider : switchedOff) collider->set_enabled(true);
  }

 private:
  void Report(const lb::GameObject& object, const std::string& what) {
    problems_.Add(file_ + ": object " + Quoted(lb::ObjectPath(object)) + ": " + what);
  }

  void CollectRacers() {
    if (PlayerInputBase* player = manager_.playerInput.get()) racers_.push_back({&player->gameObject(), nullptr, {}});
    std::vector<BotInputBase*> bots;
    for (const auto& [id, entry] : manager_.botInputToStageIndex)
      if (BotInputBase* bot = entry.bot.get()) bots.push_back(bot);
    // The map's order is not the level's.
    std::sort(bots.begin(), bots.end(), [](const BotInputBase* a, const BotInputBase* b) {
      return lb::ObjectPath(a->gameObject()) < lb::ObjectPath(b->gameObject());
    });
    for (BotInputBase* bot : bots) racers_.push_back({&bot->gameObject(), bot, {}});
    for (Racer& racer : racers_) {
      const ColorType* colour = colours_.Get(*racer.object);
      racer.name = colour ? "the " + std::string(ToString(colour->Value())) + " racer"
                          : "the uncoloured racer " + Quoted(lb::ObjectPath(*racer.object));
    }
  }

  Stage& StageAt(int position) const { return *manager_.Stages()[static_cast<std::size_t>(position)].get(); }

  // Where the stage manager puts the racer when it starts that stage, and where it lands from there.
  lb::Vec3 StartOf(const Racer& racer, int position) {
    lb::Vec3 start;
    if (!racer.bot) {
      const int kept = std::exchange(manager_.playerStageIndex, position);
      start = manager_.PlayerStageStart();
      manager_.playerStageIndex = kept;
    } else {
      StageManager::BotEntry& entry = manager_.botInputToStageIndex.at(racer.bot->instanceId());
      const int kept = std::exchange(entry.stageIndex, position);
      start = manager_.BotStageStart(*racer.bot);
      entry.stageIndex = kept;
    }
    return OnGround(start);
  }

  // Where something placed at point comes to rest on the ground; the point itself over none.
  lb::Vec3 OnGround(lb::Vec3 point) const {
    lb::RaycastHit ground;
    if (lb::Physics::Raycast(point + lb::Vec3::up * 0.1f, lb::Vec3::down, ground, kLongestDrop, groundMask_,
                             lb::QueryTriggerInteraction::Ignore))
      return ground.point;
    return point;
  }

  bool Reaches(lb::Vec3 from, lb::Vec3 target) {
    lb::NavMeshHit onSurface;
    if (!lb::NavMesh::SamplePosition(OnGround(target), onSurface, kOnSurface, lb::NavMesh::AllAreas)) return false;
    if (!lb::NavMesh::CalculatePath(from, onSurface.position, path_)) return false;
    return path_.status() == lb::NavMeshPathStatus::PathComplete && !path_.corners().empty() &&
           lb::Vec3::Distance(path_.corners().back(), onSurface.position) <= kPathEndsThere;
  }

  void RequireReach(const Racer& racer, int position, lb::Vec3 from, lb::Vec3 target, const lb::GameObject& object,
                    std::string_view what) {
    if (!Reaches(from, target))
      Report(object, racer.name + " cannot reach " + std::string(what) + " from its start of stage " +
                         std::to_string(position));
  }

  // The racer's matches among a stage's cannons or passes, as the stage's lookups choose.
  template <class T>
  std::vector<T*> Matching(const std::vector<lb::Ref<T>>& candidates, const Racer& racer) {
    std::vector<T*> found;
    for (const lb::Ref<T>& candidate : candidates)
      if (T* live = candidate.get(); live && colours_.IsMatch(live->gameObject(), *racer.object)) found.push_back(live);
    return found;
  }

  // The one match, or none with the problem reported.
  template <class T>
  T* OneFor(const Racer& racer, const Stage& stage, const std::vector<lb::Ref<T>>& candidates, std::string_view kind) {
    const std::vector<T*> found = Matching(candidates, racer);
    if (found.size() == 1) return found.front();
    if (found.empty()) {
      Report(stage.gameObject(), "no " + std::string(kind) + " for " + racer.name);
      return nullptr;
    }
    std::string names;
    for (const T* each : found) names += (names.empty() ? "" : ", ") + Quoted(lb::ObjectPath(each->gameObject()));
    const std::string kinds = std::string(kind) + (kind.ends_with('s') ? "es" : "s");
    Report(stage.gameObject(), std::to_string(found.size()) + " " + kinds + " for " + racer.name + " (" + names +
                                   "); a stage holds one shared " + std::string(kind) + " or one per colour");
    return nullptr;
  }

  void CheckStage(int position) {
    const Stage& stage = StageAt(position);
    const StageData data = stage.Data();
    const lb::Vec3 onward = StageAt(position + 1).transform().position() - stage.transform().position();
    std::vector<std::pair<const Pass*, const CanonController*>> aimed;  // each pair once
    for (const Racer& racer : racers_) {
      const lb::Vec3 start = StartOf(racer, position);
      auto* cannon = dynamic_cast<CanonController*>(OneFor(racer, stage, data.canons, "cannon"));
      Pass* pass = OneFor(racer, stage, data.passes, "pass");
      if (cannon) RequireCannonReach(racer, position, start, *cannon);
      RequireGridsReach(racer, position, start, stage);
      if (pass)
        RequireReach(racer, position, start, NearSide(*pass, onward), pass->gameObject(), "the near side of this pass");
      if (cannon && pass &&
          std::find(aimed.begin(), aimed.end(), std::pair<const Pass*, const CanonController*>{pass, cannon}) ==
              aimed.end()) {
        aimed.emplace_back(pass, cannon);
        CheckShots(*pass, *cannon);
      }
    }
  }

  // The finish is the player's alone: bots have lost or won by now.
  void CheckLastStage(int position) {
    const Stage& stage = StageAt(position);
    const Racer* player = racers_.empty() || racers_.front().bot ? nullptr : &racers_.front();
    std::vector<DestructibleCastle*> castles;
    std::vector<EndTrigger*> lines;
    lb::World::Current().FindObjectsOfType(castles);
    lb::World::Current().FindObjectsOfType(lines);
    if (castles.empty() && lines.empty()) {
      Report(stage.gameObject(), "the last stage has no finish (a castle to knock down or a finish line)");
      return;
    }
    if (!player) return;
    const lb::Vec3 start = StartOf(*player, position);
    if (!castles.empty()) {
      const StageData data = stage.Data();
      const std::vector<CanonControllerBase*> found = Matching(data.canons, *player);
      if (found.empty())
        Report(stage.gameObject(), "no cannon for " + player->name + " to knock down the castle " +
                                       Quoted(lb::ObjectPath(castles.front()->gameObject())));
      else if (auto* cannon = dynamic_cast<CanonController*>(OneFor(*player, stage, data.canons, "cannon")))
        RequireCannonReach(*player, position, start, *cannon);
      RequireGridsReach(*player, position, start, stage);
    }
    for (const EndTrigger* line : lines) {
      const lb::Collider* area = line->GetComponent<lb::Collider>();
      const lb::Vec3 target = area ? area->bounds().center : line->transform().position();
      RequireReach(*player, position, start, target, line->gameObject(), "this finish line");
    }
  }

  void RequireCannonReach(const Racer& racer, int position, lb::Vec3 start, const CanonController& cannon) {
    if (const lb::Transform* spot = cannon.CharacterPosition())
      RequireReach(racer, position, start, spot->position(), cannon.gameObject(), "its standing spot");
    else
      Report(cannon.gameObject(), "CanonController.characterPosition: none, so nobody can stand at it");
  }

  // Every grid of the stage that lays balls of the racer's colour.
  void RequireGridsReach(const Racer& racer, int position, lb::Vec3 start, const Stage& stage) {
    const ColorType* colour = colours_.Get(*racer.object);
    std::vector<StageCanonballSpawner*> spawners;
    stage.gameObject().GetComponentsInChildren(spawners);
    for (const StageCanonballSpawner* spawner : spawners) {
      if (colour && !spawner->PoolOf(colour->Value())) continue;
      int points = 0;
      int missed = 0;
      for (const std::vector<lb::Vec3>& row : spawner->CanonBallSpawnPositions())
        for (const lb::Vec3& point : row) {
          ++points;
          if (!Reaches(start, point)) ++missed;
        }
      if (missed > 0)
        Report(spawner->gameObject(),
               racer.name + " cannot reach " + std::to_string(missed) + " of the " + std::to_string(points) +
                   " points of this ball grid from its start of stage " + std::to_string(position));
    }
  }

  // Before the face of the pass that looks back along the track.
  static lb::Vec3 NearSide(const Pass& pass, lb::Vec3 onward) {
    lb::Vec3 way = Level(onward);
    if (way == lb::Vec3{}) way = Level(pass.transform().forward());
    const lb::Collider* body = pass.GetComponent<lb::Collider>();
    if (!body) return pass.transform().position() - way * kWaitBeforePass;
    const lb::Bounds box = body->bounds();
    const float depth = std::abs(way.x) * box.extents.x + std::abs(way.z) * box.extents.z;
    lb::Vec3 point = box.center - way * (depth + kWaitBeforePass);
    point.y = box.min().y;
    return point;
  }

  // --- shots ---------------------------------------------------------------------------------

  // The ones that were on; the caller switches them on again.
  static std::vector<lb::Collider*> SwitchOff(const std::vector<lb::Collider*>& colliders) {
    std::vector<lb::Collider*> switchedOff;
    for (lb::Collider* collider : colliders)
      if (collider->enabled()) {
        collider->set_enabled(false);
        switchedOff.push_back(collider);
      }
    return switchedOff;
  }

  static std::vector<Destructible*> Obstacles(const Pass& pass) {
    std::vector<Destructible*> found;
    if (const auto* bridge = dynamic_cast<const Bridge*>(&pass)) {
      for (const lb::Ref<Destructible>& guard : bridge->destructibles)
        if (Destructible* live = guard.get()) found.push_back(live);
    } else {
      for (const lb::Ref<Destructible>& wall : pass.Destructibles())
        if (Destructible* live = wall.get()) found.push_back(live);
    }
    return found;
  }

  void CheckShots(const Pass& pass, CanonController& cannon) {
    const std::vector<Destructible*> obstacles = Obstacles(pass);
    if (obstacles.empty()) {
      Report(pass.gameObject(), "no wall or guard closes this pass, so it never opens");
      return;
    }
    const Pool* pool = cannon.CanonBallPool();
    const lb::GameObject* ball = pool && !pool->ObjectPool().empty() ? pool->ObjectPool().front() : nullptr;
    if (!ball || !cannon.firePoint) return;  // the cannon's balls are reported with its templates
    for (Destructible* obstacle : obstacles) {
      // The others fall in turn and stop blocking, so each is aimed at with the others gone.
      std::vector<lb::Collider*> others;
      for (const Destructible* other : obstacles)
        if (other != obstacle) other->gameObject().GetComponentsInChildren(others);
      const std::vector<lb::Collider*> switchedOff = SwitchOff(others);
      const bool hit = CanHit(cannon, *ball, *obstacle);
      for (lb::Collider* collider : switchedOff) collider->set_enabled(true);
      if (!hit)
        Report(pass.gameObject(), Quoted(lb::ObjectPath(obstacle->gameObject())) + " cannot be hit from " +
                                      Quoted(lb::ObjectPath(cannon.gameObject())) + " at any aim or power");
    }
  }

  // As the cannon shoots: from the muzzle along its forward axis, the force applied for one
  // physics step, then gravity and drag each step.
  bool CanHit(CanonController& cannon, const lb::GameObject& ball, const Destructible& target) {
    const lb::Rigidbody* body = ball.GetComponent<lb::Rigidbody>();
    const lb::SphereCollider* sphere = ball.GetComponent<lb::SphereCollider>();
    if (!body || !sphere) return true;  // not a ball we can follow; the shot is not ours to judge
    const float scale = std::abs(2.0f * cannon.transform().localScale().x);
    const float radius = sphere->radius() * scale;
    const float step = lb::World::Current().time().fixedDeltaTime();
    const lb::Vec3 gravity = body->useGravity() ? lb::Physics::gravity() : lb::Vec3{};
    const float damping = 1.0f / (1.0f + body->drag() * step);

    lb::Transform& turret = cannon.transform();
    const lb::Quat kept = turret.localRotation();
    const lb::Vec3 centre = cannon.InitialRotation();
    const float limit = std::min(std::abs(cannon.rotationLimit), 180.0f);
    // Headings nearest the target first: most passes are hit at once.
    std::vector<std::pair<float, float>> headings;  // (off target, heading)
    const lb::Vec3 towards = Level(target.transform().position() - cannon.firePoint->position());
    for (int i = 0; i < kHeadingSamples; ++i) {
      const float heading = centre.y + limit * (2.0f * static_cast<float>(i) / (kHeadingSamples - 1) - 1.0f);
      turret.set_localEulerAngles(lb::Vec3{0.0f, heading, 0.0f});
      headings.emplace_back(-lb::Vec3::Dot(Level(cannon.firePoint->forward()), towards), heading);
    }
    std::stable_sort(headings.begin(), headings.end());

    bool hit = false;
    for (const auto& sample : headings) {
      const float heading = sample.second;
      turret.set_localEulerAngles(lb::Vec3{0.0f, heading, 0.0f});
      const lb::Vec3 muzzle = cannon.firePoint->position();
      const lb::Vec3 forward = cannon.firePoint->forward();
      for (int j = 0; j < kPowerSamples && !hit; ++j) {
        const float power = cannon.powerRange.x +
                            (cannon.powerRange.y - cannon.powerRange.x) * static_cast<float>(j) / (kPowerSamples - 1);
        hit = FlightHits(muzzle, forward * (power / body->mass() * step), gravity, damping, step, radius, target);
      }
      if (hit) break;
    }
    turret.set_localRotation(kept);
    return hit;
  }

  bool FlightHits(lb::Vec3 from, lb::Vec3 velocity, lb::Vec3 gravity, float damping, float step, float radius,
                  const Destructible& target) const {
    const float floor = from.y - kLowestFlight;
    lb::Vec3 at = from;
    for (float t = 0.0f; t < kLongestFlight && at.y > floor; t += step) {
      velocity = (velocity + gravity * step) * damping;
      const lb::Vec3 move = velocity * step;
      lb::RaycastHit hit;
      if (lb::Physics::SphereCast(at, radius, move, hit, move.magnitude(), lb::kAllLayers,
                                  lb::QueryTriggerInteraction::Ignore))
        return hit.collider && hit.collider->transform().IsChildOf(target.transform());
      at = at + move;
    }
    return false;
  }

  // --- bounds --------------------------------------------------------------------------------

  struct Unbounded {
    int edges = 0;
    lb::Vec3 first{};
  };

  // The surface under a point of the mesh, and the collider that makes it.
  bool Surface(lb::Vec3 point, lb::RaycastHit& hit) const {
    return lb::Physics::Raycast(point + lb::Vec3::up * 0.5f, lb::Vec3::down, hit, 1.5f, groundMask_,
                                lb::QueryTriggerInteraction::Ignore);
  }

  bool Bounded(lb::Vec3 point, lb::Vec3 outward) const {
    lb::RaycastHit ground;
    const float surface = Surface(point, ground) ? ground.point.y : point.y;
    // The probe's underside at kBoundHeight: only what reaches that high touches it.
    const lb::Vec3 low{point.x, surface + kBoundHeight + kProbeRadius, point.z};
    if (lb::Physics::CheckCapsule(low + outward * kProbeRadius, low + outward * kBoundReach, kProbeRadius,
                                  lb::kAllLayers, lb::QueryTriggerInteraction::Ignore))
      return true;
    // Ground going on at the same height past the probe is no drop: the mesh stops there only to
    // keep an agent clear of an obstacle beside it (round a curb's end, by a wall's corner).
    lb::RaycastHit beyond;
    const lb::Vec3 past{point.x + outward.x * kBoundReach, surface, point.z + outward.z * kBoundReach};
    return Surface(past, beyond) && std::abs(beyond.point.y - surface) <= kBoundHeight;
  }

  void CheckBounds() {
    std::vector<lb::NavMeshBoundaryEdge> edges;
    lb::NavMesh::BoundaryEdges(edges);
    std::map<std::string, Unbounded> byGround;  // by object path, for a steady order
    for (const lb::NavMeshBoundaryEdge& edge : edges) {
      const float length = lb::Vec3::Distance(edge.a, edge.b);
      const int probes = std::max(1, static_cast<int>(std::ceil(length / kBoundSpacing)));
      bool bounded = true;
      for (int k = 0; k < probes && bounded; ++k)
        bounded = Bounded(edge.a + (edge.b - edge.a) * ((static_cast<float>(k) + 0.5f) / static_cast<float>(probes)),
                          edge.outward);
      if (bounded) continue;
      const lb::Vec3 middle = (edge.a + edge.b) * 0.5f;
      lb::RaycastHit ground;
      const std::string owner =
          Surface(middle, ground) && ground.collider ? lb::ObjectPath(ground.collider->gameObject()) : "";
      Unbounded& entry = byGround[owner];
      if (entry.edges++ == 0) entry.first = middle;
    }
    for (const auto& [owner, entry] : byGround) {
      const std::string what = std::to_string(entry.edges) + " walkable edge" + (entry.edges == 1 ? "" : "s") +
                               " without a bound (nothing " + "0.3 m high within 1 m outward), the first at " +
                               Rounded(entry.first);
      if (owner.empty())
        problems_.Add(file_ + ": " + what + ", over no ground collider");
      else
        problems_.Add(file_ + ": object " + Quoted(owner) + ": " + what);
    }
  }

  std::string file_;
  StageManager& manager_;
  ColorRegistryContainer& colours_;
  lb::Problems& problems_;
  std::vector<Racer> racers_;  // the player first
  lb::NavMeshPath path_;       // reused by every reach query
  int groundMask_ = lb::LayerMask::GetMask({"Ground"});
};

}  // namespace

lb::Problems CheckRace(int buildIndex, const std::string& file) {
  lb::Problems problems;
  lb::SceneManager& scenes = lb::SceneManager::Current();
  auto loaded = scenes.LoadScene(buildIndex);
  if (!loaded) {
    problems.Append(loaded.problems());
  } else {
    StageManager* manager = lb::World::Current().FindObjectOfType<StageManager>();
    ColorRegistryContainer* colours = lb::World::Current().FindObjectOfType<ColorRegistryContainer>();
    if (manager && colours) LevelRace(file, *manager, *colours, problems).Check();
    scenes.UnloadScene(**loaded);
  }
  return problems;
}

}  // namespace lb::game
