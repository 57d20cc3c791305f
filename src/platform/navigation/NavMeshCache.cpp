/*
 * Stores baked navigation mesh tiles in files and decides on reading whether a stored tile can
 * replace a new bake. The bake key hashes the source and the settings; the writer puts it in the
 * header with the tile's size and checksum, and the reader compares it with the key its caller
 * passes in. Reading goes from cheap tests to costly ones: file size, header, checksum, then a
 * walk over the indices inside the tile. Only the status Loaded comes with a tile to use.
 */
#include "platform/navigation/NavMeshCache.h"

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <vector>

#include <DetourNavMesh.h>
#include <spdlog/fmt/fmt.h>
#include <xxhash.h>

namespace lb {

namespace {

constexpr char kMagic[8] = {'L', 'B', 'N', 'A', 'V', 'M', 'S', 'H'};

struct CacheHeader {
  char magic[8];
  std::uint32_t format;
  std::uint32_t tileVersion;
  std::uint64_t bakeKey;
  std::uint64_t tileSize;
  std::uint64_t tileChecksum;
};
// 8 + 4 + 4 + 8 + 8 + 8 = 40, so there is no padding and the struct can be written and read in one
// piece. A new or resized field changes the file layout and calls for a higher
// kNavMeshCacheFormat.
static_assert(sizeof(CacheHeader) == 40, "the header is stored as it lies in memory");

// The key's input as plain bytes, field by field, so that padding never enters the hash.
class KeyBytes {
 public:
  // Vec3 and Quat go to the overloads below, which are preferred over the template. Other values
  // enter by bit pattern, so 0.0 and -0.0 count as different input.
  template <typename T>
  void Put(T value) {
    const auto* p = reinterpret_cast<const unsigned char*>(&value);
    bytes_.insert(bytes_.end(), p, p + sizeof(T));
  }
  void Put(Vec3 v) {
    Put(v.x);
    Put(v.y);
    Put(v.z);
  }
  void Put(Quat q) {
    Put(q.x);
    Put(q.y);
    Put(q.z);
    Put(q.w);
  }
  std::uint64_t Hash() const { return XXH3_64bits(bytes_.data(), bytes_.size()); }
  void Reserve(std::size_t n) { bytes_.reserve(n); }

