/*
 * Keeps a renderer in the world's render lists while it is enabled, manages its shared and own
 * materials, and works out world boxes for mesh renderers. A mesh renderer takes its shape from a
 * MeshFilter on the same object.
 */
#include "platform/effects/Renderer.h"

#include "platform/effects/Mesh.h"
#include "platform/effects/RenderLists.h"
#include "platform/lifecycle/World.h"
#include "platform/scene/GameObject.h"

namespace lb {

void Renderer::set_sharedMaterial(Material* material) {
  shared_ = material;
  // The next material() call copies the new shared material; references to the old instance end
  // here.
  instance_.reset();
}

Renderer::~Renderer() {
  if (lists_) lists_->Remove(*this);
}

void Renderer::OnEnable() {
  lists_ = &WorldOf(*this).Service<RenderLists>();
  lists_->Add(*this);
}

void Renderer::OnDisable() {
  if (lists_) lists_->Remove(*this);
  lists_ = nullptr;
}

Material& Renderer::material() {
  // Copied on first use only. Without a shared material the instance starts from the defaults.
  if (!instance_) instance_ = shared_ ? std::make_unique<Material>(*shared_) : std::make_unique<Material>();
  return *instance_;
}

// A destroyed filter still stands until the end of its frame, but no longer counts.
const MeshFilter* MeshRenderer::FindFilter() const {
  // Cleared first, so a search that finds nothing leaves no old id behind.
  filterId_ = 0;
  const auto& components = gameObject().components();
  for (std::size_t i = 0; i < components.size(); ++i) {
    const auto* found = dynamic_cast<const MeshFilter*>(components[i].get());
    if (found && !found->IsDestroyed()) {
      filterIndex_ = i;
      filterId_ = found->instanceId();
      return found;
    }
  }
  return nullptr;
}

Bounds MeshRenderer::bounds() const {
  const MeshFilter* mesh = filter();
  if (!mesh) return Bounds(transform().position(), Vec3::zero);
  return WorldBounds(transform(), mesh->mesh().bounds);
}

Bounds WorldBounds(const Transform& transform, const Bounds& local) {
  const Vec3 lo = local.min();
  const Vec3 hi = local.max();
  // Corner 0 starts the box and the loop adds the other seven, as rotation can make any corner the
  // outermost. The bits of corner pick hi for x, y and z: 5 is (hi.x, lo.y, hi.z).
  Bounds world(transform.TransformPoint(lo), Vec3::zero);
  for (int corner = 1; corner < 8; ++corner) {
    const Vec3 p{corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z};
    world.Encapsulate(transform.TransformPoint(p));
  }
  return world;
}

}  // namespace lb
