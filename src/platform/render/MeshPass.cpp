/*
 * Draws instanced primitive meshes twice over: once as depth from the light for the shadow map,
 * once lit in colour. Create uploads the geometry of each primitive type into its own vertex
 * array. Per frame, Upload fills a stream buffer with instances, and DrawDepth and Draw walk
 * batches that name a primitive and a range of that buffer. Both go through DrawBatch, which
 * points the instance attributes at the range, so the buffer must be filled before either runs.
 * Framebuffer and viewport are left to the caller.
 */
#include "platform/render/MeshPass.h"

#include <cstddef>
#include <cstdint>

#include "platform/render/GlApi.h"
#include "platform/render/PrimitiveGeometry.h"

namespace lb {

namespace {

// Sixteen floats of model matrix and four of colour make 20 * 4 = 80 bytes. Padding or a new field
// would break the stride and offsets that DrawBatch hands to GL.
static_assert(sizeof(MeshInstance) == 80, "instances are read by the GPU as 5 vec4s");

// These numbers must match the layout locations written in the shader texts below. A mat4 takes
// four attribute slots, which is why the colour comes at 6.
constexpr GLuint kPosition = 0;
constexpr GLuint kNormal = 1;
constexpr GLuint kModel = 2;  // four columns: 2..5
constexpr GLuint kColor = 6;

// A worked case for the normal: with a scale of 2 along x, the first basis column has squared
// length 4, so a normal part of 1 becomes 1 / 4 * 2 = 0.5, which is the 1 / scale that the inverse
// transpose gives. A scale of 0 on an axis would divide by zero. The shadow position is moved out
// along this normal so that a surface is less likely to shade itself.
constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform float uNormalOffset;
out vec3 vNormal;
out vec4 vColor;
out vec4 vLightPosition;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  // For rotation times scale the inverse transpose is model times 1 / scale squared; far
  // cheaper per vertex than inverting, and shear only comes from odd parent chains.
  mat3 basis = mat3(model);
  vec3 scaleSquared = vec3(dot(basis[0], basis[0]), dot(basis[1], basis[1]), dot(basis[2], basis[2]));
  vec3 normal = normalize(basis * (aNormal / scaleSquared));
  vNormal = normal;
  vColor = aColor;
  vLightPosition = uLightViewProjection * vec4(world.xyz + normal * uNormalOffset, 1.0);
  gl_Position = uViewProjection * world;
}
)";

// Sunlit turns the light's clip position from -1..1 into 0..1 and treats points outside the map as
// lit. The 0.002 taken off the depth keeps a surface from shadowing itself through rounding.
// Ambient runs from 0.36 for a normal pointing down to 0.52 for one pointing up, so an upward face
// under a light straight overhead reaches 0.52 + 0.62 = 1.14 in full sun and 0.52 in shadow. Back
// faces turn their normal round, which matters for primitives drawn without culling.
constexpr const char* kLitFragment = R"(
in vec3 vNormal;
in vec4 vColor;
in vec4 vLightPosition;
uniform vec3 uToLight;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform int uShadows;
out vec4 fragColor;
float Sunlit() {
  vec3 p = vLightPosition.xyz / vLightPosition.w * 0.5 + 0.5;
  if (uShadows == 0 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  // Four filtered look-ups a texel and a half apart: a soft edge at a quarter of the cost of a
  // wider kernel, which matters on software rasterisers.
  vec2 spread = vec2(uShadowTexel * 1.5);
  float lit = texture(uShadowMap, vec3(p.xy + vec2(-spread.x, -spread.y), p.z - 0.002));
  lit += texture(uShadowMap, vec3(p.xy + vec2(spread.x, -spread.y), p.z - 0.002));
  lit += texture(uShadowMap, vec3(p.xy + vec2(-spread.x, spread.y), p.z - 0.002));
  lit += texture(uShadowMap, vec3(p.xy + vec2(spread.x, spread.y), p.z - 0.002));
  return lit * 0.25;
}
void main() {
  vec3 n = normalize(gl_FrontFacing ? vNormal : -vNormal);
  float diffuse = max(dot(n, uToLight), 0.0);
  float ambient = mix(0.36, 0.52, 0.5 + 0.5 * n.y);
  float light = ambient + 0.62 * diffuse * Sunlit();
  fragColor = vec4(vColor.rgb * light, vColor.a);
}
)";

// Uses the same locations as the lit shader, so both programs share one vertex array per
// primitive. Normal and colour are simply not read.
constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
uniform mat4 uLightViewProjection;
void main() {
  gl_Position = uLightViewProjection * mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
}
)";

// Nothing to output: depth is written without the fragment shader's help.
constexpr const char* kDepthFragment = R"(
void main() {}
)";

// GL takes an offset into the bound buffer as a pointer.
const void* Offset(std::size_t bytes) {
  return reinterpret_cast<const void*>(bytes);  // NOLINT(performance-no-int-to-ptr): as GL asks
}  // NOLINT(performance-no-int-to-ptr)

}  // namespace

