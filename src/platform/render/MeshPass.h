#pragma once

#include <array>
#include <memory>
#include <span>
#include <string>

#include "platform/log/Problems.h"
#include "platform/math/Mat4.h"
#include "platform/math/Vec3.h"
#include "platform/render/GlObject.h"
#include "platform/render/RenderStats.h"
#include "platform/render/SceneGather.h"
#include "platform/render/ShaderProgram.h"

namespace lb {

// How the lit pass shades: one directional light, sky-to-ground ambient, a shadow map.
struct MeshLighting {
  Mat4 viewProjection;
  Mat4 lightViewProjection;
  Vec3 toLight = Vec3::up;     // unit, towards the light
  unsigned shadowTexture = 0;  // depth texture with comparison; 0: no shadows
  float shadowTexel = 0;       // one texel in shadow-map coordinates
  float normalOffset = 0;      // world units the shadow look-up moves out along the normal
};

// Draws instance batches of the primitive meshes: one call per batch.
class MeshPass {
 public:
  // None, with the reason in error, when the shaders do not build.
  static Result<std::unique_ptr<MeshPass>> Create(GlslDialect dialect);

  void Upload(StreamBuffer& buffer, std::span<const MeshInstance> instances) const;
  // Depth only, for the shadow map: opaque batches.
  void DrawDepth(const StreamBuffer& buffer, std::span<const InstanceBatch> batches, const Mat4& lightViewProjection,
                 RenderStats& stats) const;
  // Lit colour; see-through batches blend and leave depth alone.
  void Draw(const StreamBuffer& buffer, std::span<const InstanceBatch> batches, const MeshLighting& lighting,
            RenderStats& stats) const;

 private:
  struct GpuPrimitive {
    GlObject vertexArray;
    GlObject vertices;
    GlObject indices;
    int indexCount = 0;
    bool twoSided = false;
  };
  MeshPass() = default;
  void DrawBatch(const StreamBuffer& buffer, const InstanceBatch& batch, RenderStats& stats) const;

  std::array<GpuPrimitive, kPrimitiveCount> primitives_;
  ShaderProgram lit_;
  ShaderProgram depth_;
  int litViewProjection_ = -1;
  int litLightViewProjection_ = -1;
  int litNormalOffset_ = -1;
  int litToLight_ = -1;
  int litShadowMap_ = -1;
  int litShadowTexel_ = -1;
  int litShadows_ = -1;
  int depthLightViewProjection_ = -1;
};

}  // namespace lb
