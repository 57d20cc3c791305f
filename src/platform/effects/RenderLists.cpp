#include "platform/effects/RenderLists.h"

#include <algorithm>

#include "platform/effects/LineRenderer.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/effects/Renderer.h"

namespace lb {

namespace {

template <class T>
void Join(std::vector<T*>& list, T& member) {
  if (std::find(list.begin(), list.end(), &member) == list.end()) list.push_back(&member);
}

// Compares addresses only, so a member half destroyed can still leave; keeps the order of the
// others, so what was drawn first stays first.
template <class T, class Base>
void Leave(std::vector<T*>& list, const Base& member) {
  const auto it = std::find_if(list.begin(), list.end(), [&](const T* m) { return static_cast<const Base*>(m) == &member; });
  if (it != list.end()) list.erase(it);
}

}  // namespace

// Room for a level's art, so enabling a renderer mid-race seldom allocates.
RenderLists::RenderLists(World& /*world*/) {
  meshes_.reserve(2048);
  lines_.reserve(64);
  particles_.reserve(64);
}

void RenderLists::Add(Renderer& renderer) {
  if (auto* mesh = dynamic_cast<MeshRenderer*>(&renderer)) {
    const auto listed = [&](const ListedMesh& m) { return m.renderer == mesh; };
    if (std::find_if(meshes_.begin(), meshes_.end(), listed) == meshes_.end()) {
      meshes_.push_back({mesh, {}});
      ++meshesVersion_;
    }
  }
  if (auto* line = dynamic_cast<LineRenderer*>(&renderer)) Join(lines_, *line);
}

void RenderLists::Remove(const Renderer& renderer) {
  const auto it = std::find_if(meshes_.begin(), meshes_.end(),
                               [&](const ListedMesh& m) { return static_cast<const Renderer*>(m.renderer) == &renderer; });
  if (it != meshes_.end()) {
    meshes_.erase(it);
    ++meshesVersion_;
  }
  Leave(lines_, renderer);
}

void RenderLists::Add(ParticleSystem& system) { Join(particles_, system); }
void RenderLists::Remove(const ParticleSystem& system) { Leave(particles_, system); }

}  // namespace lb
