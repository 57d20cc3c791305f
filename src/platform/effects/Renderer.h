#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/effects/Material.h"
#include "platform/effects/Mesh.h"
#include "platform/math/Bounds.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace lb {

class ComponentRegistry;
class RenderLists;
class Transform;

// Base of everything that draws with a material. Renderers share a material until one asks for
// material(), which gives it its own copy, so colour changes stay on that renderer.
class Renderer : public Component {
 public:
  // This renderer's own copy once it has one, else the shared material (none: draws white).
  Material* sharedMaterial() const { return instance_ ? instance_.get() : shared_.get(); }
  // Shares material (observed; its owner keeps it alive) and drops an own copy.
  void set_sharedMaterial(Material* material);
  // The renderer's own material, copied from the shared one (or a white one) on first use.
  Material& material();
  bool hasOwnMaterial() const { return instance_ != nullptr; }
  Rgba color() const {
    const Material* m = sharedMaterial();
    return m ? m->color : Rgba::white;
  }

  // World-space axis-aligned box around what it draws.
  virtual Bounds bounds() const = 0;

  // Listed for the renderer while enabled on an active object.
  void OnEnable() override;
  void OnDisable() override;

 protected:
  Renderer() = default;
  ~Renderer() override;

 private:
  friend void RegisterEffectsComponents(ComponentRegistry& registry);
  friend class RenderLists;
  Ref<Material> shared_;
  std::unique_ptr<Material> instance_;
  RenderLists* lists_ = nullptr;       // where it is listed while enabled; outlives it
  std::size_t listedAt_ = kNotListed;  // its place in the lists' meshes, kept by the lists
  static constexpr std::size_t kNotListed = static_cast<std::size_t>(-1);
};

// Draws the mesh of the MeshFilter on the same object.
class MeshRenderer final : public Renderer {
 public:
  std::string_view typeName() const override { return "MeshRenderer"; }
  // The mesh's bounds under the object's transform; a point at the object without a mesh filter.
  Bounds bounds() const override;
  // The first mesh filter on the same object, or none; remembered while it stays in its place.
  const MeshFilter* filter() const {
    const auto& components = gameObject().components();
    if (filterId_ != 0 && filterIndex_ < components.size() && components[filterIndex_]->instanceId() == filterId_ &&
        !components[filterIndex_]->IsDestroyed())
      return static_cast<const MeshFilter*>(components[filterIndex_].get());
    return FindFilter();
  }

 private:
  const MeshFilter* FindFilter() const;

  // The filter found last: its place among the object's components and its identity, which
  // no later object shares, so a filter freed since is never read.
  mutable std::size_t filterIndex_ = 0;
  mutable std::uint64_t filterId_ = 0;
};

// The world-space box around a local box carried by a transform (rotation and scale included).
Bounds WorldBounds(const Transform& transform, const Bounds& local);

}  // namespace lb
