#pragma once

#include <span>
#include <vector>

#include "platform/lifecycle/World.h"

namespace lb {

class LineRenderer;
class MeshRenderer;
class ParticleSystem;
class Renderer;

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

  std::span<MeshRenderer* const> meshes() const { return meshes_; }
  std::span<LineRenderer* const> lines() const { return lines_; }
  std::span<ParticleSystem* const> particles() const { return particles_; }

 private:
  std::vector<MeshRenderer*> meshes_;
  std::vector<LineRenderer*> lines_;
  std::vector<ParticleSystem*> particles_;
};

}  // namespace lb