 private:
  std::vector<unsigned char> bytes_;
};

// Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
constexpr long long Align4(long long n) { return (n + 3) & ~3LL; }

template <typename T>
const T* At(std::span<const unsigned char> tile, long long offset) {
  return reinterpret_cast<const T*>(tile.data() + offset);
}

bool AllFinite(const float* values, long long count) {
  for (long long i = 0; i < count; ++i)
    if (!std::isfinite(values[i])) return false;
  return true;
}

}  // namespace

std::uint64_t NavMeshBakeKey(const NavMeshBuildSource& source, const NavMeshBuildSettings& settings) {
  KeyBytes key;
  key.Reserve(64 + source.boxes.size() * 44 + source.triangles.size() * 40);
  key.Put(kNavMeshCacheFormat);
  key.Put(static_cast<std::uint32_t>(DT_NAVMESH_VERSION));
  for (float value : {settings.agentRadius, settings.agentHeight, settings.agentClimb, settings.agentSlope,
                      settings.cellSize, settings.cellHeight})
    key.Put(value);
  // Each list is preceded by its length, so boxes and triangles cannot run into each other in the
  // byte stream. Order counts as well: the same boxes in another order are different input.
  key.Put(static_cast<std::uint64_t>(source.boxes.size()));
  for (const NavMeshSourceBox& box : source.boxes) {
    key.Put(box.center);
    key.Put(box.rotation);
    key.Put(box.halfExtents);
    key.Put(static_cast<std::uint8_t>(box.kind));
  }
  key.Put(static_cast<std::uint64_t>(source.triangles.size()));
  for (const NavMeshSourceTriangle& t : source.triangles) {
    key.Put(t.a);
    key.Put(t.b);
    key.Put(t.c);
    key.Put(static_cast<std::uint8_t>(t.kind));
  }
  return key.Hash();
}

std::filesystem::path NavMeshCachePath(const std::filesystem::path& contentRoot, const std::string& scenePath) {
  return (contentRoot / scenePath).replace_extension(".navmesh");
}

std::string CheckNavMeshTile(std::span<const unsigned char> tile) {
  if (tile.size() < sizeof(dtMeshHeader)) return "shorter than a tile header";
  const dtMeshHeader& h = *At<dtMeshHeader>(tile, 0);
  if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return "not a Detour tile of this version";
  if (h.x != 0 || h.y != 0 || h.layer != 0) return "not the only tile of its mesh";
  const long long limit = 1 << 24;
  for (int count : {h.vertCount, h.polyCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount, h.detailTriCount,
                    h.bvNodeCount})
    if (count < 0 || count > limit) return "a count out of range in the tile header";
  if (h.polyCount == 0 || h.vertCount == 0 || h.vertCount > 0xffff) return "no polygons, or too many vertices";
  // Without off-mesh connections the search tree is the last section, and one detail mesh per
  // polygon lets both arrays share the index p below.
  if (h.offMeshConCount != 0 || h.detailMeshCount != h.polyCount) return "parts that the bake never makes";
  if (!AllFinite(h.bmin, 3) || !AllFinite(h.bmax, 3) || !std::isfinite(h.bvQuantFactor))
    return "bounds that are not numbers";

  // The layout dtNavMesh::addTile reads the tile with.
  const long long verts = Align4(sizeof(dtMeshHeader));
  const long long polys = verts + Align4(12LL * h.vertCount);
  const long long links = polys + Align4(static_cast<long long>(sizeof(dtPoly)) * h.polyCount);
  const long long details = links + Align4(static_cast<long long>(sizeof(dtLink)) * h.maxLinkCount);
  const long long detailVerts = details + Align4(static_cast<long long>(sizeof(dtPolyDetail)) * h.detailMeshCount);
  const long long detailTris = detailVerts + Align4(12LL * h.detailVertCount);
  const long long bvNodes = detailTris + Align4(4LL * h.detailTriCount);
  const long long end = bvNodes + Align4(static_cast<long long>(sizeof(dtBVNode)) * h.bvNodeCount);
  // An exact match puts every section inside the span, so the arrays below can be indexed up to
  // their counts.
  if (end != static_cast<long long>(tile.size()))
    return fmt::format("{} bytes where its counts call for {}", tile.size(), end);

  if (!AllFinite(At<float>(tile, verts), 3LL * h.vertCount) ||
      !AllFinite(At<float>(tile, detailVerts), 3LL * h.detailVertCount))
    return "vertices that are not numbers";
  const auto* polyArray = At<dtPoly>(tile, polys);
  const auto* detailArray = At<dtPolyDetail>(tile, details);
  const auto* triArray = At<unsigned char>(tile, detailTris);
  for (int p = 0; p < h.polyCount; ++p) {
    const dtPoly& poly = polyArray[p];
    if (poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON || poly.getType() != DT_POLYTYPE_GROUND)
      return fmt::format("polygon {} is malformed", p);
    for (int v = 0; v < poly.vertCount; ++v) {
      const unsigned short nei = poly.neis[v];
      // A neighbour is stored as its index plus one, with 0 for none, so among 10 polygons 10 is
      // still valid and 11 is not. Edges flagged DT_EXT_LINK hold no polygon index and skip that
      // test.
      if (poly.verts[v] >= h.vertCount || ((nei & DT_EXT_LINK) == 0 && nei > h.polyCount))
        return fmt::format("polygon {} points outside the tile", p);
    }
    const dtPolyDetail& detail = detailArray[p];
    if (static_cast<long long>(detail.vertBase) + detail.vertCount > h.detailVertCount ||
        static_cast<long long>(detail.triBase) + detail.triCount > h.detailTriCount)
      return fmt::format("the detail of polygon {} points outside the tile", p);
    for (long long t = 0; t < 3LL * detail.triCount; ++t) {
      // A detail triangle takes 4 bytes, three corners and a flag byte: t = 4 reads corner 1 of
      // the polygon's second triangle. Corners below poly.vertCount are the polygon's own
      // vertices, later ones its extra detail vertices.
      const long long corner = triArray[(detail.triBase + t / 3) * 4 + t % 3];
      if (corner >= poly.vertCount + detail.vertCount)
        return fmt::format("the detail of polygon {} points outside the tile", p);
    }
  }
  const auto* nodes = At<dtBVNode>(tile, bvNodes);
  // A node with i >= 0 is a leaf naming a polygon; a negative i is the distance to jump when the
  // node's box is missed. Node 2 with -3 leads to 5, which in a tree of 5 nodes is the end and
  // still allowed.
  for (int n = 0; n < h.bvNodeCount; ++n)
    if (nodes[n].i >= h.polyCount || (nodes[n].i < 0 && static_cast<long long>(n) - nodes[n].i > h.bvNodeCount))
      return fmt::format("search tree node {} points outside the tile", n);
  return {};
}

NavMeshCacheRead ReadNavMeshCache(const std::filesystem::path& file, std::uint64_t bakeKey) {
  NavMeshCacheRead read;
  std::error_code error;
  const std::uintmax_t fileSize = std::filesystem::file_size(file, error);
  // A missing file is an ordinary outcome and gets no reason; one that exists but whose size
  // cannot be had counts as damaged.
  if (error) {
    read.status = std::filesystem::exists(file, error) ? NavMeshCacheStatus::Damaged : NavMeshCacheStatus::Missing;
    if (read.status == NavMeshCacheStatus::Damaged) read.reason = "cannot be read";
    return read;
  }
  auto damaged = [&read](std::string reason) {
    read.status = NavMeshCacheStatus::Damaged;
    read.reason = std::move(reason);
    read.tile = {};
    return std::move(read);
  };
  std::ifstream in(file, std::ios::binary);
  CacheHeader header{};
  if (fileSize < sizeof header || !in.read(reinterpret_cast<char*>(&header), sizeof header))
    return damaged("shorter than its header");
  if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0) return damaged("not a navigation mesh cache");
  // Tested before size and checksum, so a file of another format is reported as stale rather than
  // damaged.
  if (header.format != kNavMeshCacheFormat || header.tileVersion != static_cast<std::uint32_t>(DT_NAVMESH_VERSION) ||
      header.bakeKey != bakeKey) {
    read.status = NavMeshCacheStatus::Stale;
    read.reason = "baked from other input";
    return read;
  }
  // The file is known to hold a header here, so the subtraction cannot wrap: a file of 1040 bytes
  // must declare a tile of 1000. The upper limit is there because Allocate is given an int.
  if (header.tileSize != fileSize - sizeof header || header.tileSize > std::numeric_limits<int>::max())
    return damaged(fmt::format("{} bytes where its header calls for {}", fileSize, header.tileSize + sizeof header));
  read.tile = NavMeshTileData::Allocate(static_cast<int>(header.tileSize));
  if (read.tile.empty()) return damaged("too large to hold");
  if (!in.read(reinterpret_cast<char*>(read.tile.data()), static_cast<std::streamsize>(header.tileSize)))
    return damaged("cut short while reading");
  if (XXH3_64bits(read.tile.data(), header.tileSize) != header.tileChecksum)
    return damaged("its checksum does not match: the file was altered");
  // A matching checksum tells that the bytes are the ones written; the indices in them are checked
  // separately before the tile is handed out.
  if (std::string why = CheckNavMeshTile(read.tile.bytes()); !why.empty()) return damaged(why);
  read.status = NavMeshCacheStatus::Loaded;
  return read;
}

