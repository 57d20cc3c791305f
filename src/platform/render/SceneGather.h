#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/effects/Mesh.h"
#include "platform/effects/RenderLists.h"
#include "platform/math/Bounds.h"
#include "platform/math/Mat4.h"
#include "platform/math/Rgba.h"
#include "platform/math/Vec3.h"

namespace lb {

class LineRenderer;
class ParticleSystem;
class World;

inline constexpr std::size_t kPrimitiveCount = static_cast<std::size_t>(PrimitiveType::Cone) + 1;

// A run of instances of one primitive drawn with one call.
struct InstanceBatch {
  PrimitiveType primitive = PrimitiveType::Box;
  bool transparent = false;
  bool mirrored = false;  // negative scale: faces wind the other way
  std::size_t first = 0;
  std::size_t count = 0;
};

// Groups instances by primitive, opaque first, then see-through ones far to near; per-instance
// colours keep the batch count at most two per primitive however many colours there are.
// A frame counts each drawing, then places them all, each copied once to where it is drawn from.
class InstanceBatcher {
 public:
  // Opaque slots come first, then the see-through ones, each by primitive * 2 + mirrored.
  static constexpr std::size_t kSlots = 4 * kPrimitiveCount;

  InstanceBatcher();
  void Clear();
  // Works out once where an instance is batched and the world box it covers; counting the
  // drawing again in later frames skips that work.
  static void Prepare(PrimitiveType primitive, const Mat4& model, Rgba color, MeshDrawing& out);
  // Inline: the gather counts every drawn mesh of every frame through here.
  [[gnu::always_inline]] void Count(const MeshDrawing& drawing) {
    if (drawing.batch < 0) return;
    Slot& slot = slots_[static_cast<std::size_t>(drawing.batch)];
    ++slot.count;
    const Vec3 lo = drawing.boundsMin;
    const Vec3 hi = drawing.boundsMax;
    slot.min = {std::min(slot.min.x, lo.x), std::min(slot.min.y, lo.y), std::min(slot.min.z, lo.z)};
    slot.max = {std::max(slot.max.x, hi.x), std::max(slot.max.y, hi.y), std::max(slot.max.z, hi.z)};
  }
  // Lays out what was counted, batch by batch in the order given; see-through ones sorted by
  // depth along viewForward. The same drawings must have been counted since Clear. Each
  // drawing keeps its place, for Keep.
  void Place(std::span<ListedMesh> listed, Vec3 viewPosition, Vec3 viewForward);
  // The layout of the last Place again, for the same drawings in the same batches: only an
  // opaque drawing that changed is written again at its place; see-through ones are sorted anew.
  [[gnu::always_inline]] void Rewrite(const MeshDrawing& drawing) { instances_[drawing.place] = drawing.instance; }
  void Keep(Vec3 viewPosition, Vec3 viewForward);
  // Drawings counted since Clear.
  std::size_t counted() const {
    std::size_t total = 0;
    for (const Slot& slot : slots_) total += slot.count;
    return total;
  }

  // Drawings made on the spot (debug shapes): Add each after Clear, then Finish.
  void Add(PrimitiveType primitive, const Mat4& model, Rgba color);
  void Finish(Vec3 viewPosition, Vec3 viewForward);

  std::span<const MeshInstance> instances() const { return {instances_.data(), instanceCount_}; }
  std::span<const InstanceBatch> batches() const { return batches_; }
  // World box around the opaque instances, from Place on; hasOpaque() is false when there are none.
  const Bounds& opaqueBounds() const { return opaqueBounds_; }
  bool hasOpaque() const { return hasOpaque_; }

 private:
  struct Slot {
    std::size_t count = 0;
    Vec3 min;  // corners of its instances so far
    Vec3 max;
  };
  struct Sorted {
    float depth;
    MeshInstance instance;
  };
  template <class Item>
  void Lay(std::span<Item> items, Vec3 viewPosition, Vec3 viewForward);
  void BoundOpaque();
  void SortSeeThrough(Vec3 viewPosition, Vec3 viewForward);

  std::array<Slot, kSlots> slots_;
  std::vector<MeshDrawing> added_;  // what Add was given since Clear
  // Grown to the most instances a frame has had, never shrunk: placing writes over what is there.
  std::vector<MeshInstance> instances_;
  std::size_t instanceCount_ = 0;
  std::vector<const MeshDrawing*> seeThrough_;  // in the order they were laid out
  std::vector<Sorted> sorting_;
  std::vector<InstanceBatch> batches_;
  Bounds opaqueBounds_;
  bool hasOpaque_ = false;
};

// What the renderer draws of the scene this frame, read from the world's render lists: only
// what is enabled on active objects is visited.
class SceneGather {
 public:
  SceneGather();
  void Collect(const World& world, Vec3 viewPosition, Vec3 viewForward);

  const InstanceBatcher& meshes() const { return meshes_; }
  std::span<const LineRenderer* const> lines() const { return lines_; }
  std::span<const ParticleSystem* const> particles() const { return particles_; }

 private:
  InstanceBatcher meshes_;
  // The lists the last layout was made for, while they keep the same members; none: make one.
  const RenderLists* laidOutFor_ = nullptr;
  std::uint64_t laidOutVersion_ = 0;
  std::vector<const LineRenderer*> lines_;
  std::vector<const ParticleSystem*> particles_;
};

// A vertex of unlit geometry: line ribbons and debug lines.
struct ColorVertex {
  Vec3 position;
  Rgba color;
};

// Flat ribbons along each line, turned to face the viewer, as triangles. Width and colour run
// from start to end; the material colour tints both ends.
void BuildLineRibbons(std::span<const LineRenderer* const> lines, Vec3 viewPosition, std::vector<ColorVertex>& out);

// One particle as the renderer draws it: a round sprite.
struct ParticleInstance {
  Vec3 position;
  float size;  // world units across
  Rgba color;
};

void CollectParticles(std::span<const ParticleSystem* const> systems, std::vector<ParticleInstance>& out);

}  // namespace lb
