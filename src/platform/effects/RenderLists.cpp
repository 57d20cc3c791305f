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
  const auto it =
      std::find_if(list.begin(), list.end(), [&](const T* m) { return static_cast<const Base*>(m) == &member; });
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
  if (auto* mesh = dynamic_cast<MeshRenderer*>(&renderer); mesh && !IsListed(renderer)) {
    // Gaps are reused before the list grows, so a full list does not allocate mid-race.
    if (meshes_.size() == meshes_.capacity()) Compact();
    renderer.listedAt_ = meshes_.size();
    meshes_.push_back({mesh, {}});
    ++meshesVersion_;
  }
  if (auto* line = dynamic_cast<LineRenderer*>(&renderer)) Join(lines_, *line);
}

// Compares addresses only, so a renderer half destroyed can still leave.
bool RenderLists::IsListed(const Renderer& renderer) const {
  const std::size_t at = renderer.listedAt_;
  return at < meshes_.size() && static_cast<const Renderer*>(meshes_[at].renderer) == &renderer;
}

void RenderLists::Remove(const Renderer& renderer) {
  if (IsListed(renderer)) {
    meshes_[renderer.listedAt_].renderer = nullptr;
    ++gaps_;
    ++meshesVersion_;
    // Closed now and then even when nothing gathers (headless), so the gaps stay few.
    if (gaps_ > kGapsKept && gaps_ * 4 > meshes_.size()) Compact();
  }
  Leave(lines_, renderer);
}

void RenderLists::Compact() const {
  if (gaps_ == 0) return;
  std::size_t kept = 0;
  for (ListedMesh& listed : meshes_) {
    if (!listed.renderer) continue;
    static_cast<Renderer*>(listed.renderer)->listedAt_ = kept;
    if (&meshes_[kept] != &listed) meshes_[kept] = listed;
    ++kept;
  }
  meshes_.erase(meshes_.begin() + static_cast<std::ptrdiff_t>(kept), meshes_.end());
  gaps_ = 0;
}

void RenderLists::Add(ParticleSystem& system) { Join(particles_, system); }
void RenderLists::Remove(const ParticleSystem& system) { Leave(particles_, system); }

}  // namespace lb
