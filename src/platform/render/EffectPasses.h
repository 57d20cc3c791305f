#pragma once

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

// Unlit, vertex-coloured geometry: line ribbons as triangles, debug shapes as lines.
class ColorPass {
 public:
  enum class Topology { Triangles, Lines };

  static Result<std::unique_ptr<ColorPass>> Create(GlslDialect dialect);
  // Blends with alpha and tests depth without writing it.
  void Draw(StreamBuffer& buffer, std::span<const ColorVertex> vertices, Topology topology, const Mat4& viewProjection,
            RenderStats& stats) const;

 private:
  ColorPass() = default;
  ShaderProgram program_;
  GlObject vertexArray_;
  int viewProjection_ = -1;
};

// Particles as round sprites facing the camera, all in one instanced call.
class ParticlePass {
 public:
  static Result<std::unique_ptr<ParticlePass>> Create(GlslDialect dialect);
  void Draw(std::span<const ParticleInstance> particles, const Mat4& viewProjection, Vec3 cameraRight, Vec3 cameraUp,
            RenderStats& stats);

 private:
  ParticlePass() = default;
  ShaderProgram program_;
  GlObject vertexArray_;
  GlObject corners_;
  std::unique_ptr<StreamBuffer> instances_;
  int viewProjection_ = -1;
  int right_ = -1;
  int up_ = -1;
};

}  // namespace lb
