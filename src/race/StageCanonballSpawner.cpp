/*
 * Fills a grid with balls from per-colour pools and refills a point after its ball is disabled.
 * Awake computes the points and builds the pools, and Start then spawns on each point, so it
 * relies on both. A disable trigger on each copy leads to OnBallTaken, which forgets the ball and
 * schedules SpawnAt for the same point. The lists spawnedCanonballs and spawnedPoints are paired
 * by index and must change together.
 */
#include "race/StageCanonballSpawner.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <typeinfo>

#include "platform/data/ComponentRegistry.h"
#include "platform/debugdraw/Debug.h"
#include "platform/lifecycle/World.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/resources/Resources.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/TweenService.h"
#include "race/ColorRegistryContainer.h"
#include "race/ColorType.h"
#include "race/ObservableDisableTrigger.h"

namespace lb::game {

namespace {

constexpr double kPopInSeconds = 0.5;
constexpr float kDebugPointRadius = 0.1f;

}  // namespace

std::vector<std::string> StageCanonballSpawner::TemplatePaths() {
  namespace fs = std::filesystem;
  std::vector<std::string> paths;
  std::string relativeFolder(kTemplateFolder);
  while (!relativeFolder.empty() && relativeFolder.back() == '/') relativeFolder.pop_back();
  const fs::path root = lb::Resources::Current().resourcesFolder();
  std::error_code error;
  if (!fs::is_directory(root / relativeFolder, error)) return paths;

  // A failed step ends the walk with the paths found so far, while an error on one entry only
  // skips it, since the next increment sets the error code anew.
  for (auto it = fs::recursive_directory_iterator(root / relativeFolder, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (!it->is_regular_file(error) || it->path().extension() != ".json") continue;
    fs::path relative = fs::relative(it->path(), root, error);
    if (error) continue;
    // Resource paths carry no extension: a file Red.json in the template folder becomes
    // "Prefabs/CollectableBombs/Red", with forward slashes on every platform.
    relative.replace_extension();
    paths.push_back(relative.generic_string());
  }
  // Directory order is unspecified, so sorting keeps the pool order, and with it the meaning of a
  // random pick, the same on every machine.
  std::sort(paths.begin(), paths.end());
  return paths;
}

// Looks at the root's components only, and the first ColorType settles the answer. Its fields are
// applied to a scratch component through the registered bindings, so a template that does not set
// the colour yields the default of a fresh ColorType.
std::optional<ColorObj> StageCanonballSpawner::ColourOf(const lb::Template& prefab) {
  for (const lb::ComponentSpec& component : prefab.root().components) {
    if (!component.type || component.type->type() != typeid(ColorType)) continue;
    ColorType scratch;  // stands alone: only its fields are read
    lb::Problems problems;
    const lb::ContentContext content = lb::Resources::Current().content();
    lb::FieldReader reader(content, problems);
    for (const lb::FieldValue& field : component.fields)
      if (const lb::FieldBinding* binding = component.type->FindField(field.name))
        binding->read(scratch, field.value, reader);
    return scratch.Value();
  }
  return std::nullopt;
}

// BuildPools relies on the null for a colour without a pool to tell a new colour from a repeated
// one.
const Pool* StageCanonballSpawner::PoolOf(ColorObj color) const {
  for (const ColourPool& entry : canonBallPools)
    if (entry.first == color) return entry.second.get();
  return nullptr;
}

void StageCanonballSpawner::Awake() {
  BuildGrid();
  BuildPools();
}

void StageCanonballSpawner::BuildGrid() {
  // Negative sizes count as zero, so the casts to size_t below cannot wrap to a huge number.
  const int columns = std::max(canonBallSpawnSize.x, 0);
  const int rows = std::max(canonBallSpawnSize.y, 0);
  // The half extents count points, not spacing: the grid is centred only when spacing is 1.
  const lb::Vec3 corner = transform().position() + offset - lb::Vec3::right * (static_cast<float>(columns) * 0.5f) -
                          lb::Vec3::forward * (static_cast<float>(rows) * 0.5f);
  // Resized rather than rebuilt: the debug view rebuilds the grid every drawn frame.
  canonBallSpawnPositions.resize(static_cast<std::size_t>(columns));
  for (std::vector<lb::Vec3>& column : canonBallSpawnPositions) column.resize(static_cast<std::size_t>(rows));
  for (int i = 0; i < columns; ++i)
    for (int j = 0; j < rows; ++j)
      canonBallSpawnPositions[std::size_t(i)][std::size_t(j)] =
          corner + lb::Vec3{static_cast<float>(i), 0.0f, static_cast<float>(j)} * spacing;
}

void StageCanonballSpawner::OnDrawDebug() {
  // Recomputed here so that the drawing follows a changed position or setting and does not depend
  // on Awake having run.
  BuildGrid();
  for (const std::vector<lb::Vec3>& column : canonBallSpawnPositions)
    for (const lb::Vec3& point : column)
      lb::Debug::DrawSphere(lb::WorldOf(*this), point, kDebugPointRadius, lb::Rgba::red);
  // One spacing per point: 4 by 4 points at spacing 2 give a box of 8 by 2 by 8.
  const lb::Vec3 size{spacing * static_cast<float>(canonBallSpawnSize.x), spacing,
                      spacing * static_cast<float>(canonBallSpawnSize.y)};
  lb::Debug::DrawWireBox(lb::WorldOf(*this), transform().position() + offset, size, lb::Rgba::red);
}

void StageCanonballSpawner::BuildPools() {
  collectableBombs.clear();
  for (const std::string& path : TemplatePaths()) {
    auto prefab = lb::Resources::Current().LoadTemplate(path);
    if (prefab)
      collectableBombs.push_back(*prefab);
    else
      lb::Log::Error("{}", prefab.error());  // left out
  }
  // Enough idle copies of every colour to fill the whole grid before the first frame, and the
  // reserve that respawns draw on, made now so that a race makes no copies.
  const int size = std::max(canonBallSpawnSize.x, 0) * std::max(canonBallSpawnSize.y, 0) + kReserveCopies;
  // The default 4 by 4 grid gives each pool 16 + 48 = 64 copies, since chance may put the same
  // colour on every point.
  for (const lb::TemplateRef& prefab : collectableBombs) {
    const std::optional<ColorObj> color = ColourOf(*prefab);
    if (!color) {
      lb::Log::Error(*this, "collectable ball template '{}' has no ColorType; it is not spawned", prefab->path());
      continue;
    }
    // This filter comes before the check for repeats, so a repeated colour that is not listed is
    // skipped without an error.
    if (!colors.empty() && std::find(colors.begin(), colors.end(), *color) == colors.end()) continue;
    if (PoolOf(*color)) {
      lb::Log::Error(*this, "collectable ball template '{}' repeats the colour {}; only the first one is spawned",
                     prefab->path(), ToString(*color));
      continue;
    }
    canonBallPools.emplace_back(*color, std::make_unique<Pool>(lb::WorldOf(*this), prefab, size));
    const PooledObjectQueue& idle = canonBallPools.back().second->ObjectPool();
    for (std::size_t i = 0; i < idle.size(); ++i)
      if (lb::GameObject* copy = idle[i]) Watch(*copy);
    // Found, not made: a level without the registry has no colours to look up.
    if (auto* colours = lb::WorldOf(*this).FindObjectOfType<ColorRegistryContainer>())
      colours->Prefetch(canonBallPools.back().second->ObjectPool());
  }
}

void StageCanonballSpawner::Start() {
  const int rows = std::max(canonBallSpawnSize.y, 0);
  // Point (i, j) gets the flat index i * rows + j: with 4 rows, (2, 1) becomes 9, and PointAt
  // turns it back with 9 / 4 = 2 and 9 % 4 = 1.
  for (std::size_t i = 0; i < canonBallSpawnPositions.size(); ++i)
    for (int j = 0; j < rows; ++j) SpawnAt(static_cast<int>(i) * rows + j);
}

// Needs an index made with the grid's present row count. A grid without points would mean a
// division by zero here, but Start yields no index for one.
lb::Vec3 StageCanonballSpawner::PointAt(int point) const {
  const auto rows = static_cast<int>(canonBallSpawnPositions.empty() ? 0 : canonBallSpawnPositions[0].size());
  return canonBallSpawnPositions[std::size_t(point / rows)][std::size_t(point % rows)];
}

void StageCanonballSpawner::SpawnAt(int point) {
  // Start calls this for each point, so without the flag an empty pool list would log 16 times on
  // the default grid.
  if (canonBallPools.empty()) {
    if (!reportedNoPools_)
      lb::Log::Error(*this, "no collectable ball templates under '{}'; nothing to spawn", kTemplateFolder);
    reportedNoPools_ = true;
    return;
  }
  const int pick = lb::Random::Range(0, static_cast<int>(canonBallPools.size()));
  lb::GameObject* ball = canonBallPools[std::size_t(pick)].second->GetFromPool();
  // The point then stays empty: nothing is recorded for it and no later attempt is scheduled.
  if (!ball) return;

  lb::Transform& ballTransform = ball->transform();
  // The ball's own scale is the end value, so templates of different sizes each grow from nothing
  // to their own size.
  lb::Tweens(lb::WorldOf(*this))
      .Scale(ballTransform, ballTransform.localScale(), kPopInSeconds)
      .From(lb::Vec3::zero)
      .SetEase(lb::Ease::OutBack);

  // The trigger doubles as the mark of a watched copy; watching one again would subscribe
  // OnBallTaken to it twice.
  if (!ball->GetComponent<ObservableDisableTrigger>()) Watch(*ball);  // a copy the pool made just now

  ballTransform.set_position(PointAt(point));
  spawnedCanonballs.emplace_back(ball);
  spawnedPoints.push_back(point);
}

void StageCanonballSpawner::Watch(lb::GameObject& ball) {
  // Once per copy, made with the pool: a respawn adds no component and no subscription.
  ball.AddComponent<ObservableDisableTrigger>()
      .WhenDisabledAsObservable()
      .Subscribe([this, &ball](const lb::Unit&) { OnBallTaken(ball); })
      .AddTo(disposables);
}

void StageCanonballSpawner::OnBallTaken(lb::GameObject& ball) {
  const auto spawned = std::find_if(spawnedCanonballs.begin(), spawnedCanonballs.end(),
                                    [&ball](const lb::Ref<lb::GameObject>& each) { return each.get() == &ball; });
  if (spawned == spawnedCanonballs.end()) return;  // not lying on the grid: nothing to put back
  // Taken before the erase, which invalidates the iterator; the same index then removes the
  // partner entry from spawnedPoints.
  const auto index = spawned - spawnedCanonballs.begin();
  // Copied out because the delayed call needs the point after both entries are gone.
  const int point = spawnedPoints[std::size_t(index)];
  spawnedCanonballs.erase(spawned);
  spawnedPoints.erase(spawnedPoints.begin() + index);
  // Linked to the spawner: a respawn due after it is gone does nothing.
  lb::Tweens(lb::WorldOf(*this))
      .DelayedCall(
          canonBallRespawnTime, [this, point] { SpawnAt(point); }, lb::TweenTime::Unscaled)
      .SetTarget(*this);
}

// The subscriptions capture the spawner itself, so they must end with it; otherwise a ball
// disabled later would call into a destroyed object.
void StageCanonballSpawner::OnDestroy() { disposables.Dispose(); }

}  // namespace lb::game
