/*
 * Checks the file that keeps a baked mesh on disk, first by itself and then through level loads.
 * The file carries a key computed from the bake's sources and settings: a reader with another key
 * gets Stale, broken content gives Damaged, and neither yields a tile. The first fixture bakes and
 * writes a good file before each test, which the tests then spoil or read with changed input. The
 * second loads levels from a scratch copy of the fixtures and compares boundary edges to tell
 * whether two meshes are the same.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <DetourNavMesh.h>

#include "navigation_fixture.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/ScratchContent.h"
#include "platform/log/Log.h"
#include "platform/navigation/BakedNavMesh.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshBaker.h"
#include "platform/navigation/NavMeshCache.h"
#include "platform/navigation/NavMeshColliderSource.h"
#include "platform/navigation/NavigationComponents.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/resources/Resources.h"
#include "platform/scenes/SceneManager.h"

namespace {

namespace fs = std::filesystem;

using lb::NavMeshBuildSettings;
using lb::NavMeshBuildSource;
using lb::NavMeshCacheStatus;
using lb::Quat;
using lb::Vec3;
using Bytes = std::vector<unsigned char>;

// Two lanes joined by a bridge, with a wall carved out of one.
NavMeshBuildSource TwoLanes() {
  // The lanes cover x from -5 to -1 and from 1 to 5, and the third floor spans both around z = 10.
  // The order of these calls matters, since the tests below pick boxes by index: 0 and 1 are the
  // lanes, 2 is the bridge.
  NavMeshBuildSource source;
  lb::testing::AddFloor(source, 4, 30, {-3, 0, 0});
  lb::testing::AddFloor(source, 4, 30, {3, 0, 0});
  lb::testing::AddFloor(source, 10, 3, {0, 0, 10});
  source.AddObstacleBox({-3, 1, 0}, {2, 2, 0.5f});
  return source;
}

// A file that cannot be opened gives an empty result and no error, so callers have to make sure it
// exists.
Bytes ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
// Truncating matters when shorter content replaces longer, or the old tail would remain. The
// stream closes on return, so the bytes are flushed before a reader opens the file.
void WriteBytes(const fs::path& file, const Bytes& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
// Gives a tile's bytes as a vector of their own, which can be compared or spoiled while the tile
// stays as it was.
Bytes Copy(const lb::NavMeshTileData& tile) { return {tile.bytes().begin(), tile.bytes().end()}; }

class NavMeshCacheFile : public ::testing::Test {
 protected:
  void SetUp() override {
    auto baked = lb::BakeNavMeshTile(source_, settings_);
    ASSERT_TRUE(baked.ok()) << baked.error();
    tile_ = std::move(*baked);
    const lb::Status written = lb::WriteNavMeshCache(file_, key_, tile_);
    ASSERT_TRUE(written.ok()) << written.error();
  }

  // Members are initialised from top to bottom, and these depend on it: file_ needs folder_, and
  // key_ needs source_ and settings_. Only tile_ is left for SetUp to fill.
  lb::testing::ScratchContent folder_;
  fs::path file_ = folder_.root() / "Level.navmesh";
  NavMeshBuildSource source_ = TwoLanes();
  NavMeshBuildSettings settings_;
  std::uint64_t key_ = lb::NavMeshBakeKey(source_, settings_);
  lb::NavMeshTileData tile_;
};

TEST_F(NavMeshCacheFile, ReadsBackExactlyTheBakedTile) {
  const lb::NavMeshCacheRead read = lb::ReadNavMeshCache(file_, key_);
  ASSERT_EQ(read.status, NavMeshCacheStatus::Loaded) << read.reason;
  EXPECT_EQ(Copy(read.tile), Copy(tile_));
  EXPECT_EQ(lb::CheckNavMeshTile(tile_.bytes()), "");
  // Only the file itself is left: the temporary it was written through is gone.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_.root()), fs::directory_iterator()), 1);
}

TEST_F(NavMeshCacheFile, AnyChangeOfTheBakeInputMakesItStale) {
  struct Case {
    const char* what;
    void (*change)(NavMeshBuildSource&, NavMeshBuildSettings&);
  };
  const Case cases[] = {
      {"a box moved a hair", [](NavMeshBuildSource& s, NavMeshBuildSettings&) { s.boxes[1].center.x += 1e-4f; }},
      {"a box turned",
       [](NavMeshBuildSource& s, NavMeshBuildSettings&) { s.boxes[2].rotation = Quat::Euler(0, 1, 0); }},
      {"a box resized", [](NavMeshBuildSource& s, NavMeshBuildSettings&) { s.boxes[0].halfExtents.z += 0.5f; }},
      {"ground became obstacle",
       [](NavMeshBuildSource& s, NavMeshBuildSettings&) { s.boxes[2].kind = lb::NavMeshSourceKind::Obstacle; }},
      {"a box more",
       [](NavMeshBuildSource& s, NavMeshBuildSettings&) {
         s.AddBox({0, 0, -20}, {1, 1, 1});
       }},
      {"a triangle more",
       [](NavMeshBuildSource& s, NavMeshBuildSettings&) {
         s.AddTriangle({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
       }},
      {"the boxes in another order",
       [](NavMeshBuildSource& s, NavMeshBuildSettings&) { std::swap(s.boxes[0], s.boxes[1]); }},
      {"another cell size", [](NavMeshBuildSource&, NavMeshBuildSettings& n) { n.cellSize = 0.3f; }},
      {"another agent radius", [](NavMeshBuildSource&, NavMeshBuildSettings& n) { n.agentRadius = 0.4f; }},
      {"another climb", [](NavMeshBuildSource&, NavMeshBuildSettings& n) { n.agentClimb = 0.3f; }},
  };
  for (const Case& c : cases) {
    // The change goes to copies and only the key is computed from them; the file on disk stays as
    // written. So a status of Stale shows that the key noticed the change, be it a tenth of a
    // millimetre or just the order of the boxes.
    NavMeshBuildSource source = source_;
    NavMeshBuildSettings settings = settings_;
    c.change(source, settings);
    const lb::NavMeshCacheRead read = lb::ReadNavMeshCache(file_, lb::NavMeshBakeKey(source, settings));
    EXPECT_EQ(read.status, NavMeshCacheStatus::Stale) << c.what;
    EXPECT_TRUE(read.tile.empty()) << c.what;
  }
  // A file that is not there is told apart from one that does not match, even with the right key.
  EXPECT_EQ(lb::ReadNavMeshCache(folder_.root() / "Other.navmesh", key_).status, NavMeshCacheStatus::Missing);
}

TEST_F(NavMeshCacheFile, ATruncatedFileIsDamaged) {
  const Bytes whole = ReadBytes(file_);
  // The lengths sit around the 40 byte header: nothing, part of it, one byte short of it, the
  // header alone, and one byte of tile. Then come half the file and all but its last byte.
  for (std::size_t length : {std::size_t{0}, std::size_t{7}, std::size_t{39}, std::size_t{40}, std::size_t{41},
                             whole.size() / 2, whole.size() - 1}) {
    WriteBytes(file_, Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)));
    const lb::NavMeshCacheRead read = lb::ReadNavMeshCache(file_, key_);
    EXPECT_EQ(read.status, NavMeshCacheStatus::Damaged) << length << " bytes";
    EXPECT_TRUE(read.tile.empty());
  }
  Bytes longer = whole;
  longer.push_back(0);
  WriteBytes(file_, longer);
  EXPECT_EQ(lb::ReadNavMeshCache(file_, key_).status, NavMeshCacheStatus::Damaged) << "a byte too many";
}

TEST_F(NavMeshCacheFile, AFlippedBitAnywhereIsNeverLoaded) {
  const Bytes whole = ReadBytes(file_);
  // Every bit of the header, then a spread of bits over the tile.
  std::vector<std::size_t> bits;
  // The header's 40 bytes make 320 bits, few enough to try each of them.
  for (std::size_t bit = 0; bit < 40 * 8; ++bit) bits.push_back(bit);
  // A step of 37 shares no factor with 8, so the samples move through all eight positions within a
  // byte; a step of 40 would hit the same one each time.
  for (std::size_t bit = 40 * 8; bit < whole.size() * 8; bit += 37) bits.push_back(bit);
  // The stride can pass over the last bit, so it is added by hand.
  bits.push_back(whole.size() * 8 - 1);
  for (std::size_t bit : bits) {
    Bytes flipped = whole;
    // Bit 13, for example, is in byte 13 / 8 = 1 at position 13 % 8 = 5, so the mask is 0x20.
    flipped[bit / 8] ^= static_cast<unsigned char>(1u << (bit % 8));
    WriteBytes(file_, flipped);
    const lb::NavMeshCacheRead read = lb::ReadNavMeshCache(file_, key_);
    // A flip in the formats or the key reads as another bake's file; anywhere else as damage.
    const bool keyOrFormat = bit >= 8 * 8 && bit < 24 * 8;
    // The range is bytes 8 to 23: a flip of bit 63 must still read as damage, and one of bit 64 as
    // stale.
    EXPECT_EQ(read.status, keyOrFormat ? NavMeshCacheStatus::Stale : NavMeshCacheStatus::Damaged) << "bit " << bit;
  }
}

// Behind the checksum: tile data whose counts or indices Detour would follow out of the buffer.
TEST_F(NavMeshCacheFile, TileDataThatWouldLeadDetourAstrayIsRefused) {
  const Bytes good = Copy(tile_);
  auto header = [](Bytes& b) { return reinterpret_cast<dtMeshHeader*>(b.data()); };
  // Finds the first polygon in the raw bytes. Detour lays a tile out as header, vertices,
  // polygons, each part padded to 4 bytes, and a vertex is three floats, hence 12 bytes. Adding 3
  // and clearing the two lowest bits rounds up, so 101 becomes 104.
  auto firstPoly = [&](Bytes& b) {
    const std::size_t at = ((sizeof(dtMeshHeader) + 3) & ~std::size_t{3}) +
                           ((12u * static_cast<unsigned>(header(b)->vertCount) + 3) & ~3u);
    return reinterpret_cast<dtPoly*>(b.data() + at);
  };
  // Each entry breaks one thing in an otherwise good tile. In a polygon's neighbour list Detour
  // marks links to other tiles with the 0x8000 bit; 0x7000 leaves it clear and so reads as a
  // polygon of this tile. Nine corners exceed the six that a Detour polygon has room for.
  std::vector<std::pair<const char*, std::function<void(Bytes&)>>> cases = {
      {"cut short", [](Bytes& b) { b.resize(b.size() - 4); }},
      {"more polygons than it holds", [&](Bytes& b) { header(b)->polyCount += 1; }},
      {"a negative link count", [&](Bytes& b) { header(b)->maxLinkCount = -1; }},
      {"a polygon corner past the vertices", [&](Bytes& b) { firstPoly(b)->verts[1] = 0xfff0; }},
      {"a neighbour past the polygons", [&](Bytes& b) { firstPoly(b)->neis[0] = 0x7000; }},
      {"a polygon of nine corners", [&](Bytes& b) { firstPoly(b)->vertCount = 9; }},
      {"another Detour version", [&](Bytes& b) { header(b)->version += 1; }},
      {"bounds that are no number", [&](Bytes& b) { header(b)->bmin[0] = std::nanf(""); }},
  };
  for (auto& [what, spoil] : cases) {
    // Starts from the good bytes each time, so that no case is refused for the damage of an
    // earlier one.
    Bytes bad = good;
    spoil(bad);
    EXPECT_NE(lb::CheckNavMeshTile(bad), "") << what;
  }
}

// Detour keeps the data of a tile it refuses with the caller, who must free it (the leak
// checker of the sanitizer build tells).
TEST_F(NavMeshCacheFile, TileDataThatDetourRefusesIsFreedAndReported) {
  lb::NavMeshTileData refused = lb::NavMeshTileData::Allocate(tile_.size());
  ASSERT_FALSE(refused.empty());
  std::memcpy(refused.data(), tile_.bytes().data(), tile_.bytes().size());
  // One wrong bit in the magic number is enough for Detour to turn the data down, with the rest of
  // the tile intact.
  reinterpret_cast<dtMeshHeader*>(refused.data())->magic ^= 1;
  const auto mesh = lb::BakedNavMesh::FromTileData(std::move(refused), settings_);
  ASSERT_FALSE(mesh.ok());
  EXPECT_EQ(mesh.error(), "the navigation mesh data was refused");
}

TEST_F(NavMeshCacheFile, AFolderThatCannotBeWrittenFailsTheWriteAndLeavesNothing) {
  const fs::path blocked = folder_.root() / "Blocked.navmesh";
  fs::create_directories(blocked / "inside");  // a folder where the file should go
  const lb::Status intoFolder = lb::WriteNavMeshCache(blocked, key_, tile_);
  ASSERT_FALSE(intoFolder.ok());
  // A find result of 0 means that the message begins with this text; what follows the colon is
  // left open.
  EXPECT_EQ(intoFolder.error().find("cannot replace " + blocked.string() + ": "), 0u) << intoFolder.error();
  EXPECT_FALSE(lb::WriteNavMeshCache(folder_.root() / "no" / "such" / "Level.navmesh", key_, tile_).ok());
  // A failed write must also clear away its temporary, or each failed attempt could leave one
  // beside the level.
  for (const auto& entry : fs::directory_iterator(folder_.root()))
    EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
}

// The cache as a level load uses it: the fixture levels copied into a scratch content root.
class NavMeshCacheLoad : public lb::testing::NavigationTest {
 protected:
  void SetUp() override {
    NavigationTest::SetUp();
    lb::RegisterPhysicsComponents(lb::ComponentRegistry::Current());
    lb::RegisterNavigationComponents(lb::ComponentRegistry::Current());
    const fs::path fixtures = fs::path(__FILE__).parent_path() / "fixtures";
    // The levels are copied before the content root points at them. Cache files are written beside
    // the scenes, so they end up in the scratch folder and not among the fixtures.
    fs::copy(fixtures, content_.root(), fs::copy_options::recursive);
    lb::Resources::Current().SetContentRoot(content_.root());
    navigation().set_mesh_cache(true);
  }

  // Nothing here asks for a bake: the mesh has to be there as a result of the load alone. A fatal
  // check leaves only this helper, so the calling test carries on after a failed load.
  static void Load(const char* level) {
    auto loaded = lb::SceneManager::Current().LoadScene(level);
    ASSERT_TRUE(loaded) << loaded.error();
    ASSERT_TRUE(navigation().hasNavMesh());
  }
  static std::vector<lb::NavMeshBoundaryEdge> Edges() {
    std::vector<lb::NavMeshBoundaryEdge> edges;
    lb::NavMesh::BoundaryEdges(edges);
    return edges;
  }
  // Compares bit for bit with no tolerance, since a mesh read from its file must equal the baked
  // one exactly. Passing both ends makes lists of different length unequal.
  static bool SameEdges(const std::vector<lb::NavMeshBoundaryEdge>& a, const std::vector<lb::NavMeshBoundaryEdge>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const auto& x, const auto& y) { return std::memcmp(&x, &y, sizeof x) == 0; });
  }

  lb::testing::ScratchContent content_;
  fs::path laneCache_ = content_.root() / "scenes" / "LaneLevel.navmesh";
};

TEST_F(NavMeshCacheLoad, TheFirstLoadStoresTheMeshAndLaterLoadsReadTheSameMesh) {
  lb::LogCapture log;
  Load("LaneLevel");
  ASSERT_TRUE(fs::exists(laneCache_));
  EXPECT_TRUE(log.Contains(lb::LogLevel::Info, "stored it in"));
  const auto baked = Edges();
  const Bytes stored = ReadBytes(laneCache_);
  const auto writtenAt = fs::last_write_time(laneCache_);

  // Another level in between replaces the mesh in memory, so the second load of LaneLevel cannot
  // pass by keeping the old one.
  Load("IslandLevel");
  EXPECT_TRUE(fs::exists(content_.root() / "scenes" / "IslandLevel.navmesh"));
  // A second capture is needed because the first already holds the message looked for.
  lb::LogCapture again;
  Load("LaneLevel");
  EXPECT_FALSE(again.Contains(lb::LogLevel::Info, "stored it in"));
  // Writing the same bytes again would pass the content check below but show in the file's time.
  EXPECT_EQ(fs::last_write_time(laneCache_), writtenAt);
  EXPECT_EQ(ReadBytes(laneCache_), stored);
  EXPECT_TRUE(SameEdges(Edges(), baked));
  EXPECT_EQ(navigation().StoredMeshProblem(), "");
}

TEST_F(NavMeshCacheLoad, ADamagedOrStaleFileIsBakedAgainAndReplaced) {
  Load("IslandLevel");
  const Bytes otherLevel = ReadBytes(content_.root() / "scenes" / "IslandLevel.navmesh");
  Load("LaneLevel");
  const Bytes good = ReadBytes(laneCache_);
  const auto baked = Edges();

  Bytes truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 3));
  Bytes flipped = good;
  flipped[good.size() / 2] ^= 0x10;
  // The other level's file is intact and merely has another key, an ordinary case that is replaced
  // without a warning. The two broken ones must be warned about.
  const struct {
    const char* what;
    const Bytes& bytes;
    bool warned;
  } cases[] = {
      {"truncated", truncated, true}, {"a bit flipped", flipped, true}, {"another level's", otherLevel, false}};
  for (const auto& spoiled : cases) {
    WriteBytes(laneCache_, spoiled.bytes);
    // Has to be asked before the load, which puts a good file back in place.
    EXPECT_NE(navigation().StoredMeshProblem(), "") << spoiled.what;
    lb::LogCapture log;
    Load("LaneLevel");
    EXPECT_TRUE(SameEdges(Edges(), baked)) << spoiled.what;
    // This holds only as long as baking the same level with the same settings gives the same bytes
    // each time.
    EXPECT_EQ(ReadBytes(laneCache_), good) << spoiled.what;
    EXPECT_EQ(log.Contains(lb::LogLevel::Warning, "LaneLevel.navmesh"), spoiled.warned) << spoiled.what;
  }
}

// A file of the right key holding another mesh is what a changed baker leaves behind: the load
// trusts the key, so the content check is what must tell.
TEST_F(NavMeshCacheLoad, AFileThatIsNotWhatTheBakeMakesIsReported) {
  Load("IslandLevel");
  // The tile is baked from TwoLanes and not from the level loaded above; it only has to differ
  // from the mesh of LaneLevel.
  const auto island = lb::BakeNavMeshTile(TwoLanes(), navigation().settings());
  ASSERT_TRUE(island.ok()) << island.error();
  Load("LaneLevel");
  NavMeshBuildSource lane;
  // Gathers from the world as LaneLevel left it, to arrive at the key that the load itself uses
  // for this level.
  lb::GatherNavMeshSource(world(), lane);
  ASSERT_TRUE(lb::WriteNavMeshCache(laneCache_, lb::NavMeshBakeKey(lane, navigation().settings()), *island).ok());
  EXPECT_NE(navigation().StoredMeshProblem().find("differs from a fresh bake"), std::string::npos);
  fs::remove(laneCache_);
  EXPECT_NE(navigation().StoredMeshProblem().find("is missing"), std::string::npos);
}

TEST_F(NavMeshCacheLoad, AnUnwritableCacheLeavesTheMeshInMemoryWithOneWarning) {
  // The file's place is taken by a folder that no write can replace.
  fs::create_directories(laneCache_ / "inside");
  lb::LogCapture log;
  Load("LaneLevel");
  EXPECT_EQ(log.Count(lb::LogLevel::Warning, "not stored"), 1u);
  EXPECT_FALSE(log.Contains(lb::LogLevel::Error, ""));
  EXPECT_FALSE(Edges().empty());
}

TEST_F(NavMeshCacheLoad, OffItReadsAndWritesNothing) {
  // Undoes what SetUp switched on, and must come before the load to have an effect.
  navigation().set_mesh_cache(false);
  Load("LaneLevel");
  EXPECT_FALSE(fs::exists(laneCache_));
  EXPECT_NE(navigation().StoredMeshProblem(), "");  // it would be missing
}

}  // namespace
