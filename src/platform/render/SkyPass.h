#pragma once

#include <memory>
#include <string>

#include "platform/log/Problems.h"
#include "platform/math/Mat4.h"
#include "platform/math/Rgba.h"
#include "platform/render/GlObject.h"
#include "platform/render/RenderStats.h"
#include "platform/render/ShaderProgram.h"

namespace lb {

// The colours of the world beyond the scene, by the height of the view ray over the horizon.
struct SkyColors {
  Rgba zenith{0.30f, 0.58f, 0.96f, 1.0f};
  Rgba horizon{0.86f, 0.93f, 1.0f, 1.0f};
  Rgba ground{0.38f, 0.72f, 0.86f, 1.0f};  // water far below the track
  Rgba nadir{0.16f, 0.45f, 0.66f, 1.0f};
};

// A sky gradient and a ground to the horizon behind everything: one full-screen triangle,
// drawn first, that neither tests nor writes depth.
class SkyPass {
 public:
  static Result<std::unique_ptr<SkyPass>> Create(GlslDialect dialect);
  void Draw(const Mat4& viewProjection, RenderStats& stats) const;

  SkyColors colors;

 private:
  SkyPass() = default;
  ShaderProgram program_;
  GlObject vertexArray_;
  int inverseViewProjection_ = -1;
  int zenith_ = -1;
  int horizon_ = -1;
  int ground_ = -1;
  int nadir_ = -1;
};

}  // namespace lb
