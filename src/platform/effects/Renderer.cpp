#include "platform/effects/Renderer.h"

#include "platform/effects/Mesh.h"
#include "platform/scene/GameObject.h"

namespace lb {

void Renderer::set_sharedMaterial(Material* material) {
  shared_ = material;
  instance_.reset();
}

Material& Renderer::material() {
  if (!instance_) instance_ = shared_ ? std::make_unique<Material>(*shared_) : std::make_unique<Material>();
  return *instance_;
}

Rgba Renderer::color() const {
  const Material* m = sharedMaterial();
  return m ? m->color : Rgba::white;
}

Bounds MeshRenderer::bounds() const {
  const MeshFilter* filter = GetComponent<MeshFilter>();
  if (!filter) return Bounds(transform().position(), Vec3::zero);
  return WorldBounds(transform(), filter->mesh().bounds);
}

Bounds WorldBounds(const Transform& transform, const Bounds& local) {
  const Vec3 lo = local.min();
  const Vec3 hi = local.max();
  Bounds world(transform.TransformPoint(lo), Vec3::zero);
  for (int corner = 1; corner < 8; ++corner) {
    const Vec3 p{corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z};
    world.Encapsulate(transform.TransformPoint(p));
  }
  return world;
}

}  // namespace lb
