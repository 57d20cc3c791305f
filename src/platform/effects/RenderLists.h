#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/effects/Mesh.h"
#include "platform/lifecycle/World.h"
#include "platform/math/Mat4.h"
#include "platform/math/Rgba.h"
#include "platform/math/Vec3.h"

namespace lb {

class LineRenderer;
class MeshRenderer;
class ParticleSystem;
class Renderer;

// One drawn copy of a primitive: its full model matrix (mesh size included) and colour.
struct MeshInstance {
  Mat4 model;
  Rgba color;
};

// What the scene gather worked out for one listed mesh renderer: kept while the transform's
// world matrix, the mesh and the colour it came from stay the same, since most of a level
// stands still.
struct MeshDrawing {
  MeshInstance instance;  // what is drawn, copied as it is into the frame's instances
  Vec3 boundsMin;         // world box of the shape
  Vec3 boundsMax;
  std::uint32_t worldVersion = 0;  // of the transform it came from; 0: nothing worked out yet
  PrimitiveType primitive = PrimitiveType::Box;
  Vec3 size;
  int batch = -1;         // where the gather batches it; -1: it draws nothing (flattened, clear or no mesh)
  std::size_t place = 0;  // index of its instance in the frame it was last laid out in
  bool transparent = false;
};

// A mesh renderer in the lists, with the gather's working for it.
struct ListedMesh {
  MeshRenderer* renderer;
  MeshDrawing drawing;
};

// What the renderer may draw this frame: the mesh renderers, line renderers and particle systems
// that are enabled on active objects, each list in the order they were enabled. Members join in
// their enable handler and leave in their disable handler (or when they go), so gathering a
// frame visits only these, never the whole scene.
class RenderLists final : public WorldService {
 public:
  explicit RenderLists(World& world);

  // Into the list of its kind.
  void Add(Renderer& renderer);
  // Also from the renderer's own destructor, when it is no longer of its kind.
  void Remove(const Renderer& renderer);
  void Add(ParticleSystem& system);
  void Remove(const ParticleSystem& system);

  std::span<ListedMesh> meshes() {
    Compact();
    return meshes_;
  }
  std::span<const ListedMesh> meshes() const {
    Compact();
    return meshes_;
  }
  // Goes up whenever a mesh renderer joins or leaves, so a layout of the list can be kept.
  std::uint64_t meshesVersion() const { return meshesVersion_; }
  std::span<LineRenderer* const> lines() const { return lines_; }
  std::span<ParticleSystem* const> particles() const { return particles_; }

 private:
  bool IsListed(const Renderer& renderer) const;
  // Closes the gaps left by renderers that left, keeping the order of the rest.
  void Compact() const;
  static constexpr std::size_t kGapsKept = 32;

  // Leaving only clears its entry: a wall breaking into pieces disables hundreds of renderers,
  // and erasing each from the middle of a long list moved the whole tail every time.
  mutable std::vector<ListedMesh> meshes_;
  mutable std::size_t gaps_ = 0;
  std::uint64_t meshesVersion_ = 0;
  std::vector<LineRenderer*> lines_;
  std::vector<ParticleSystem*> particles_;
};

}  // namespace lb
