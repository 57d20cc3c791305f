/*
 * Fills the viewport with a gradient chosen by the direction each pixel looks in. Create builds
 * the program, looks up its uniforms and makes an empty vertex array; Draw inverts the camera's
 * matrix so the shader can rebuild the view rays, then draws three vertices. It has to run before
 * the scene, as it covers what is there whatever the depth.
 */
#include "platform/render/SkyPass.h"

#include "platform/render/GlApi.h"

namespace lb {

namespace {

// A triangle that covers the screen, from the vertex index alone.
constexpr const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
  vNdc = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
  gl_Position = vec4(vNdc, 0.0, 1.0);
}
)";

// The view ray's height picks the colour: sky above the horizon, ground below, a haze between.
constexpr const char* kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uNadir;
out vec4 fragColor;
void main() {
  vec4 nearPoint = uInverseViewProjection * vec4(vNdc, -1.0, 1.0);
  vec4 midPoint = uInverseViewProjection * vec4(vNdc, 0.0, 1.0);
  vec3 ray = normalize(midPoint.xyz / midPoint.w - nearPoint.xyz / nearPoint.w);
  vec3 color;
  if (ray.y >= 0.0) {
    color = mix(uHorizon, uZenith, pow(ray.y, 0.55));
  } else {
    color = mix(uHorizon, uGround, smoothstep(0.0, 0.05, -ray.y));
    color = mix(color, uNadir, smoothstep(0.05, 0.9, -ray.y));
  }
  fragColor = vec4(color, 1.0);
}
)";

// Alpha is dropped; the shader writes 1 itself.
void SetColor(int location, Rgba color) { SetUniform(location, color.r, color.g, color.b); }

}  // namespace

Result<std::unique_ptr<SkyPass>> SkyPass::Create(GlslDialect dialect) {
  std::unique_ptr<SkyPass> pass(new SkyPass());
  if (Status made = Take(ShaderProgram::Build(kSkyVertex, kSkyFragment, dialect), pass->program_); !made)
    return made.problems();
  pass->inverseViewProjection_ = pass->program_.Uniform("uInverseViewProjection");
  pass->zenith_ = pass->program_.Uniform("uZenith");
  pass->horizon_ = pass->program_.Uniform("uHorizon");
  pass->ground_ = pass->program_.Uniform("uGround");
  pass->nadir_ = pass->program_.Uniform("uNadir");
  // Core profiles refuse to draw without a vertex array bound, even when the shader reads no
  // attributes.
  pass->vertexArray_ = GlObject::Create(GlKind::VertexArray);
  return pass;
}

void SkyPass::Draw(const Mat4& viewProjection, RenderStats& stats) const {
  glBindVertexArray(vertexArray_.id());
  program_.Use();
  SetUniform(inverseViewProjection_, Mat4::Inverse(viewProjection));
  SetColor(zenith_, colors.zenith);
  SetColor(horizon_, colors.horizon);
  SetColor(ground_, colors.ground);
  SetColor(nadir_, colors.nadir);
  // Depth testing, blending and culling stay off after the call; only depth writing is put back,
  // so later passes have to turn on what they need.
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  // Indices 0, 1 and 2 become (-1, -1), (3, -1) and (-1, 3), whose triangle contains the whole -1
  // to 1 square.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  stats.CountDraw(1, 0);
  glDepthMask(GL_TRUE);
}

}  // namespace lb
