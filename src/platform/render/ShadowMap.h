#pragma once

#include "platform/math/Bounds.h"
#include "platform/math/Mat4.h"
#include "platform/math/Vec3.h"
#include "platform/render/GlObject.h"

namespace lb {

// Where the sun's shadow map looks: an orthographic box along the light that covers the part
// of the casters near what the camera looks at, snapped to whole texels so edges do not crawl
// as the camera moves.
Mat4 FitShadowView(const Bounds& casters, Vec3 viewPosition, Vec3 viewForward, Vec3 lightTravel, int resolution);

// The depth texture the casters are drawn into, read with depth comparison by the lit pass.
class ShadowMap {
 public:
  static constexpr int kResolution = 2048;

  ShadowMap();
  // Binds the map as the target, with its viewport, cleared to far.
  void Begin() const;
  unsigned texture() const { return texture_.id(); }
  float texel() const { return 1.0f / kResolution; }

 private:
  GlObject texture_;
  GlObject framebuffer_;
};

}  // namespace lb
