/*
 * Draws the blended effects: coloured triangles or lines, and round particles that face the
 * camera. Create compiles a pass's shaders, looks up its uniforms and makes its GL objects; Draw
 * then uploads the data, points the attributes at it, sets the uniforms and draws between the two
 * shared state helpers. All of it needs a current GL context. The attribute locations in the
 * shader texts must match the indexes used in the C++ code.
 */
#include "platform/render/EffectPasses.h"

#include <cstddef>

#include "platform/render/GlApi.h"

namespace lb {

namespace {

constexpr const char* kColorVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

constexpr const char* kColorFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// The corners run from -1 to 1, so the factor 0.5 makes the size a full width: with size 2, corner
// (1, 1) lands 1 unit along uRight and 1 along uUp, giving a quad 2 units wide. This holds only
// while both vectors have unit length.
constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentreAndSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vec3 offset = (uRight * aCorner.x + uUp * aCorner.y) * (0.5 * aCentreAndSize.w);
  vCorner = aCorner;
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aCentreAndSize.xyz + offset, 1.0);
}
)";

// r is 0 at the centre, 1 at the middle of each side and about 1.41 at the corners, so the corners
// get alpha 0 and the square shows as a disc. The rim fades from 0.7 outward: at r = 0.85 half of
// the alpha is left.
constexpr const char* kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
  float r = length(vCorner);
  float alpha = vColor.a * (1.0 - smoothstep(0.7, 1.0, r));
  if (alpha <= 0.01) discard;
  fragColor = vec4(vColor.rgb * (1.1 - 0.3 * r), alpha);
}
)";

// Attribute 1 reads four floats starting at position, so the float right after position is what
// the shader takes as the size.
static_assert(sizeof(ParticleInstance) == 32, "particles are read by the GPU as 2 vec4s");
static_assert(sizeof(ColorVertex) == 28, "colour vertices are a vec3 and a vec4");

// GL takes an offset into the bound buffer as a pointer.
const void* Offset(std::size_t bytes) {
  return reinterpret_cast<const void*>(bytes);  // NOLINT(performance-no-int-to-ptr): as GL asks
}

// Depth is tested, so nearer opaque surfaces hide effects, but not written, so overlapping effects
// do not cut holes in each other. They blend in the order given; nothing is sorted here. The alpha
// channel has its own source factor of GL_ONE: alpha 0.5 over an opaque 1 gives 0.5 + 0.5 = 1,
// where GL_SRC_ALPHA would give 0.75.
void BlendOverWithoutDepthWrites() {
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
}

// The depth mask must come back on because glClear obeys it as well. Culling stays off and the
// depth test on, so a later pass that wants otherwise has to set it.
void RestoreOpaqueState() {
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
}

}  // namespace

Result<std::unique_ptr<ColorPass>> ColorPass::Create(GlslDialect dialect) {
  // The constructor is private, which std::make_unique could not reach.
  std::unique_ptr<ColorPass> pass(new ColorPass());
  if (Status made = Take(ShaderProgram::Build(kColorVertex, kColorFragment, dialect), pass->program_); !made)
    return made.problems();
  pass->viewProjection_ = pass->program_.Uniform("uViewProjection");
  pass->vertexArray_ = GlObject::Create(GlKind::VertexArray);
  return pass;
}

void ColorPass::Draw(StreamBuffer& buffer, std::span<const ColorVertex> vertices, Topology topology,
                     const Mat4& viewProjection, RenderStats& stats) const {
  if (vertices.empty()) return;
  glBindVertexArray(vertexArray_.id());
  buffer.Upload(vertices.data(), vertices.size_bytes());
  // An attribute pointer captures the buffer bound at the time of the call. The buffer comes from
  // the caller and may differ between draws, so the pointers are set on each draw, after Upload.
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ColorVertex), Offset(offsetof(ColorVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ColorVertex), Offset(offsetof(ColorVertex, color)));
  program_.Use();
  SetUniform(viewProjection_, viewProjection);
  BlendOverWithoutDepthWrites();
  const auto count = static_cast<GLsizei>(vertices.size());
  glDrawArrays(topology == Topology::Triangles ? GL_TRIANGLES : GL_LINES, 0, count);
  // 6 vertices count as 2 triangles; lines add none.
  stats.CountDraw(topology == Topology::Triangles ? count / 3 : 0, 0);
  RestoreOpaqueState();
}

Result<std::unique_ptr<ParticlePass>> ParticlePass::Create(GlslDialect dialect) {
  std::unique_ptr<ParticlePass> pass(new ParticlePass());
  if (Status made = Take(ShaderProgram::Build(kParticleVertex, kParticleFragment, dialect), pass->program_); !made)
    return made.problems();
  pass->viewProjection_ = pass->program_.Uniform("uViewProjection");
  pass->right_ = pass->program_.Uniform("uRight");
  pass->up_ = pass->program_.Uniform("uUp");
  pass->vertexArray_ = GlObject::Create(GlKind::VertexArray);
  pass->corners_ = GlObject::Create(GlKind::Buffer);
  pass->instances_ = std::make_unique<StreamBuffer>();
  // In strip order: lower left, lower right, upper left, upper right, which makes two triangles
  // sharing a diagonal.
  constexpr float kCorners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
  glBindVertexArray(pass->vertexArray_.id());
  glBindBuffer(GL_ARRAY_BUFFER, pass->corners_.id());
  glBufferData(GL_ARRAY_BUFFER, sizeof(kCorners), kCorners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  // Divisor 1 advances the attribute once per particle, while the corners advance per vertex. The
  // vertex array remembers the divisors and enabled flags, so Draw sets only the pointers.
  glVertexAttribDivisor(1, 1);
  glEnableVertexAttribArray(2);
  glVertexAttribDivisor(2, 1);
  glBindVertexArray(0);
  return pass;
}

void ParticlePass::Draw(std::span<const ParticleInstance> particles, const Mat4& viewProjection, Vec3 cameraRight,
                        Vec3 cameraUp, RenderStats& stats) {
  if (particles.empty()) return;
  glBindVertexArray(vertexArray_.id());
  instances_->Upload(particles.data(), particles.size_bytes());
  // Only the per-particle attributes are pointed at the fresh data; attribute 0 still refers to
  // corners_ from Create.
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                        Offset(offsetof(ParticleInstance, position)));
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), Offset(offsetof(ParticleInstance, color)));
  program_.Use();
  SetUniform(viewProjection_, viewProjection);
  SetUniform(right_, cameraRight.x, cameraRight.y, cameraRight.z);
  SetUniform(up_, cameraUp.x, cameraUp.y, cameraUp.z);
  BlendOverWithoutDepthWrites();
  const auto count = static_cast<GLsizei>(particles.size());
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
  // Each particle is a quad of two triangles: 100 particles count as 200 triangles.
  stats.CountDraw(2 * count, count);
  RestoreOpaqueState();
}

}  // namespace lb
