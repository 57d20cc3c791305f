#include "platform/navigation/NavMeshBaker.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include "platform/log/Log.h"
#include "platform/navigation/BakedNavMesh.h"

namespace lb {

namespace {
constexpr LogSource kLogSource{"navigation"};
}  // namespace

namespace {

// Recast's own tuning, in world units so that it does not change with the cell size.
constexpr float kMaxEdgeLength = 12.0f;    // m
constexpr float kMaxEdgeError = 1.3f;      // cells
constexpr float kMinRegionArea = 0.5f;     // m²; smaller islands are voxel noise
constexpr float kMergeRegionArea = 10.0f;  // m²
constexpr int kVertsPerPolygon = 6;
constexpr float kDetailSampleCells = 6.0f;
constexpr float kDetailMaxErrorCells = 1.0f;
constexpr long long kMaxCells = 25'000'000;  // about 200 MB of voxel columns

class BakeContext final : public rcContext {
 public:
  BakeContext() : rcContext(true) { enableTimer(false); }

 protected:
  void doLog(const rcLogCategory category, const char* message, const int length) override {
    if (category == RC_LOG_ERROR)
      Log::Error(kLogSource, "Recast: {}", std::string_view(message, static_cast<std::size_t>(length)));
  }
};

struct HeightfieldDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContoursDeleter {
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

std::array<Vec3, 8> Corners(const NavMeshSourceBox& box) {
  std::array<Vec3, 8> corners;
  for (int i = 0; i < 8; ++i) {
    const Vec3 local{(i & 1) ? box.halfExtents.x : -box.halfExtents.x, (i & 2) ? box.halfExtents.y : -box.halfExtents.y,
                     (i & 4) ? box.halfExtents.z : -box.halfExtents.z};
    corners[static_cast<std::size_t>(i)] = box.center + box.rotation * local;
  }
  return corners;
}

// Triangle soup with one area per triangle, as Recast rasterises it.
class TriangleSoup {
 public:
  explicit TriangleSoup(float walkableSlopeDegrees)
      : minUpDot_(std::cos(walkableSlopeDegrees * 3.14159265f / 180.0f)) {}

  void Add(Vec3 a, Vec3 b, Vec3 c, unsigned char area) {
    for (Vec3 v : {a, b, c}) {
      verts_.push_back(v.x);
      verts_.push_back(v.y);
      verts_.push_back(v.z);
    }
    areas_.push_back(area);
  }
  // Walkable when its normal points within the slope limit of straight up; outward is the
  // side the caller names, or either side when it names none.
  unsigned char SurfaceArea(Vec3 a, Vec3 b, Vec3 c, const Vec3* outward) const {
    Vec3 n = Vec3::Cross(b - a, c - a);
    const float length = n.magnitude();
    if (length <= 1e-12f) return RC_NULL_AREA;
    if (outward && Vec3::Dot(n, *outward) < 0) n = -n;
    const float up = outward ? n.y / length : std::abs(n.y) / length;
    return up > minUpDot_ ? RC_WALKABLE_AREA : RC_NULL_AREA;
  }