Result<std::unique_ptr<MeshPass>> MeshPass::Create(GlslDialect dialect) {
  std::unique_ptr<MeshPass> pass(new MeshPass());
  if (Status made = Take(ShaderProgram::Build(kLitVertex, kLitFragment, dialect), pass->lit_); !made)
    return made.problems();
  if (Status made = Take(ShaderProgram::Build(kDepthVertex, kDepthFragment, dialect), pass->depth_); !made)
    return made.problems();
  pass->litViewProjection_ = pass->lit_.Uniform("uViewProjection");
  pass->litLightViewProjection_ = pass->lit_.Uniform("uLightViewProjection");
  pass->litNormalOffset_ = pass->lit_.Uniform("uNormalOffset");
  pass->litToLight_ = pass->lit_.Uniform("uToLight");
  pass->litShadowMap_ = pass->lit_.Uniform("uShadowMap");
  pass->litShadowTexel_ = pass->lit_.Uniform("uShadowTexel");
  pass->litShadows_ = pass->lit_.Uniform("uShadows");
  pass->depthLightViewProjection_ = pass->depth_.Uniform("uLightViewProjection");

  // The slot number is the PrimitiveType value, and DrawBatch looks a batch's primitive up the
  // same way.
  for (std::size_t p = 0; p < kPrimitiveCount; ++p) {
    const MeshGeometry geometry = BuildPrimitiveGeometry(static_cast<PrimitiveType>(p));
    GpuPrimitive& gpu = pass->primitives_[p];
    gpu.vertexArray = GlObject::Create(GlKind::VertexArray);
    gpu.vertices = GlObject::Create(GlKind::Buffer);
    gpu.indices = GlObject::Create(GlKind::Buffer);
    gpu.indexCount = static_cast<int>(geometry.indices.size());
    gpu.twoSided = geometry.twoSided;
    glBindVertexArray(gpu.vertexArray.id());
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices.id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(geometry.vertices.size() * sizeof(MeshVertex)),
                 geometry.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), Offset(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(kNormal);
    glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), Offset(offsetof(MeshVertex, normal)));
    // Locations 2 to 6 advance once per instance instead of once per vertex. They are only enabled
    // here; their pointers depend on the batch and are set in DrawBatch before each draw.
    for (GLuint a = kModel; a <= kColor; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices.id());
    // The indices are 16 bits wide, which DrawBatch relies on when it passes GL_UNSIGNED_SHORT.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(geometry.indices.size() * sizeof(std::uint16_t)),
                 geometry.indices.data(), GL_STATIC_DRAW);
  }
  glBindVertexArray(0);
  return pass;
}

void MeshPass::Upload(StreamBuffer& buffer, std::span<const MeshInstance> instances) const {
  buffer.Upload(instances.data(), instances.size_bytes());
}

void MeshPass::DrawBatch(const StreamBuffer& buffer, const InstanceBatch& batch, RenderStats& stats) const {
  const GpuPrimitive& gpu = primitives_[static_cast<std::size_t>(batch.primitive)];
  glBindVertexArray(gpu.vertexArray.id());
  buffer.Bind();
  // Neither GL 3.3 core nor ES 3.0 has a draw call with a base instance, so the attribute pointers
  // are moved to the batch's first instance instead. For first = 10 the base is 800 bytes, and
  // each further matrix column lies 16 bytes on.
  const std::size_t base = batch.first * sizeof(MeshInstance);
  for (GLuint column = 0; column < 4; ++column)
    glVertexAttribPointer(kModel + column, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                          Offset(base + offsetof(MeshInstance, model) + column * 4 * sizeof(float)));
  glVertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                        Offset(base + offsetof(MeshInstance, color)));
  if (gpu.twoSided) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    // Mirroring reverses the order in which a triangle's corners appear, so the front winding is
    // swapped. Otherwise culling would remove the outer faces and show the inner ones.
    glFrontFace(batch.mirrored ? GL_CW : GL_CCW);
  }
  glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(batch.count));
  // A mesh of 36 indices drawn for 5 instances counts as 12 * 5 = 60 triangles.
  stats.CountDraw(gpu.indexCount / 3 * static_cast<int>(batch.count), static_cast<int>(batch.count));
}

void MeshPass::DrawDepth(const StreamBuffer& buffer, std::span<const InstanceBatch> batches,
                         const Mat4& lightViewProjection, RenderStats& stats) const {
  depth_.Use();
  SetUniform(depthLightViewProjection_, lightViewProjection);
  // See-through batches are passed over, so they cast no shadow.
  for (const InstanceBatch& batch : batches)
    if (!batch.transparent) DrawBatch(buffer, batch, stats);
  // The last batch may have been mirrored and left clockwise as the front winding.
  glFrontFace(GL_CCW);
}

void MeshPass::Draw(const StreamBuffer& buffer, std::span<const InstanceBatch> batches, const MeshLighting& lighting,
                    RenderStats& stats) const {
  lit_.Use();
  SetUniform(litViewProjection_, lighting.viewProjection);
  SetUniform(litLightViewProjection_, lighting.lightViewProjection);
  SetUniform(litNormalOffset_, lighting.normalOffset);
  SetUniform(litToLight_, lighting.toLight.x, lighting.toLight.y, lighting.toLight.z);
  SetUniform(litShadowTexel_, lighting.shadowTexel);
  // Without a shadow texture the shader returns full sunlight before it reads the map.
  SetUniform(litShadows_, lighting.shadowTexture != 0 ? 1 : 0);
  SetUniform(litShadowMap_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, lighting.shadowTexture);
  // Follows the blend state so that GL is touched only where opaque and see-through batches meet.
  // It assumes blending is off and depth writes are on at entry. Batches are drawn in the order
  // given, so see-through ones should come after the opaque ones they are meant to cover.
  bool blending = false;
  for (const InstanceBatch& batch : batches) {
    if (batch.transparent != blending) {
      blending = batch.transparent;
      if (blending) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Depth is still tested, so opaque things in front hide the batch, but a see-through
        // surface does not hide what is drawn behind it later.
        glDepthMask(GL_FALSE);
      } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
      }
    }
    DrawBatch(buffer, batch, stats);
  }
  // Restored even if the last batch was see-through. The depth mask also governs glClear, so
  // leaving it off would keep the next depth clear from working.
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glFrontFace(GL_CCW);
}

}  // namespace lb
