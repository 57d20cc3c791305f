#pragma once

#include <memory>
#include <string_view>

#include "platform/effects/Material.h"
#include "platform/math/Bounds.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lb {

class ComponentRegistry;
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
  Rgba color() const;

  // World-space axis-aligned box around what it draws.
  virtual Bounds bounds() const = 0;

 protected:
  Renderer() = default;

 private:
  friend void RegisterEffectsComponents(ComponentRegistry& registry);
  Ref<Material> shared_;
  std::unique_ptr<Material> instance_;
};

// Draws the mesh of the MeshFilter on the same object.
class MeshRenderer final : public Renderer {
 public:
  std::string_view typeName() const override { return "MeshRenderer"; }
  // The mesh's bounds under the object's transform; a point at the object without a mesh filter.
  Bounds bounds() const override;
};

// The world-space box around a local box carried by a transform (rotation and scale included).
Bounds WorldBounds(const Transform& transform, const Bounds& local);

}  // namespace lb
