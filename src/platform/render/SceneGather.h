#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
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

// One drawn copy of a primitive: its full model matrix (mesh size included) and colour.
struct MeshInstance {
  Mat4 model;
  Rgba color;
};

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
class InstanceBatcher {
 public:
  InstanceBatcher();
  void Clear();
  void Add(PrimitiveType primitive, const Mat4& model, Rgba color);
  // Works out once where an instance is batched and the world box it covers; adding the
  // drawing again in later frames skips that work.
  static void Prepare(PrimitiveType primitive, const Mat4& model, Rgba color, MeshDrawing& out);
  // Inline: the gather adds every drawn mesh of every frame through here.
  [[gnu::always_inline]] void Add(const MeshDrawing& drawing) {
    if (drawing.batch < 0) return;
    const auto slot = static_cast<std::size_t>(drawing.batch);
    if (drawing.transparent) {
      transparent_[slot].push_back({0.0f, {drawing.model, drawing.color}});
      return;
    }
    opaque_[slot].push_back({drawing.model, drawing.color});
    // Corners are kept as they come and turned into a box once, in Finish.
    const Vec3 lo = drawing.boundsMin;
    const Vec3 hi = drawing.boundsMax;
    opaqueMin_ = {std::min(opaqueMin_.x, lo.x), std::min(opaqueMin_.y, lo.y), std::min(opaqueMin_.z, lo.z)};
    opaqueMax_ = {std::max(opaqueMax_.x, hi.x), std::max(opaqueMax_.y, hi.y), std::max(opaqueMax_.z, hi.z)};
    hasOpaque_ = true;
  }
  // Lays the instances out batch by batch; see-through ones sorted by depth along viewForward.
  void Finish(Vec3 viewPosition, Vec3 viewForward);

  std::span<const MeshInstance> instances() const { return instances_; }
  std::span<const InstanceBatch> batches() const { return batches_; }
  // World box around the opaque instances, from Finish on; hasOpaque() is false when there are none.
  const Bounds& opaqueBounds() const { return opaqueBounds_; }
  bool hasOpaque() const { return hasOpaque_; }

 private:
  struct Sorted {
    float depth;
    MeshInstance instance;
  };
  // Indexed by primitive * 2 + mirrored.
  std::array<std::vector<MeshInstance>, 2 * kPrimitiveCount> opaque_;
  std::array<std::vector<Sorted>, 2 * kPrimitiveCount> transparent_;
  std::vector<MeshInstance> instances_;
  std::vector<InstanceBatch> batches_;
  Bounds opaqueBounds_;
  Vec3 opaqueMin_;  // corners of the opaque instances so far
  Vec3 opaqueMax_;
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