  // Faces turned down are left out when nothing lies beneath them: they could only be a
  // ceiling over something below, and rasterising them is half the voxelisation of a floor.
  void AddBox(const NavMeshSourceBox& box, bool obstacle, bool anythingBelow) {
    static constexpr std::size_t kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                                 {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    const auto corners = Corners(box);
    for (const auto& face : kFaces) {
      const Vec3 q[4] = {corners[face[0]], corners[face[1]], corners[face[2]], corners[face[3]]};
      const Vec3 outward = (q[0] + q[1] + q[2] + q[3]) * 0.25f - box.center;
      if (!anythingBelow && outward.y < 0.0f) continue;
      const unsigned char area = obstacle ? RC_NULL_AREA : SurfaceArea(q[0], q[1], q[2], &outward);
      Add(q[0], q[1], q[2], area);
      Add(q[0], q[2], q[3], area);
    }
  }

  int triangleCount() const { return static_cast<int>(areas_.size()); }
  const float* verts() const { return verts_.data(); }
  const unsigned char* areas() const { return areas_.data(); }

 private:
  float minUpDot_;
  std::vector<float> verts_;
  std::vector<unsigned char> areas_;
};

// World-space bounds of one piece of bake input.
struct Bounds {
  Vec3 min, max;
};

Bounds BoundsOf(std::span<const Vec3> points) {
  Bounds b{points[0], points[0]};
  for (Vec3 p : points) {
    b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
    b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
  }
  return b;
}

// For each box, whether its underside may matter: another piece of input reaches down to it or
// lower inside its footprint, where the underside is a ceiling. Touching at an edge does not
// count, as the box's sides cover the shared cells. A box tilted off upright turns faces down
// above its lowest point, so it always counts.
std::vector<bool> AnythingBelowEachBox(const NavMeshBuildSource& source) {
  constexpr float kLevel = 1e-3f;  // m; an underside this close above a surface still covers it
  std::vector<Bounds> pieces;
  pieces.reserve(source.boxes.size() + source.triangles.size());
  for (const NavMeshSourceBox& box : source.boxes) pieces.push_back(BoundsOf(Corners(box)));
  for (const NavMeshSourceTriangle& t : source.triangles) pieces.push_back(BoundsOf(std::array{t.a, t.b, t.c}));
  std::vector<bool> below(source.boxes.size(), false);
  for (std::size_t i = 0; i < source.boxes.size(); ++i) {
    const Bounds& box = pieces[i];
    below[i] = std::abs((source.boxes[i].rotation * Vec3::up).y) < 0.9999f;
    for (std::size_t k = 0; k < pieces.size() && !below[i]; ++k) {
      const Bounds& other = pieces[k];
      below[i] = k != i && other.min.y < box.min.y + kLevel && other.min.x < box.max.x && other.max.x > box.min.x &&
                 other.min.z < box.max.z && other.max.z > box.min.z;
    }
  }
  return below;
}

// Convex hull of points on the xz plane (monotone chain); y of the output is unused.
std::vector<float> FootprintHull(const std::array<Vec3, 8>& corners) {
  std::array<Vec3, 8> p = corners;
  std::sort(p.begin(), p.end(), [](Vec3 a, Vec3 b) { return a.x != b.x ? a.x < b.x : a.z < b.z; });
  auto cross = [](Vec3 o, Vec3 a, Vec3 b) { return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x); };
  std::vector<Vec3> hull(16);
  std::size_t k = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
    hull[k++] = p[i];
  }
  for (std::size_t i = p.size() - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && cross(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
    hull[k++] = p[i];
  }
  std::vector<float> out;
  for (std::size_t i = 0; i + 1 < k; ++i) {  // the last point repeats the first
    out.push_back(hull[i].x);
    out.push_back(0.0f);
    out.push_back(hull[i].z);
  }
  return out;
}

}  // namespace

Result<NavMeshTileData> BakeNavMeshTile(const NavMeshBuildSource& source, const NavMeshBuildSettings& settings) {
  if (Problems bad = settings.Validate("navigation settings"); !bad.empty()) return bad;

  TriangleSoup soup(settings.agentSlope);
  bool hasGround = false;
  const std::vector<bool> anythingBelow = AnythingBelowEachBox(source);
  for (std::size_t i = 0; i < source.boxes.size(); ++i) {
    const bool obstacle = source.boxes[i].kind == NavMeshSourceKind::Obstacle;
    hasGround = hasGround || !obstacle;
    soup.AddBox(source.boxes[i], obstacle, anythingBelow[i]);
  }
  for (const NavMeshSourceTriangle& t : source.triangles) {
    const bool obstacle = t.kind == NavMeshSourceKind::Obstacle;
    hasGround = hasGround || !obstacle;
    soup.Add(t.a, t.b, t.c, obstacle ? RC_NULL_AREA : soup.SurfaceArea(t.a, t.b, t.c, nullptr));
  }
  if (!hasGround) {
    return Problems("no ground geometry to bake");
  }

  rcConfig cfg{};
  cfg.cs = settings.cellSize;
  cfg.ch = settings.cellHeight;
  cfg.walkableSlopeAngle = settings.agentSlope;
  // The small bias keeps a radius that is a whole number of cells from gaining one.
  cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / cfg.ch - 1e-3f));
  cfg.walkableClimb = static_cast<int>(std::floor(settings.agentClimb / cfg.ch + 1e-3f));
  cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cfg.cs - 1e-3f));
  cfg.maxEdgeLen = static_cast<int>(kMaxEdgeLength / cfg.cs);
  cfg.maxSimplificationError = kMaxEdgeError;
  cfg.minRegionArea = static_cast<int>(kMinRegionArea / (cfg.cs * cfg.cs));
  cfg.mergeRegionArea = static_cast<int>(kMergeRegionArea / (cfg.cs * cfg.cs));
  cfg.maxVertsPerPoly = kVertsPerPolygon;
  cfg.detailSampleDist = kDetailSampleCells * cfg.cs;
  cfg.detailSampleMaxError = kDetailMaxErrorCells * cfg.ch;

  rcCalcBounds(soup.verts(), soup.triangleCount() * 3, cfg.bmin, cfg.bmax);
  // Recast puts a surface at the top of its voxel, up to a cell above the real one. With the
  // grid offset by half a cell, a surface at a whole number of cells lies mid-voxel; the mesh
  // is lowered by that half cell once built, so such surfaces come out exact.
  cfg.bmin[1] = std::floor(cfg.bmin[1] / cfg.ch) * cfg.ch - 0.5f * cfg.ch;
  cfg.bmax[1] += settings.agentHeight;  // room above the highest floor
  const double columns =
      std::ceil((cfg.bmax[0] - cfg.bmin[0]) / cfg.cs) * std::ceil((cfg.bmax[2] - cfg.bmin[2]) / cfg.cs);
  if (!(columns <= static_cast<double>(kMaxCells))) {
    return Problems(fmt::format("the level is too large for a cell size of {} m ({} cells); raise navigation.cellSize",
                                cfg.cs, columns));
  }
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  cfg.width = std::max(cfg.width, 1);
  cfg.height = std::max(cfg.height, 1);

  BakeContext ctx;
  std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    return Problems("out of memory for the voxel grid");
  }
  if (!rcRasterizeTriangles(&ctx, soup.verts(), soup.areas(), soup.triangleCount(), *solid, cfg.walkableClimb)) {
    return Problems("could not voxelise the level");
  }
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  std::unique_ptr<rcCompactHeightfield, CompactDeleter> open(rcAllocCompactHeightfield());
  if (!open || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *open)) {
    return Problems("out of memory for the walkable voxels");
  }
  solid.reset();

  // Carve before eroding, so that the agent radius is kept clear of obstacles too.
  for (const NavMeshSourceBox& box : source.boxes) {
    if (box.kind != NavMeshSourceKind::Obstacle) continue;
    const auto corners = Corners(box);
    float minY = corners[0].y, maxY = corners[0].y;
    for (Vec3 c : corners) {
      minY = std::min(minY, c.y);
      maxY = std::max(maxY, c.y);
    }
    const std::vector<float> hull = FootprintHull(corners);
    if (hull.size() < 9) continue;  // a box without area on the ground plane covers nothing
    // Floors from an agent height below it up to its top, which Recast may have raised a cell.
    rcMarkConvexPolyArea(&ctx, hull.data(), static_cast<int>(hull.size() / 3), minY - settings.agentHeight,
                         maxY + cfg.ch, RC_NULL_AREA, *open);
  }
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *open) || !rcBuildDistanceField(&ctx, *open) ||
      !rcBuildRegions(&ctx, *open, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    return Problems("could not split the walkable area into regions");
  }

  std::unique_ptr<rcContourSet, ContoursDeleter> contours(rcAllocContourSet());
  if (!contours || !rcBuildContours(&ctx, *open, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) {
    return Problems("could not trace the walkable outlines");
  }
  std::unique_ptr<rcPolyMesh, PolyMeshDeleter> polys(rcAllocPolyMesh());
  if (!polys || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polys)) {
    return Problems("could not build the walkable polygons");
  }
  if (polys->npolys == 0) {
    return Problems("nothing walkable: no ground wide enough for the agent radius and clear enough for its height");
  }
  if (polys->nverts >= 0xffff) {
    return Problems("the navigation mesh has too many vertices; raise navigation.cellSize");
  }
  std::unique_ptr<rcPolyMeshDetail, DetailDeleter> detail(rcAllocPolyMeshDetail());
  if (!detail || !rcBuildPolyMeshDetail(&ctx, *polys, *open, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail)) {
    return Problems("could not build the height detail of the polygons");
  }
  const float halfCell = 0.5f * cfg.ch;
  for (int i = 0; i < detail->nverts; ++i) detail->verts[i * 3 + 1] -= halfCell;
  for (int i = 0; i < polys->npolys; ++i) {
    polys->areas[i] = kWalkableArea;
    polys->flags[i] = kWalkableAreaFlag;
  }

  dtNavMeshCreateParams params{};
  params.verts = polys->verts;
  params.vertCount = polys->nverts;
  params.polys = polys->polys;
  params.polyAreas = polys->areas;
  params.polyFlags = polys->flags;
  params.polyCount = polys->npolys;
  params.nvp = polys->nvp;
  params.detailMeshes = detail->meshes;
  params.detailVerts = detail->verts;
  params.detailVertsCount = detail->nverts;
  params.detailTris = detail->tris;
  params.detailTriCount = detail->ntris;
  params.walkableHeight = settings.agentHeight;
  params.walkableRadius = settings.agentRadius;
  params.walkableClimb = settings.agentClimb;
  rcVcopy(params.bmin, polys->bmin);
  rcVcopy(params.bmax, polys->bmax);
  params.bmin[1] -= halfCell;
  params.bmax[1] -= halfCell;
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;

  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) {
    return Problems("could not pack the navigation mesh");
  }
  return NavMeshTileData(data, size);
}

Result<std::unique_ptr<BakedNavMesh>> BakeNavMesh(const NavMeshBuildSource& source,
                                                  const NavMeshBuildSettings& settings) {
  Result<NavMeshTileData> tile = BakeNavMeshTile(source, settings);
  if (!tile) return tile.problems();
  return BakedNavMesh::FromTileData(std::move(*tile), settings);
}

}  // namespace lb