Status WriteNavMeshCache(const std::filesystem::path& file, std::uint64_t bakeKey, const NavMeshTileData& tile) {
  CacheHeader header{};
  std::memcpy(header.magic, kMagic, sizeof kMagic);
  header.format = kNavMeshCacheFormat;
  header.tileVersion = static_cast<std::uint32_t>(DT_NAVMESH_VERSION);
  header.bakeKey = bakeKey;
  header.tileSize = tile.bytes().size();
  header.tileChecksum = XXH3_64bits(tile.bytes().data(), tile.bytes().size());

  // A name of this process's own, as other programs may store the same level at once.
  std::filesystem::path temporary = file;
  // Appended to the full name, so the temporary file lies in the same directory as the one it
  // replaces.
  temporary += fmt::format(".{}.tmp", ::getpid());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    out.write(reinterpret_cast<const char*>(tile.bytes().data()), static_cast<std::streamsize>(tile.bytes().size()));
    // Closing flushes what is still buffered, so the one test below covers a failed open, write
    // and flush alike.
    out.close();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return Problems("cannot write " + temporary.string());
    }
  }
  std::error_code renamed;
  std::filesystem::rename(temporary, file, renamed);
  if (renamed) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return Problems("cannot replace " + file.string() + ": " + renamed.message());
  }
  return {};
}

}  // namespace lb
