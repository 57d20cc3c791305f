#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/data/TemplateRef.h"
#include "platform/debugdraw/DebugDraw.h"
#include "platform/math/Vec3.h"
#include "platform/rx/Disposable.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "race/ColorObj.h"
#include "race/GridSize.h"
#include "race/Pool.h"

namespace lb::game {

// Lays collectable cannonballs of random colours (of every colour, or of the listed ones) on a grid, one per point, and
// puts a new ball on a point some time after its ball was taken. One pool per colour template.
class StageCanonballSpawner : public lb::Component, public lb::DebugDrawHandler {
 public:
  static constexpr std::string_view TypeName() { return "StageCanonballSpawner"; }
  std::string_view typeName() const override { return TypeName(); }

  // Where the ball templates are, one per colour.
  static constexpr std::string_view kTemplateFolder = "Prefabs/CollectableBombs/";
  // Idle copies of each colour made at load beyond the grid's points. A taken ball is never
  // given back (giving it back would change the instance ids that break ties in the bots'
  // scans), so every respawn takes a further copy. A race on the shipped levels takes at most
  // 24 beyond the grid from one pool (the single-colour yards, emptied again and again; 10
  // seeds of each level, idle and autopilot); twice that leaves room for longer races. A pool
  // that runs dry still makes copies.
  static constexpr int kReserveCopies = 48;
  // Resource paths of every ball template under the folder, in path order.
  static std::vector<std::string> TemplatePaths();
  // The colour a ball template's root ColorType gives its copies, read without making one; none
  // without a ColorType.
  static std::optional<ColorObj> ColourOf(const lb::Template& prefab);

  // Level data.
  lb::Vec3 offset{0.0f, 1.0f, 0.0f};  // world units from the spawner's position to the grid's centre
  float spacing = 1.0f;               // world units between neighbouring points
  float canonBallRespawnTime = 1.0f;  // seconds of real time from a pick-up to the new ball
  GridSize canonBallSpawnSize{4, 4};  // points along world x (x) and world z (y)
  std::vector<ColorObj> colors;       // the colours laid, e.g. a racer's own yard; empty: every colour

  using ColourPool = std::pair<ColorObj, std::unique_ptr<Pool>>;

  // World positions of the grid points, [i][j]; the grid ignores the spawner's rotation.
  const std::vector<std::vector<lb::Vec3>>& CanonBallSpawnPositions() const { return canonBallSpawnPositions; }
  // One pool per colour, in template load order.
  const std::vector<ColourPool>& CanonBallPools() const { return canonBallPools; }
  const Pool* PoolOf(ColorObj color) const;
  // The balls lying on the grid now.
  const std::vector<lb::Ref<lb::GameObject>>& SpawnedCanonballs() const { return spawnedCanonballs; }

  // Recomputes the grid points from the spawner's position and settings.
  void BuildGrid();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  // Red: the grid's points and its box.
  void OnDrawDebug() override;

 private:
  void BuildPools();
  // Puts a ball of a random colour on the point with the given flat index (i × Y + j).
  void SpawnAt(int point);
  // Subscribes to the copy's disable notification.
  void Watch(lb::GameObject& ball);
  void OnBallTaken(lb::GameObject& ball);
  lb::Vec3 PointAt(int point) const;

  std::vector<std::vector<lb::Vec3>> canonBallSpawnPositions;
  std::vector<lb::TemplateRef> collectableBombs;
  std::vector<ColourPool> canonBallPools;  // insertion order decides the random pick
  std::vector<lb::Ref<lb::GameObject>> spawnedCanonballs;
  std::vector<int> spawnedPoints;  // the grid point of each spawned ball, by the same index
  lb::CompositeDisposable disposables;
  bool reportedNoPools_ = false;
};

}  // namespace lb::game
